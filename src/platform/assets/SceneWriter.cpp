/*
 * Turns live objects into the JSON of a scene file, and that JSON into text on disk. A Writer
 * walks the given roots depth first and leaves out whatever equals a default, comparing components
 * with untouched ones in a scratch world. Assets met on the way get an id and an entry in a shared
 * table, so that table is complete only after the walk; connections are added last from the
 * world's record. What cannot be expressed in a file goes into the report instead of stopping the
 * save. Text is made separately: numbers are shortened, printed, written to a side file and moved
 * into place.
 */
#include "platform/assets/SceneWriter.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/assets/RecipeBook.h"
#include "platform/assets/ScenePaths.h"
#include "platform/assets/SceneScratch.h"
#include "platform/assets/SceneSignals.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"

namespace ks {

namespace {

// Applied per axis to poses: a position off zero by less than a millionth on each axis is left out
// of the file.
constexpr float kEpsilon = 1e-6f;

bool Near(Vec3 a, Vec3 b) {
    return std::abs(a.x - b.x) < kEpsilon && std::abs(a.y - b.y) < kEpsilon &&
           std::abs(a.z - b.z) < kEpsilon;
}

// A root counts as under itself. A component is judged by its object; a target that is neither
// object nor component gives false.
bool IsUnder(const Object& target, const std::vector<GameObject*>& roots) {
    const GameObject* o = dynamic_cast<const GameObject*>(&target);
    if (!o)
        if (auto* c = dynamic_cast<const Component*>(&target)) o = &c->gameObject();
    for (; o; o = o->ParentObject())
        for (GameObject* r : roots)
            if (r == o) return true;
    return false;
}

// Good for one save: ids, counters and the asset table build up during Write and are not reset.
class Writer {
  public:
    Writer(World& world, const std::vector<GameObject*>& roots, SaveReport& report)
        : world_(world), roots_(roots), report_(report) {}

    // The objects have to be written before `assets_` is looked at, since ComponentJson fills it.
    // Null and destroyed roots are skipped, and empty sections are left out.
    Json Write() {
        Json objects = Json::array();
        for (GameObject* r : roots_)
            if (r && !r->IsDestroyed()) objects.push_back(ObjectJson(*r));
        Json file = {{"format", "knockout-scene"}, {"version", 1}, {"objects", objects}};
        if (!assets_.empty()) file["assets"] = assets_;
        Json connections = Connections();
        if (!connections.empty()) file["connections"] = connections;
        return file;
    }

  private:
    Json ObjectJson(GameObject& o) {
        ++report_.objects;
        Json j = {{"name", o.name()}};
        if (o.tag() != "Untagged") j["tag"] = o.tag();
        // A layer without a name is written as its number, so it is not lost.
        if (o.layer() != 0) {
            std::string layer = Layers::LayerToName(o.layer());
            j["layer"] = layer.empty() ? Json(o.layer()) : Json(layer);
        }
        if (!o.activeSelf()) j["active"] = false;
        const Transform& t = o.transform();
        if (!Near(t.localPosition(), Vec3(0))) j["position"] = Vec(t.localPosition());
        if (!Near(t.localEulerAngles(), Vec3(0))) j["rotation"] = Degrees(t.localEulerAngles());
        if (!Near(t.localScale(), Vec3(1))) j["scale"] = Vec(t.localScale());
        Json components = Json::array();
        for (const auto& c : o.components())
            if (!c->IsDestroyed()) components.push_back(ComponentJson(*c));
        if (!components.empty()) j["components"] = components;
        Json children = Json::array();
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (!o.ChildAt(i).IsDestroyed()) children.push_back(ObjectJson(o.ChildAt(i)));
        if (!children.empty()) j["children"] = children;
        return j;
    }

    static Json Vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
    // Angles come back from the rotation with float noise (35.000004); to a thousandth of a
    // degree they keep what a designer typed, and a saved file saves the same again.
    static Json Degrees(Vec3 v) {
        // 35.000004 becomes 35000 after scaling and rounding, then 35. Adding 0.0f turns a
        // negative zero, as from -0.0002, into plain zero, so no "-0.0" appears in the file.
        auto round = [](float a) { return std::round(a * 1e3f) / 1e3f + 0.0f; };
        return Json::array({round(v.x), round(v.y), round(v.z)});
    }

