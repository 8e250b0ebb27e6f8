/*
 * Decodes JSON into typed values, searches the reflected type chain, and keeps the registry of
 * component types by name. A decoder writes its target only after every check has passed, so a
 * failure leaves the old value in place and puts the reason in err. Lookups in TypeInfo go from
 * the most derived type down to the root, while the ForEach visits run the other way.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <limits>
#include <map>

namespace ks {

namespace {

// A double that turns into a finite float: 1e39 would become infinity.
bool FitsFloat(double d) {
    return std::isfinite(d) &&
           std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The length must match exactly. On failure out may be partly filled ([1, "x", 3] stores the 1
// first), which is why callers pass a local array and copy it only on success.
bool ReadFloats(const Json& j, float* out, size_t n, std::string& err) {
    if (!j.is_array() || j.size() != n) {
        err = "expected an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            err = "expected an array of " + std::to_string(n) + " numbers";
            return false;
        }
        double d = j[i].get<double>();
        if (!FitsFloat(d)) {
            err = "numbers must be finite and within the range of a 32-bit float";
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

template <class I>
bool ReadInteger(const Json& j, I& out, std::string& err) {
    // Beyond long long (a huge unsigned, a whole float like 1e35) no field can hold it, and the
    // conversion itself would wrap or be undefined.
    constexpr double kLongLongEnd = 9223372036854775808.0;  // 2^63
    // This has to come before the cast to long long below: 18446744073709551615 would turn into -1
    // there and pass the range test of a signed field.
    if (j.is_number_unsigned() &&
        j.get<unsigned long long>() >
            static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        err = "integer out of range";
        return false;
    }
    if (j.is_number_integer() || j.is_number_unsigned()) {
        long long v = j.is_number_unsigned() ? static_cast<long long>(j.get<unsigned long long>())
                                             : j.get<long long>();
        if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
            v > static_cast<long long>(std::numeric_limits<I>::max())) {
            err = "integer out of range";
            return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // NaN fails the floor comparison, but infinity equals its own floor and needs the isfinite
        // test.
        if (std::floor(d) == d && std::isfinite(d)) {
            // The bounds are uneven because -2^63 fits a long long and 2^63 does not. The largest
            // long long has no exact double, so the upper test uses the power of two with >=.
            if (d < -kLongLongEnd || d >= kLongLongEnd) {
                err = "integer out of range";
                return false;
            }
            Json asInt = static_cast<long long>(d);
            // Recurses once at most, since asInt now holds an integer. The second pass applies the
            // limits of I, so 3e9 for an int is refused there.
            return ReadInteger(asInt, out, err);
        }
    }
    err = "expected an integer";
    return false;
}

}  // namespace

bool Codec<bool>::Decode(const Json& j, bool& out, const CodecContext&, std::string& err) {
    if (!j.is_boolean()) {
        err = "expected true or false";
        return false;
    }
    out = j.get<bool>();
    return true;
}
bool Codec<int>::Decode(const Json& j, int& out, const CodecContext&, std::string& err) {
    return ReadInteger(j, out, err);
}
bool Codec<unsigned>::Decode(const Json& j, unsigned& out, const CodecContext&, std::string& err) {
    return ReadInteger(j, out, err);
}
bool Codec<long long>::Decode(const Json& j, long long& out, const CodecContext&,
                              std::string& err) {
    return ReadInteger(j, out, err);
}
bool Codec<float>::Decode(const Json& j, float& out, const CodecContext&, std::string& err) {
    // The type test must stay first, because get<double>() throws on a value that is not a number,
    // such as a string.
    if (!j.is_number() || !FitsFloat(j.get<double>())) {
        err = "expected a finite number within the range of a 32-bit float";
        return false;
    }
    out = j.get<float>();
    return true;
}
bool Codec<double>::Decode(const Json& j, double& out, const CodecContext&, std::string& err) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
        err = "expected a finite number";
        return false;
    }
    out = j.get<double>();
    return true;
}
bool Codec<std::string>::Decode(const Json& j, std::string& out, const CodecContext&,
                                std::string& err) {
    if (!j.is_string()) {
        err = "expected a string";
        return false;
    }
    out = j.get<std::string>();
    return true;
}
bool Codec<Vec2>::Decode(const Json& j, Vec2& out, const CodecContext&, std::string& err) {
    float f[2];
    if (!ReadFloats(j, f, 2, err)) return false;
    out = {f[0], f[1]};
    return true;
}
bool Codec<Vec3>::Decode(const Json& j, Vec3& out, const CodecContext&, std::string& err) {
    float f[3];
    if (!ReadFloats(j, f, 3, err)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}
// Rotations travel as three Euler angles in degrees, not as four quaternion components. The angles
// may come back in another form for the same rotation: a yaw of -90 is written as about 270.
Json Codec<Quat>::Encode(const Quat& q, const CodecContext& ctx) {
    return Codec<Vec3>::Encode(math::ToEuler(q), ctx);
}
bool Codec<Quat>::Decode(const Json& j, Quat& out, const CodecContext&, std::string& err) {
    float f[3];
    if (!ReadFloats(j, f, 3, err)) return false;
    out = math::FromEuler({f[0], f[1], f[2]});
    return true;
}
// All four channels are required, so [1, 0, 0] without alpha is refused. Values are not clamped: a
// channel of 2.0 is kept.
bool Codec<Color>::Decode(const Json& j, Color& out, const CodecContext&, std::string& err) {
    float f[4];
    if (!ReadFloats(j, f, 4, err)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Compares addresses, so it relies on each type having a single TypeInfo, as the static in
// Component::StaticType provides. A type counts as its own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

bool TypeInfo::IsNamed(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t->name_ == name) return true;
    return false;
}

// The nearest declaration wins: a field in a derived type hides one of the same name in its base.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields)
            if (f.name == name) return &f;
    return nullptr;
}

// Gathers every match, overloads and base versions included, and returns an empty list when there
// is none. Component::Invoke walks the chain in this same order without calling here, so a change
// of order must be made in both places.
std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view name) const {
    std::vector<const MethodInfo*> found;
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& m : t->methods)
            if (m.name == name) found.push_back(&m);
    return found;
}

// Recursing before the loop puts the root type's fields first. Nothing is filtered, so a name
// declared in both base and derived type is visited twice.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base_) base_->ForEachField(fn);
    for (const auto& f : fields) fn(f);
}

void TypeInfo::ForEachMethod(const std::function<void(const MethodInfo&)>& fn) const {
    if (base_) base_->ForEachMethod(fn);
    for (const auto& m : methods) fn(m);
}

}  // namespace ks

namespace ks {

namespace {

// Filled during static initialisation, read afterwards: a function-local map, so that the
// order in which files register does not matter.
std::map<std::string, ComponentTypeEntry, std::less<>>& TypeRegistry() {
    static std::map<std::string, ComponentTypeEntry, std::less<>> registry;
    return registry;
}

}  // namespace

bool RegisterComponentType(const char* name, const TypeInfo& (*type)(), MakeComponentFn make) {
    // try_emplace keeps an existing entry, so the first registration of a name stays and a second
    // one returns false.
    auto [it, added] = TypeRegistry().try_emplace(name, ComponentTypeEntry{name, type, make});
    return added;
}

const ComponentTypeEntry* FindComponentType(std::string_view name) {
    auto& registry = TypeRegistry();
    // The transparent comparator std::less<> lets find take the string_view directly, without
    // building a std::string.
    auto it = registry.find(name);
    // Map nodes do not move when others are added, so the pointer outlasts later registrations.
    return it == registry.end() ? nullptr : &it->second;
}

std::vector<const ComponentTypeEntry*> ComponentTypes() {
    std::vector<const ComponentTypeEntry*> all;
    // The map is sorted by key, so the list comes out in name order whatever order the types
    // registered in.
    for (const auto& [name, entry] : TypeRegistry()) all.push_back(&entry);
    return all;
}

}  // namespace ks
