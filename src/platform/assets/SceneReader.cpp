/*
 * Turns parsed JSON into a SceneData record, or into one error text and a null result. Reader
 * works in a fixed order: objects depth first into a flat list, then component fields and the
 * assets they name, then connections, and last a trial build of the record in a scratch world. The
 * first refusal ends the read: Fail sets the error and the callers pass the false or null up.
 * Pointers into the caller's JSON are kept between the steps, so that JSON must stay unchanged
 * until Read returns.
 */
#include "platform/assets/SceneReader.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/assets/RecipeBook.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneScratch.h"
#include "platform/core/Layers.h"

namespace ks {

namespace {

// A misspelt key is refused and named here; if it were skipped, the value meant by it would
// silently keep its default.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> keys, std::string& unknown) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) {
            unknown = it.key();
            return false;
        }
    }
    return true;
}

class Reader {
  public:
    // `error` is held by reference and written at the moment of failure, so it must outlive the
    // reader.
    Reader(std::string file, std::string& error)
        : data_(std::make_shared<SceneData>()), error_(error) {
        data_->file = std::move(file);
    }

    std::shared_ptr<const SceneData> Read(const Json& j) {
        std::string unknown;
        if (!j.is_object()) return Fail("", "a scene file is a JSON object");
        if (!OnlyKeys(j, {"format", "version", "assets", "objects", "connections"}, unknown))
            return Fail("", "unknown key '" + unknown + "'");
        if (j.value("format", "") != "knockout-scene")
            return Fail("", "\"format\" must be \"knockout-scene\"");
        if (!j.contains("version") || j["version"] != 1)
            return Fail("", "unsupported \"version\" (this game reads 1)");
        if (j.contains("assets")) {
            if (!j["assets"].is_object()) return Fail("assets", "must be an object of assets");
            assetsJson_ = &j["assets"];
        }
        if (!j.contains("objects") || !j["objects"].is_array() || j["objects"].empty())
            return Fail("", "\"objects\" must be a non-empty array");
        for (const Json& o : j["objects"])
            if (!ReadObject(o, -1, "")) return nullptr;
        // Runs over the finished list, so that an index kept in pendingFields_ finds the object it
        // was meant for.
        for (size_t i = 0; i < data_->objects.size(); ++i)
            if (!ReadFields(i)) return nullptr;
        if (j.contains("connections") && !ReadConnections(j["connections"])) return nullptr;
        // The values themselves: built once where nothing comes to life.
        SceneScratch scratch;
        // Neither the built objects nor `roots` is used afterwards; only the success of the build
        // and the reason in `why` count here.
        std::vector<GameObject*> roots;
        std::string why;
        if (!BuildScene(scratch.world(), *data_, SceneBuildMode::kTrial, roots, why))
            return Fail(why);
        return data_;
    }

  private:
    std::shared_ptr<const SceneData> Fail(const std::string& where, const std::string& what) {
        error_ = data_->file + ": " + (where.empty() ? "" : where + ": ") + what;
        return nullptr;
    }
    // For errors that come from BuildScene: the text is passed on as it is, without the file name
    // the other overload puts in front.
    std::shared_ptr<const SceneData> Fail(const std::string& built) {
        error_ = built;
        return nullptr;
    }
    bool FailB(const std::string& where, const std::string& what) {
        Fail(where, what);
        return false;
    }

    // A missing key counts as success and leaves `out` as it was, so the caller has to put the
    // default there first.
    bool ReadVec3(const Json& o, const char* key, Vec3& out, const std::string& where) {
        if (!o.contains(key)) return true;
        std::string why;
        if (Codec<Vec3>::Decode(o[key], out, CodecContext{}, why)) return true;
        return FailB(where, std::string("\"") + key + "\": " + why);
    }