    Json ComponentJson(Component& c) {
        const std::string& typeName = c.Type().Name();
        Json j = {{"type", typeName}};
        // An unregistered class has no defaults to compare with, so just its type is written and
        // the report names it.
        const ComponentTypeEntry* entry = FindComponentType(typeName);
        if (!entry) {
            report_.notWritten.push_back(World::PathOf(c.gameObject()) + ": " + typeName +
                                         " is not a registered component class");
            return j;
        }
        Json fields = Json::object();
        c.Type().ForEachField([&](const FieldInfo& f) {
            if (!f.set) return;  // read-only: run-time state, not a designer value
            Json value;
            if (FieldValue(c, *entry, f, value)) fields[f.name] = std::move(value);
        });
        if (!fields.empty()) j["fields"] = fields;
        CountCodeListeners(c);
        return j;
    }

    // False when the field keeps its class default (or cannot be written).
    bool FieldValue(Component& c, const ComponentTypeEntry& entry, const FieldInfo& f, Json& out) {
        const void* self = static_cast<const ks::Object*>(&c);
        if (f.asset.kind) return AssetField(c, entry, f, out);
        CodecContext ctx{&world_};
        Json value = f.get(self, ctx);
        // Compared as read, before references are turned into paths of this file; after that step
        // the value would no longer be in the form the default was read in.
        if (value == scratch_.Default(entry, f)) return false;
        if (f.remap) value = LocalReferences(c, f, value);
        out = std::move(value);
        return true;
    }

    // The field's references, as paths in this file; null entries stay null.
    Json LocalReferences(Component& c, const FieldInfo& f, const Json& asRead) {
        // Remap serves here only to visit the references: the callback returns each object
        // unchanged, so the component keeps its values.
        std::vector<ks::Object*> targets;
        f.remap(static_cast<ks::Object*>(&c), [&](ks::Object* o) {
            targets.push_back(o);
            return o;
        });
        // The value as read gives the shape and the visited objects give the targets, paired in
        // order: ["A", null, "B"] with targets a and b gives path of a, null, path of b. This
        // needs remap to visit the non-null entries alone and in list order. Once targets run out,
        // null is written.
        size_t next = 0;
        auto local = [&](const Json& entry) -> Json {
            if (entry.is_null() || next >= targets.size()) return nullptr;
            return PathInFile(*targets[next++], roots_);
        };
        if (!asRead.is_array()) return local(asRead);
        Json list = Json::array();
        for (const Json& e : asRead) list.push_back(local(e));
        return list;
    }

    bool AssetField(Component& c, const ComponentTypeEntry& entry, const FieldInfo& f, Json& out) {
        std::vector<std::shared_ptr<void>> assets, defaults;
        f.asset.get(static_cast<const ks::Object*>(&c), assets);
        // An abstract class has no pristine component; its defaults then stay empty.
        if (const Component* pristine = scratch_.Pristine(entry))
            f.asset.get(static_cast<const ks::Object*>(pristine), defaults);
        // Descriptions are compared, not pointers: the pristine component may hold another asset
        // built the same way, and that still counts as the default.
        if (Descriptors(f.asset, assets) == Descriptors(f.asset, defaults)) return false;
        Json refs = Json::array();
        for (const auto& a : assets) {
            if (!a) {
                refs.push_back(nullptr);
                continue;
            }
            std::string id = AssetId(f.asset, a);
            // One asset that cannot be described keeps the whole field out of the file, list or
            // not, and the report says which field it was.
            if (id.empty()) {
                report_.notWritten.push_back(World::PathOf(c.gameObject()) + ": " +
                                             c.Type().Name() + "." + f.name + ": a " +
                                             Kind(f.asset) + " made in code that no recipe names");
                return false;
            }
            refs.push_back({{"asset", id}});
        }
        // A list field stays an array even with one entry; a single field takes the bare entry.
        out = f.asset.list ? refs : refs.front();
        return true;
    }

    // Kinds not declared in the recipe book go by the slot's record name.
    static std::string Kind(const AssetSlot& slot) {
        std::string kind = RecipeBook::KindName(*slot.kind);
        return kind.empty() ? slot.recordName : kind;
    }

