/*
 * Walks two object trees in step, pairing roots, children and components by index, and gathers a
 * text line for each mismatch instead of stopping at the first. CompareTrees starts one Comparer,
 * whose Objects method checks an object's own values, hands its components to Components and then
 * recurses into its children. Field values from both sides are turned into JSON so that one
 * function, Same, decides equality for them. An empty result means that nothing differed outside
 * the skipped fields.
 */
#include "support/SceneCompare.h"

#include <cmath>

#include "platform/assets/ScenePaths.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace ks::test {

namespace {

// Numbers within a small tolerance: a rotation goes through Euler angles in a file.
bool Same(const Json& a, const Json& b) {
    // Tested before the types, so an integer 1 equals a float 1.0. The tolerance grows with the
    // expected value: 0.0001 at 0, but about 0.1 at 1000.
    if (a.is_number() && b.is_number())
        return std::abs(a.get<double>() - b.get<double>()) <=
               1e-4 * (1 + std::abs(a.get<double>()));
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        // With the sizes already equal, finding each key of a in b proves the key sets match.
        // contains has to come first, as a const Json must not be indexed with an absent key.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !Same(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// The colon added to the key makes the prefix end at the full field name: skipping "A: B.size:
// ..." does not also skip a field "sizeMax".
bool Skipped(const std::string& key, const std::vector<std::string>& skip) {
    for (const std::string& s : skip)
        if (s.rfind(key + ":", 0) == 0) return true;
    return false;
}

// A reference field as the paths of its targets inside the compared tree (or from the scene's
// roots outside it), so that a copy pointing into the other tree is caught.
Json References(const FieldInfo& f, const Component& c, const std::vector<GameObject*>& roots) {
    Json paths = Json::array();
    // The callback returns each target as it came, so remap serves here only to visit the
    // references; that is why casting away const is acceptable.
    f.remap(const_cast<Object*>(static_cast<const Object*>(&c)), [&](Object* o) {
        paths.push_back(PathInFile(*o, roots));
        return o;
    });
    return paths;
}

// Keeps references to the root lists and the skip list, so the caller's vectors must outlive it.
class Comparer {
  public:
    Comparer(const std::vector<GameObject*>& rootsA, const std::vector<GameObject*>& rootsB,
             const std::vector<std::string>& skip)
        : rootsA_(rootsA), rootsB_(rootsB), skip_(skip) {}

    void Objects(const GameObject& a, const GameObject& b) {
        const std::string path = World::PathOf(a);
        auto differ = [&](const std::string& what, const Json& x, const Json& y) {
            if (!Same(x, y))
                diffs.push_back(path + ": " + what + ": " + x.dump() + " != " + y.dump());
        };
        differ("name", a.name(), b.name());
        differ("tag", a.tag(), b.tag());
        differ("layer", a.layer(), b.layer());
        differ("activeSelf", a.activeSelf(), b.activeSelf());
        const Transform& ta = a.transform();
        const Transform& tb = b.transform();
        auto vec = [](Vec3 v) { return Json::array({v.x, v.y, v.z}); };
        differ("position", vec(ta.localPosition()), vec(tb.localPosition()));
        differ("scale", vec(ta.localScale()), vec(tb.localScale()));
        const Quat qa = ta.localRotation();
        const Quat qb = tb.localRotation();
        // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot
        // is the cosine of half the angle between them, so the limit lets through about half a
        // degree.
        const float dot = std::abs(qa.w * qb.w + qa.x * qb.x + qa.y * qb.y + qa.z * qb.z);
        if (dot < 1 - 1e-5f) diffs.push_back(path + ": rotation differs");
        Components(a, b, path);
        std::vector<const GameObject*> ca, cb;
        // Destroyed children can still be listed, so both sides are filtered before they are
        // counted and paired.
        for (size_t i = 0; i < a.ChildCount(); ++i)
            if (!a.ChildAt(i).IsDestroyed()) ca.push_back(&a.ChildAt(i));
        for (size_t i = 0; i < b.ChildCount(); ++i)
            if (!b.ChildAt(i).IsDestroyed()) cb.push_back(&b.ChildAt(i));
        if (ca.size() != cb.size()) {
            diffs.push_back(path + ": " + std::to_string(ca.size()) +
                            " children != " + std::to_string(cb.size()));
            // With unequal counts the index pairs would no longer correspond, and one missing
            // child would be reported again as many false differences below it.
            return;
        }
        for (size_t i = 0; i < ca.size(); ++i) Objects(*ca[i], *cb[i]);
    }

    std::vector<std::string> diffs;

  private:
    void Components(const GameObject& a, const GameObject& b, const std::string& path) {
        std::vector<const Component*> ca, cb;
        for (const auto& c : a.components())
            if (!c->IsDestroyed()) ca.push_back(c.get());
        for (const auto& c : b.components())
            if (!c->IsDestroyed()) cb.push_back(c.get());
        if (ca.size() != cb.size()) {
            diffs.push_back(path + ": " + std::to_string(ca.size()) +
                            " components != " + std::to_string(cb.size()));
            return;
        }
        for (size_t i = 0; i < ca.size(); ++i) {
            const TypeInfo& type = ca[i]->Type();
            // Types are compared by address. On a mismatch the fields are passed over, because the
            // accessors of one class must not be applied to an object of another.
            if (&type != &cb[i]->Type()) {
                diffs.push_back(path + ": component " + std::to_string(i) + " is " + type.Name() +
                                " != " + cb[i]->Type().Name());
                continue;
            }
            CodecContext ctxA{&a.world()};
            CodecContext ctxB{&b.world()};
            type.ForEachField([&](const FieldInfo& f) {
                if (!f.set) return;
                const std::string key = path + ": " + type.Name() + "." + f.name;
                if (Skipped(key, skip_)) return;
                Json va = f.get(static_cast<const Object*>(ca[i]), ctxA);
                Json vb = f.get(static_cast<const Object*>(cb[i]), ctxB);
                // References replace the values just read: matching targets are different objects
                // in the two trees, so each is named by its path from its own side's roots.
                if (f.remap) {
                    va = References(f, *ca[i], rootsA_);
                    vb = References(f, *cb[i], rootsB_);
                }
                if (!Same(va, vb)) diffs.push_back(key + ": " + va.dump() + " != " + vb.dump());
            });
        }
    }

    const std::vector<GameObject*>& rootsA_;
    const std::vector<GameObject*>& rootsB_;
    const std::vector<std::string>& skip_;
};

}  // namespace

std::vector<std::string> CompareTrees(const std::vector<GameObject*>& expected,
                                      const std::vector<GameObject*>& actual,
                                      const std::vector<std::string>& skip) {
    Comparer c(expected, actual, skip);
    if (expected.size() != actual.size()) {
        c.diffs.push_back(std::to_string(expected.size()) +
                          " roots != " + std::to_string(actual.size()));
        return c.diffs;
    }
    for (size_t i = 0; i < expected.size(); ++i) c.Objects(*expected[i], *actual[i]);
    return c.diffs;
}

}  // namespace ks::test