    // The record is appended before its children are read, so a parent has a lower index than its
    // children. A root with two children, followed by a second root, gives the indexes 0, 1, 2, 3
    // with the parents -1, 0, 0, -1.
    bool ReadObject(const Json& j, int parent, const std::string& parentPath) {
        std::string unknown;
        const std::string at = parentPath.empty() ? "objects" : parentPath;
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
            j["name"].get<std::string>().empty())
            return FailB(at, "an object needs a non-empty \"name\"");
        SceneObjectData o;
        o.name = j["name"];
        o.parent = parent;
        // Plain names for error texts, without the "#n" of reference paths, so siblings of one
        // name share a path here.
        o.path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
        if (!OnlyKeys(j,
                      {"name", "tag", "layer", "active", "position", "rotation", "scale",
                       "components", "children"},
                      unknown))
            return FailB(o.path, "unknown key '" + unknown + "'");
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return FailB(o.path, "\"tag\" must be a string");
            o.tag = j["tag"];
        }
        if (j.contains("layer") && !ReadLayer(j["layer"], o)) return false;
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return FailB(o.path, "\"active\" must be true or false");
            o.active = j["active"];
        }
        // The file holds angles, the record holds what FromEuler makes of them; without a
        // "rotation" key the angles stay zero.
        Vec3 euler(0);
        if (!ReadVec3(j, "position", o.position, o.path) ||
            !ReadVec3(j, "rotation", euler, o.path) || !ReadVec3(j, "scale", o.scale, o.path))
            return false;
        o.rotation = math::FromEuler(euler);
        if (j.contains("components")) {
            if (!j["components"].is_array())
                return FailB(o.path, "\"components\" must be an array");
            for (const Json& c : j["components"])
                if (!ReadComponent(c, o)) return false;
        }
        const int index = static_cast<int>(data_->objects.size());
        // `o` is moved away on the next line, and the children still need its path.
        const std::string path = o.path;
        data_->objects.push_back(std::move(o));
        if (j.contains("children")) {
            if (!j["children"].is_array()) return FailB(path, "\"children\" must be an array");
            for (const Json& c : j["children"])
                if (!ReadObject(c, index, path)) return false;
        }
        return true;
    }

    // A name is looked up in Layers, where a negative result means unknown; a number must lie
    // between 0 and kMaxLayers - 1. Both forms end up as a number in the record.
    bool ReadLayer(const Json& layer, SceneObjectData& o) {
        if (layer.is_string()) {
            o.layer = Layers::NameToLayer(layer.get<std::string>());
            if (o.layer < 0)
                return FailB(o.path, "unknown layer '" + layer.get<std::string>() + "'");
            return true;
        }
        std::string why;
        if (!Codec<int>::Decode(layer, o.layer, CodecContext{}, why) || o.layer < 0 ||
            o.layer >= Layers::kMaxLayers)
            return FailB(o.path, "\"layer\" must be a layer name or 0..31");
        return true;
    }

    bool ReadComponent(const Json& j, SceneObjectData& o) {
        std::string unknown;
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return FailB(o.path, "a component needs a \"type\"");
        const std::string type = j["type"];
        if (!OnlyKeys(j, {"type", "fields"}, unknown))
            return FailB(o.path + ": " + type, "unknown key '" + unknown + "'");
        SceneComponentData c;
        c.type = FindComponentType(type);
        if (!c.type) return FailB(o.path, "unknown component '" + type + "'");
        // Without `make` there is no way to create the component when the scene is built.
        if (!c.type->make) return FailB(o.path, "'" + type + "' cannot be added (abstract)");
        if (type == "Transform") return FailB(o.path, "the transform is the object's own pose");
        if (j.contains("fields")) {
            if (!j["fields"].is_object())
                return FailB(o.path + ": " + type, "\"fields\" must be an object");
            // Neither the object nor the component is in its list yet, so the two current sizes
            // are the indexes they are about to get. Indexes are used instead of pointers because
            // the object is moved later and the growing vectors can move their elements.
            pendingFields_[{data_->objects.size(), o.components.size()}] = &j["fields"];
        }
        o.components.push_back(std::move(c));
        return true;
    }

    // Names and shapes of the fields, in the class's field order; the values are tried later.
    bool ReadFields(size_t objectIndex) {
        // Goes through the names twice. First each key in the file must name a field of the class
        // that can be set; then the class's own fields are visited, which stores the values in
        // class order whatever order the file uses.
        SceneObjectData& o = data_->objects[objectIndex];
        for (size_t ci = 0; ci < o.components.size(); ++ci) {
            auto pending = pendingFields_.find({objectIndex, ci});
            // No entry means the component came without "fields", so it keeps its class defaults.
            if (pending == pendingFields_.end()) continue;
            const Json& fields = *pending->second;
            SceneComponentData& c = o.components[ci];
            const TypeInfo& type = c.type->type();
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                const FieldInfo* f = type.FindField(it.key());
                const std::string where = o.path + ": " + type.Name() + "." + it.key();
                if (!f)
                    return FailB(o.path + ": " + type.Name(), "unknown field '" + it.key() + "'");
                if (!f->set) return FailB(where, "the field is read-only");
            }
            // The callback cannot stop ForEachField, so after a failure `ok` turns the remaining
            // visits into no-ops and the first error stays.
            bool ok = true;
            type.ForEachField([&](const FieldInfo& f) {
                if (!ok || !fields.contains(f.name)) return;
                SceneFieldValue v;
                v.field = &f;
                const Json& value = fields[f.name];
                const std::string where = o.path + ": " + type.Name() + "." + f.name;
                // Asset fields keep indexes into the record's asset list; other values are stored
                // as raw JSON, not decoded yet.
                if (f.asset.kind)
                    ok = ReadAssets(f.asset, value, v.assets, where);
                else
                    v.value = value;
                c.fields.push_back(std::move(v));
            });
            if (!ok) return false;
        }
        return true;
    }

    // A single value is wrapped in an array of one, so both shapes share the loop. For a list
    // [{"asset": "a"}, null, {"asset": "a"}] where "a" is the first asset made, `out` becomes 0,
    // -1, 0.
    bool ReadAssets(const AssetSlot& slot, const Json& value, std::vector<int>& out,
                    const std::string& where) {
        const Json one = Json::array({value});
        const Json& items = slot.list ? value : one;
        if (!items.is_array()) return FailB(where, "expected an array of {\"asset\": id}");
        for (const Json& item : items) {
            if (item.is_null()) {
                // -1 holds the place of an empty entry, so that the entries after it do not move
                // up.
                out.push_back(-1);
                continue;
            }
            // Exactly one key is allowed, so an asset described inline in the field is refused; it
            // has to stand under "assets".
            if (!item.is_object() || item.size() != 1 || !item.contains("asset") ||
                !item["asset"].is_string())
                return FailB(where, "expected {\"asset\": id} or null");
            int index = -1;
            if (!MakeAsset(slot, item["asset"], index, where)) return false;
            out.push_back(index);
        }
        return true;
    }

    // Builds an asset at the first field that names its id and gives later fields the same index,
    // so they share one instance. The slot decides how the asset is built, so its kind is checked
    // against the "kind" in the file at first use and against the remembered kind after that.
    bool MakeAsset(const AssetSlot& slot, const std::string& id, int& index,
                   const std::string& where) {
        if (auto it = made_.find(id); it != made_.end()) {
            if (it->second.kind != slot.kind)
                return FailB(where, "asset '" + id + "' is not a " + KindOf(slot));
            index = it->second.index;
            return true;
        }
        if (!assetsJson_ || !assetsJson_->contains(id))
            return FailB(where, "no asset '" + id + "' in \"assets\"");
        const Json& a = (*assetsJson_)[id];
        const std::string at = "assets: " + id;
        std::string unknown;
        if (!a.is_object() || !a.contains("kind") || !a["kind"].is_string())
            return FailB(at, "an asset needs a \"kind\"");
        if (!OnlyKeys(a, {"kind", "recipe", "args", "value"}, unknown))
            return FailB(at, "unknown key '" + unknown + "'");
        if (a["kind"] != KindOf(slot))
            return FailB(where, "asset '" + id + "' is a " + a["kind"].get<std::string>() +
                                    ", the field holds a " + KindOf(slot));
        std::shared_ptr<void> asset;
        std::string why;
        // The recipe wins when both are given. A plain value is taken only if the slot can decode
        // it and the kind is not limited to recipes.
        if (a.contains("recipe")) {
            asset = MakeAssetFromRecipe(*slot.kind, a, why);
        } else if (a.contains("value") && slot.decodeValue &&
                   !RecipeBook::IsRecipeOnly(*slot.kind)) {
            asset = slot.decodeValue(a["value"], why);
        } else {
            why = "needs a \"recipe\"" + std::string(slot.decodeValue ? " or a \"value\"" : "");
        }
        // A null asset is how both ways of building signal a refusal, with the reason in `why`.
        if (!asset) return FailB(at, why);
        index = static_cast<int>(data_->assets.size());
        data_->assets.push_back(std::move(asset));
        made_[id] = {slot.kind, index};
        return true;
    }

    // A kind that RecipeBook has no name for goes by the slot's record name.
    static std::string KindOf(const AssetSlot& slot) {
        std::string kind = RecipeBook::KindName(*slot.kind);
        return kind.empty() ? slot.recordName : kind;
    }

    // Checks the shape only and keeps paths and names as text; whether the objects, the signal and
    // the method exist is not looked up at this point.
    bool ReadConnections(const Json& list) {
        if (!list.is_array()) return FailB("connections", "must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& j = list[i];
            const std::string at = "connections[" + std::to_string(i) + "]";
            std::string unknown;
            if (!j.is_object()) return FailB(at, "a connection is an object");
            if (!OnlyKeys(j, {"from", "signal", "to", "component", "method", "args"}, unknown))
                return FailB(at, "unknown key '" + unknown + "'");
            SceneConnectionData c;
            // The four required strings share one check. The pointers lead into `c`, so it may be
            // moved into the list only after this loop.
            for (auto [key, out] : {std::pair{"from", &c.from},
                                    {"signal", &c.signal},
                                    {"to", &c.to},
                                    {"method", &c.method}}) {
                if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
                    return FailB(at, std::string("needs \"") + key + "\"");
                *out = j[key];
            }
            if (j.contains("component")) {
                if (!j["component"].is_string())
                    return FailB(at, "\"component\" must be a class name");
                c.component = j["component"];
            }
            if (j.contains("args")) {
                if (!j["args"].is_array()) return FailB(at, "\"args\" must be an array");
                c.args = j["args"];
            }
            data_->connections.push_back(std::move(c));
        }
        return true;
    }

    // The kind is kept beside the index because the asset itself is a shared_ptr<void>, which
    // cannot tell a later field what type it holds.
    struct MadeAsset {
        const std::type_info* kind;
        int index;
    };

    // Filled while reading, then handed out as a pointer to const, so users of the record cannot
    // change it through that pointer.
    std::shared_ptr<SceneData> data_;
    std::string& error_;
    // Null when the file has no "assets"; a field that names an asset is then refused.
    const Json* assetsJson_ = nullptr;
    // Keyed by object index and component index; the values point into the caller's JSON and are
    // not owned.
    std::map<std::pair<size_t, size_t>, const Json*> pendingFields_;
    // By the id in the file. It is what makes two fields with the same id share an asset.
    std::map<std::string, MadeAsset> made_;
};

}  // namespace

std::shared_ptr<const SceneData> ReadScene(const Json& file, const std::string& fileName,
                                           std::string& error) {
    // A reader serves one file, since its record, ids and pending fields are not reset between
    // reads.
    return Reader(fileName, error).Read(file);
}

std::shared_ptr<const SceneData> ReadSceneFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json j;
    try {
        // The parser reports malformed text by throwing; callers expect null and an error text, so
        // the exception is translated here.
        j = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        error = path + ": not valid JSON: " + e.what();
        return nullptr;
    }
    return ReadScene(j, path, error);
}

}  // namespace ks