    // How an asset is written, without its id: equal descriptors build equal assets.
    static Json Descriptor(const AssetSlot& slot, const std::shared_ptr<void>& asset) {
        if (!asset) return nullptr;
        // A remembered recipe wins over writing by value. Without one, the asset is written by
        // value if its slot can encode it and its kind is not recipe-only; otherwise null marks it
        // as impossible to write.
        if (const RecipeBook::Origin* origin = RecipeBook::OriginOf(asset.get())) {
            Json j = {{"kind", Kind(slot)}, {"recipe", origin->recipe}};
            if (!origin->args.is_null()) j["args"] = origin->args;
            return j;
        }
        if (slot.encodeValue && !RecipeBook::IsRecipeOnly(*slot.kind))
            return {{"kind", Kind(slot)}, {"value", slot.encodeValue(asset.get())}};
        return nullptr;
    }
    static Json Descriptors(const AssetSlot& slot, const std::vector<std::shared_ptr<void>>& as) {
        Json list = Json::array();
        // An empty slot becomes "none" and an asset that cannot be described becomes null, so a
        // mesh made in code is not mistaken for an empty default and gets reported.
        for (const auto& a : as) list.push_back(a ? Descriptor(slot, a) : Json("none"));
        return list;
    }

    // The asset's id in this file, writing it the first time; empty when it cannot be written.
    std::string AssetId(const AssetSlot& slot, const std::shared_ptr<void>& asset) {
        // Keyed by address, so two fields sharing one mesh both name "Mesh1" and share it again
        // after loading. Separate assets get separate ids even when their descriptions are equal.
        if (auto it = ids_.find(asset.get()); it != ids_.end()) return it->second;
        Json d = Descriptor(slot, asset);
        if (d.is_null()) return {};
        const std::string kind = Kind(slot);
        // Numbers run per kind: Mesh1, Mesh2, Material1. The counter moves only for assets that
        // are really written.
        std::string id = kind + std::to_string(++counts_[kind]);
        assets_[id] = std::move(d);
        ids_[asset.get()] = id;
        return id;
    }

    // Recorded connections are listeners too, so they are subtracted: with three listeners and two
    // on record, one is reported as added in code. A record whose receiver is gone is still
    // subtracted, as its source still has the listener.
    void CountCodeListeners(Component& c) {
        signals_.clear();
        SignalsOf(c, signals_);
        for (const SignalInfo* s : signals_) {
            int fromFiles = 0;
            for (const SceneConnection* k : Live())
                if (k->source.get() == &c && k->signal == s) ++fromFiles;
            const int inCode = s->listenerCount(c) - fromFiles;
            if (inCode > 0)
                report_.notWritten.push_back(World::PathOf(c.gameObject()) + ": " +
                                             c.Type().Name() + "." + s->name + ": " +
                                             std::to_string(inCode) + " listener(s) added in code");
        }
    }

    // Read once and kept for the whole save. The pointers lead into the world's own list of
    // connections, so none may be added or cleared while a Writer is at work.
    const std::vector<const SceneConnection*>& Live() {
        if (!liveRead_) {
            if (auto* record = world_.FindService<SceneConnections>()) record->Live(live_);
            liveRead_ = true;
        }
        return live_;
    }

    // A connection belongs to the file of its source: one whose source lies outside the roots is
    // left out, while a receiver outside them gets a scene path.
    Json Connections() {
        Json list = Json::array();
        for (const SceneConnection* k : Live()) {
            Component* source = k->source.get();
            if (!source || !IsUnder(*source, roots_)) continue;
            Json j = {{"from", PathInFile(source->gameObject(), roots_)},
                      {"signal", k->signal->name},
                      {"method", k->method}};
            if (Component* target = k->target.get()) {
                j["to"] = PathInFile(target->gameObject(), roots_);
                // Naming the class keeps the next load from picking another component that has a
                // method of the same name and arity.
                j["component"] = target->Type().Name();
            } else {
                continue;  // its receiver is gone: nothing to connect to
            }
            if (!k->args.empty()) j["args"] = k->args;
            list.push_back(std::move(j));
        }
        return list;
    }

    World& world_;
    const std::vector<GameObject*>& roots_;
    SaveReport& report_;
    // Holds the class defaults and pristine components, kept for the whole walk rather than made
    // again for each object.
    SceneScratch scratch_;
    Json assets_ = Json::object();
    std::map<const void*, std::string> ids_;
    std::map<std::string, int> counts_;
    // A buffer that CountCodeListeners clears and fills for each component.
    std::vector<const SignalInfo*> signals_;
    std::vector<const SceneConnection*> live_;
    // Tells a list not yet read from one that was read and is empty.
    bool liveRead_ = false;
};

// A float written as a double shows digits it never had (0.1f reads 0.10000000149011612); the
// shortest text that reads back as the same float says what the designer wrote.
void TidyNumbers(Json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const auto f = static_cast<float>(d);
        // Only doubles that are exactly some float are shortened. A true double such as 0.1
        // differs from its nearest float and keeps all its digits, as do values that are not
        // finite.
        if (!std::isfinite(d) || static_cast<double>(f) != d) return;
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, f);
        if (ec != std::errc()) return;
        double shortest = 0;
        std::from_chars(text, end, shortest);
        // Replaced only when the shorter number still gives the same float, so nothing changes for
        // a float field that reads it back.
        if (static_cast<float>(shortest) == f) j = shortest;
        return;
    }
    // Containers are tidied in place; integers, strings, booleans and null pass through untouched.
    if (j.is_array() || j.is_object())
        for (auto& e : j) TidyNumbers(e);
}

bool IsFlat(const Json& array) {
    for (const Json& e : array)
        if (e.is_structured()) return false;
    return true;
}

// Two-space indents, one key a line; short arrays of plain values (a position, a colour) stay
// on one line, so that a change reads as a one-line change.
void Print(const Json& j, int indent, std::string& out) {
    // `indent` is the depth of the container itself: entries sit two spaces deeper and the closing
    // bracket returns to it. The opening bracket gets no padding, because it follows its key or
    // the padding the caller wrote.
    const std::string pad(indent + 2, ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // The key is dumped as a JSON string so that quotes and control characters in it are
            // escaped.
            out += pad + Json(it.key()).dump() + ": ";
            Print(it.value(), indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
    } else if (j.is_array() && !j.empty() && !(IsFlat(j) && j.size() <= 8)) {
        // Taken by arrays that hold a structure or more than eight entries: nine plain numbers use
        // nine lines, while eight stay on one.
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Print(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
    } else if (j.is_array() && !j.empty()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else {
        // Plain values, and empty containers as {} or [].
        out += j.dump();
    }
}

}  // namespace

std::string SceneFileText(const Json& scene) {
    // Works on a copy, so the caller's scene keeps its numbers as they were.
    Json tidy = scene;
    TidyNumbers(tidy);
    std::string text;
    Print(tidy, 0, text);
    return text + "\n";
}

// Adds to `report` without clearing it; a report used for two saves holds the sum of both.
Json WriteScene(World& world, const std::vector<GameObject*>& roots, SaveReport& report) {
    return Writer(world, roots, report).Write();
}

Json WriteWholeScene(World& world, SaveReport& report) {
    std::vector<GameObject*> roots;
    SceneRoots(world, roots);
    return WriteScene(world, roots, report);
}

bool SaveSceneFile(const std::string& file, const Json& scene, std::string& error) {
    std::error_code ec;
    const std::filesystem::path path(file);
    // The result is not looked at here: a folder that could not be made shows up as a failure to
    // open the file below.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Written aside and moved over, so a reader never sees half a file.
    const std::string temp = file + ".part";
    {
        // The inner block closes the stream before the rename, so the file is no longer open when
        // it is moved.
        std::ofstream out(temp, std::ios::trunc);
        if (!out) {
            error = "cannot write '" + file + "'";
            return false;
        }
        out << SceneFileText(scene);
        if (!out) {
            error = "cannot write '" + file + "'";
            return false;
        }
    }
    // Replaces an earlier file of that name; until this step that file is untouched, whatever went
    // wrong before.
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot write '" + file + "': " + ec.message();
        return false;
    }
    return true;
}

}  // namespace ks
