// Run-time type information for components and plain records: every field readable and
// writable by its own name, every operation callable by its own name, values carried as JSON.
// The inspector and the automation protocol are built on it; so is the re-linking of references
// when an object tree is copied.
//
//   class Foo : public ks::Component { KS_COMPONENT(Foo, ks::Component) ... };   // Foo.h
//   KS_REFLECT(Foo) { t.Field("speed", &Foo::speed); t.Method("Jump", &Foo::Jump); }  // Foo.cpp
//
// Headers declare with ReflectionDecl.h, which carries no JSON; only the files that define a
// type's reflection or read and write values include this one.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/ReflectionDecl.h"

namespace ks {

using Json = nlohmann::json;
class World;
class Component;

// Turns a reference's path into its target while a scene file is being built, where paths are
// relative to the file rather than to the world's roots.
class RefResolver {
  public:
    virtual ~RefResolver() = default;
    // `matches` is a plain function pointer, so callers pass a lambda that captures nothing. It
    // lets the lookup accept only objects of the kind the reference can hold.
    virtual Object* Resolve(const std::string& path, bool (*matches)(Object*)) const = 0;
};

// Whatever a conversion needs from the outside: the world, to turn paths into references, and
// while a file is read, the resolver of its paths.
struct CodecContext {
    // Both pointers are borrowed and may be null: encoding and decoding the value of a record
    // asset uses an empty CodecContext, so a codec can't assume that there is a world.
    World* world = nullptr;
    const RefResolver* resolver = nullptr;
};

// References name their target by path; these are implemented by the world.
Object* FindRefTarget(const CodecContext& ctx, const std::string& path, bool (*matches)(Object*));
std::string RefTargetPath(const Object* target);

// ---- value codecs ------------------------------------------------------------------------

template <class T, class = void>
struct Codec {
    // The fallback for types without a conversion: it has no Encode or Decode, so `supported` must
    // be checked before either is named. The specialisations below match exact types, so a `short`
    // doesn't borrow the codec of `int`.
    static constexpr bool supported = false;
};

// The builder's static_asserts use this to turn a missing codec into a readable message. A new
// specialisation must be visible before the first use of its type, because the compiler settles
// the answer there.
template <class T>
constexpr bool kHasCodec = Codec<T>::supported;

// Defines Encode inline but only declares Decode, whose checks and error texts are written out of
// line for each type. A type added to the list below therefore needs its own Decode definition
// too.
#define KS_SIMPLE_CODEC(Type)                                                                \
    template <>                                                                              \
    struct Codec<Type> {                                                                     \
        static constexpr bool supported = true;                                              \
        static Json Encode(const Type& v, const CodecContext&) { return Json(v); }           \
        static bool Decode(const Json& j, Type& out, const CodecContext&, std::string& err); \
    };
KS_SIMPLE_CODEC(bool)
KS_SIMPLE_CODEC(int)
KS_SIMPLE_CODEC(unsigned)
KS_SIMPLE_CODEC(long long)
KS_SIMPLE_CODEC(float)
KS_SIMPLE_CODEC(double)
KS_SIMPLE_CODEC(std::string)
#undef KS_SIMPLE_CODEC

template <>
struct Codec<Vec2> {
    static constexpr bool supported = true;
    static Json Encode(const Vec2& v, const CodecContext&) { return Json::array({v.x, v.y}); }
    static bool Decode(const Json& j, Vec2& out, const CodecContext&, std::string& err);
};
template <>
struct Codec<Vec3> {
    static constexpr bool supported = true;
    static Json Encode(const Vec3& v, const CodecContext&) { return Json::array({v.x, v.y, v.z}); }
    static bool Decode(const Json& j, Vec3& out, const CodecContext&, std::string& err);
};
template <>
struct Codec<Quat> {  // as Euler angles in degrees
    static constexpr bool supported = true;
    static Json Encode(const Quat& q, const CodecContext& ctx);
    static bool Decode(const Json& j, Quat& out, const CodecContext&, std::string& err);
};
template <>
struct Codec<Color> {
    static constexpr bool supported = true;
    static Json Encode(const Color& c, const CodecContext&) {
        return Json::array({c.r, c.g, c.b, c.a});
    }
    static bool Decode(const Json& j, Color& out, const CodecContext&, std::string& err);
};

// An enum with KS_ENUM_NAMES is written as the name at the position of its value: with names
// {"Off", "On"}, value 1 becomes "On", and "On" is found at index 1 and read back as 1. The names
// must therefore follow the values from 0 without gaps.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool supported = true;
    static Json Encode(const E& v, const CodecContext&) { return EnumName(v); }
    static bool Decode(const Json& j, E& out, const CodecContext&, std::string& err) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<long long>());
            return true;
        }
        if (j.is_string()) {
            // This has to be a compile-time branch, since the general EnumNames has no `names`
            // member. For an enum without names each string ends in the error below, and just
            // integers are accepted.
            if constexpr (EnumNames<E>::defined) {
                const auto& names = EnumNames<E>::names;
                for (size_t i = 0; i < names.size(); ++i) {
                    // The left side is a std::string, so this compares text and not the addresses
                    // of the literals. The match is exact, including case.
                    if (j.get<std::string>() == names[i]) {
                        out = static_cast<E>(i);
                        return true;
                    }
                }
            }
            err = "unknown enum value name '" + j.get<std::string>() + "'";
            return false;
        }
        err = "expected an enum value name or integer";
        return false;
    }
};

template <class T>
struct Codec<Ref<T>> {
    static constexpr bool supported = true;
    static Json Encode(const Ref<T>& r, const CodecContext&) {
        T* t = r.get();
        return t ? Json(RefTargetPath(t)) : Json(nullptr);
    }
    // Null clears the reference. A path that leads nowhere, or to an object of another kind, is an
    // error and leaves `out` as it was, so a mistyped path can't silently clear a reference.
    static bool Decode(const Json& j, Ref<T>& out, const CodecContext& ctx, std::string& err) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        if (!j.is_string()) {
            err = "expected a path string or null";
            return false;
        }
        // The lambda captures nothing and so converts to the function pointer that FindRefTarget
        // takes; T is built into its code. The kind is tested during the lookup, where the
        // candidates are known.
        Object* o = FindRefTarget(ctx, j.get<std::string>(),
                                  [](Object* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (!o) {
            err = "no object of the right kind at path '" + j.get<std::string>() + "'";
            return false;
        }
        // The lookup returns a plain Object*, so the kind it matched has to be recovered with a
        // second cast.
        out = static_cast<T*>(dynamic_cast<T*>(o));
        return true;
    }
};

template <class T>
struct Codec<std::vector<T>, std::enable_if_t<kHasCodec<T>>> {
    static constexpr bool supported = true;
    static Json Encode(const std::vector<T>& v, const CodecContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Encode(e, ctx));
        return a;
    }
    // Elements are decoded into a temporary that replaces `out` only when all of them succeed, so
    // a bad third element doesn't leave two new ones behind. T must be default constructible,
    // because the temporary is created at full size first.
    static bool Decode(const Json& j, std::vector<T>& out, const CodecContext& ctx,
                       std::string& err) {
        if (!j.is_array()) {
            err = "expected an array";
            return false;
        }
        std::vector<T> tmp(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!Codec<T>::Decode(j[i], tmp[i], ctx, err)) {
                // Puts the zero-based position in front of the inner message. Nested lists build
                // up a trail, such as "element 2: element 0: expected an array".
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        out = std::move(tmp);
        return true;
    }
};

template <class T, size_t N>
struct Codec<std::array<T, N>, std::enable_if_t<kHasCodec<T>>> {
    static constexpr bool supported = true;
    static Json Encode(const std::array<T, N>& v, const CodecContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::Encode(e, ctx));
        return a;
    }
    // The length is part of the type, so a shorter or longer array is refused rather than padded
    // or cut. As with vectors, `out` changes only after the last element has been decoded.
    static bool Decode(const Json& j, std::array<T, N>& out, const CodecContext& ctx,
                       std::string& err) {
        if (!j.is_array() || j.size() != N) {
            err = "expected an array of " + std::to_string(N);
            return false;
        }
        std::array<T, N> tmp{};
        for (size_t i = 0; i < N; ++i)
            if (!Codec<T>::Decode(j[i], tmp[i], ctx, err)) return false;
        out = tmp;
        return true;
    }
};

// Callbacks cannot travel as JSON: they read as null and only null can be written.
template <class R, class... A>
struct Codec<std::function<R(A...)>> {
    static constexpr bool supported = true;
    static Json Encode(const std::function<R(A...)>& f, const CodecContext&) {
        // The marker only shows that a callback is set. Decode refuses it like any other value
        // that isn't null, so it can't be written back.
        return f ? Json("<callback>") : Json(nullptr);
    }
    static bool Decode(const Json& j, std::function<R(A...)>& out, const CodecContext&,
                       std::string& err) {
        if (!j.is_null()) {
            err = "a callback can only be set to null";
            return false;
        }
        out = nullptr;
        return true;
    }
};

// ---- type information --------------------------------------------------------------------

// Changes a reference from an object of a copied tree to its copy; other targets stay.
using RefRemap = std::function<Object*(Object*)>;

// A field holding shared assets (a mesh, a clip, a material ...): scene files write the assets
// once each and refer to them, so the accessors hand the assets over untyped.
struct AssetSlot {
    // Points at the object that typeid yields, which lives as long as the program, so the pointer
    // needs no owner.
    const std::type_info* kind = nullptr;  // null: the field holds no asset
    bool list = false;                     // a vector of assets rather than one
    // Appends to `out` without clearing it, in the field's order. Empty pointers are handed over
    // too, so the positions in a list are kept.
    std::function<void(const void* self, std::vector<std::shared_ptr<void>>& out)> get;
    // Replaces the whole content of the field. The pointers are cast back to the asset type
    // without a check, so the caller must pass only assets of `kind`. For a single field the first
    // entry counts, and an empty list clears it.
    std::function<void(void* self, const std::vector<std::shared_ptr<void>>& in)> set;
    // For records (materials, data tables): the asset by value, and a new one from a value.
    std::function<Json(const void* asset)> encodeValue;
    // Set together with `encodeValue`, and only for records; for other assets both are empty and
    // must not be called. Returns null and fills `err` when the value can't be decoded.
    std::function<std::shared_ptr<void>(const Json& value, std::string& err)> decodeValue;
    std::string recordName;  // the record's type name, empty for other assets
};

// Generated assets are named by the recipe that made them; these are implemented by the
// recipe book (assets/RecipeBook.cpp).
Json AssetRecipeJson(const std::type_info& kind, const void* asset);
// A null result counts as failure: the setter made by TypeBuilder::Asset then stops and passes on
// `err`, so that must be filled in.
std::shared_ptr<void> MakeAssetFromRecipe(const std::type_info& kind, const Json& recipe,
                                          std::string& err);

// One field, with its type erased. `self` must be an Object* turned into void* for scene objects,
// or the address of the record itself for records; detail::Self undoes exactly that, and a void*
// made from another pointer type could give a wrong address.
struct FieldInfo {
    std::string name;
    std::function<Json(const void* self, const CodecContext&)> get;
    // Empty for read-only fields. Returns false and fills `err` on a bad value, changing nothing.
    std::function<bool(void* self, const Json&, const CodecContext&, std::string& err)> set;
    // Test it before calling. Properties have none, even if their getter returns a reference,
    // because there is no member to change in place.
    std::function<void(void* self, const RefRemap&)> remap;  // empty unless it holds references
    AssetSlot asset;
};

// One operation, with its type erased; `self` follows the same rule as in FieldInfo. Overloads are
// separate entries with the same name.
struct MethodInfo {
    std::string name;
    size_t arity = 0;
    // Returns false with `err` filled when the number of arguments is wrong or one can't be
    // decoded, and in that case the operation hasn't run. A caller can therefore try one overload
    // after another without side effects.
    std::function<bool(void* self, const Json& args, const CodecContext&, Json& result,
                       std::string& err)>
        invoke;
};

// Holds only what its own class declares and reaches the rest through the base pointer. The base
// isn't owned and must outlive this object; the KS_REFLECT macros ensure that by keeping each
// TypeInfo in a function-local static.
class TypeInfo {
  public:
    TypeInfo(std::string name, const TypeInfo* base) : name_(std::move(name)), base_(base) {}

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const TypeInfo* Base() const { return base_; }
    [[nodiscard]] bool IsA(const TypeInfo& other) const;
    [[nodiscard]] bool IsNamed(std::string_view name) const;  // this type or a base
    // Searches this type, then its bases.
    [[nodiscard]] const FieldInfo* FindField(std::string_view name) const;
    // All operations of that name (overloads), most derived first.
    [[nodiscard]] std::vector<const MethodInfo*> FindMethods(std::string_view name) const;
    // Bases first, in declaration order.
    void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
    void ForEachMethod(const std::function<void(const MethodInfo&)>& fn) const;

    // Filled by TypeBuilder while the type's Reflect runs. The lookups hand out pointers to the
    // entries, and adding another could move them, so the lists must not change once the type is
    // in use.
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

  private:
    std::string name_;
    const TypeInfo* base_;
};

namespace detail {

// By default a field has nothing to re-link. Only a Ref and a vector of Refs are recognised below;
// a field type that holds references in another way needs its own specialisation, or its
// references keep their old targets.
template <class T>
struct Remapper {
    static constexpr bool any = false;
    static void Apply(T&, const RefRemap&) {}
};
template <class T>
struct Remapper<Ref<T>> {
    static constexpr bool any = true;
    static void Apply(Ref<T>& r, const RefRemap& map) {
        if (T* t = r.get()) {
            Object* to = map(t);
            // A target outside the copied tree comes back unchanged and the reference isn't
            // touched. If the map returns null or an object that isn't a T, the cast gives null
            // and the reference is cleared.
            if (to != t) r = dynamic_cast<T*>(to);
        }
    }
};
template <class T>
struct Remapper<std::vector<Ref<T>>> {
    static constexpr bool any = true;
    static void Apply(std::vector<Ref<T>>& v, const RefRemap& map) {
        for (auto& r : v) Remapper<Ref<T>>::Apply(r, map);
    }
};

// Tells the builder whether a field holds shared assets and how to move them in and out as
// shared_ptr<void>. The erased pointer shares ownership with the original, so an asset stays alive
// and is destroyed correctly whichever one is released last.
template <class T>
struct AssetTraits {
    static constexpr bool any = false;
};
template <class T>
struct AssetTraits<std::shared_ptr<T>> {
    static constexpr bool any = true;
    static constexpr bool list = false;
    using Asset = T;
    static void Get(const std::shared_ptr<T>& v, std::vector<std::shared_ptr<void>>& out) {
        out.push_back(v);
    }
    static void Set(std::shared_ptr<T>& v, const std::vector<std::shared_ptr<void>>& in) {
        // Covers both ways to clear the field: an empty list, and a first entry that is itself
        // null.
        v = in.empty() ? nullptr : std::static_pointer_cast<T>(in.front());
    }
};
template <class T>
struct AssetTraits<std::vector<std::shared_ptr<T>>> {
    static constexpr bool any = true;
    static constexpr bool list = true;
    using Asset = T;
    static void Get(const std::vector<std::shared_ptr<T>>& v,
                    std::vector<std::shared_ptr<void>>& out) {
        out.insert(out.end(), v.begin(), v.end());
    }
    static void Set(std::vector<std::shared_ptr<T>>& v,
                    const std::vector<std::shared_ptr<void>>& in) {
        v.clear();
        for (const auto& a : in) v.push_back(std::static_pointer_cast<T>(a));
    }
};

// True for types with a StaticType() that don't derive from Object. The condition must stay the
// same as that of the record codec further down, because asset slots use this test to decide
// whether to call that codec.
template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::enable_if_t<!std::is_base_of_v<Object, T> &&
                                    std::is_same_v<decltype(T::StaticType()), const TypeInfo&>>>
    : std::true_type {};

// `self` is erased as Object* for scene objects and as the record itself otherwise.
template <class T>
T* Self(void* p) {
    // The detour through Object* matters when Object isn't the first base of T: the T* and the
    // Object* then differ in address, and only static_cast between the two types applies the
    // offset. A direct cast from void* to T* would skip it.
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(static_cast<Object*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
const T* Self(const void* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const T*>(static_cast<const Object*>(p));
    else
        return static_cast<const T*>(p);
}

template <class Tuple, size_t... I>
bool DecodeArgs(const Json& args, Tuple& out, const CodecContext& ctx, std::string& err,
                std::index_sequence<I...>) {
    // Decodes from left to right and stops at the first failure, because `ok &&` skips the
    // remaining steps. The position in the message counts from zero: if the second of two
    // arguments is bad, it begins with "argument 1: ". The caller must already have checked that
    // `args` has enough elements.
    bool ok = true;
    ((ok = ok &&
           [&] {
               using A = std::tuple_element_t<I, Tuple>;
               if (!Codec<A>::Decode(args[I], std::get<I>(out), ctx, err)) {
                   err = "argument " + std::to_string(I) + ": " + err;
                   return false;
               }
               return true;
           }()),
     ...);
    return ok;
}

}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    // The builder only borrows the TypeInfo. The accessors capture member pointers and never the
    // builder or `info_`, so they stay valid after the builder is gone and the TypeInfo has been
    // moved.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(std::string name, F T::*member) {
        static_assert(kHasCodec<F>, "field type has no JSON codec");
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member](const void* self, const CodecContext& ctx) {
            return Codec<F>::Encode(detail::Self<T>(self)->*member, ctx);
        };
        f.set = [member](void* self, const Json& j, const CodecContext& ctx, std::string& err) {
            // Decoding starts from a fresh F and not from the current value, and the member is
            // assigned only on success. A record field written with just some of its keys
            // therefore gets the defaults of its type for the others.
            F tmp{};
            if (!Codec<F>::Decode(j, tmp, ctx, err)) return false;
            detail::Self<T>(self)->*member = std::move(tmp);
            return true;
        };
        // Decided at compile time, so `remap` stays empty for fields without references and a copy
        // can skip them.
        if constexpr (detail::Remapper<F>::any) {
            f.remap = [member](void* self, const RefRemap& map) {
                detail::Remapper<F>::Apply(detail::Self<T>(self)->*member, map);
            };
        }
        if constexpr (detail::AssetTraits<F>::any) f.asset = MakeAssetSlot(member);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field of generated assets (meshes, say) that have no value form: it reads as the
    // recipe that made them and is written by naming a recipe.
    template <class F>
    TypeBuilder& Asset(std::string name, F T::*member) {
        using Traits = detail::AssetTraits<F>;
        static_assert(Traits::any, "Asset fields hold shared assets");
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member](const void* self, const CodecContext&) {
            std::vector<std::shared_ptr<void>> assets;
            Traits::Get(detail::Self<T>(self)->*member, assets);
            Json out = Json::array();
            for (const auto& a : assets)
                out.push_back(AssetRecipeJson(typeid(typename Traits::Asset), a.get()));
            // For a single asset, Get has appended exactly one entry, even when the pointer is
            // null, so front() exists. A list field reads as an array, which may be empty.
            return Traits::list ? out : out.front();
        };
        f.set = [member](void* self, const Json& j, const CodecContext&, std::string& err) {
            // Wraps a single recipe in an array of one so that the loop below serves both kinds of
            // field. The array check can thus fail only for list fields.
            const Json one = Json::array({j});
            const Json& items = Traits::list ? j : one;
            if (!items.is_array()) {
                err = "expected an array of recipes";
                return false;
            }
            std::vector<std::shared_ptr<void>> made;
            for (const Json& item : items) {
                // Null stands for an empty pointer: it clears a single field, and in a list it
                // keeps its place so that the later assets don't shift.
                if (item.is_null()) {
                    made.emplace_back();
                    continue;
                }
                auto a = MakeAssetFromRecipe(typeid(typename Traits::Asset), item, err);
                if (!a) return false;
                made.push_back(std::move(a));
            }
            // Reached only when each recipe has produced its asset, so a failure halfway leaves
            // the old assets in the field.
            Traits::Set(detail::Self<T>(self)->*member, made);
            return true;
        };
        f.asset = MakeAssetSlot(member);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field shown read-only (run-time state that a write could corrupt).
    template <class F>
    TypeBuilder& ReadOnly(std::string name, F T::*member) {
        Field(std::move(name), member);
        // Field has just appended the entry, so back() is the right one. Only the setter is
        // removed: the field can still be re-linked after a copy, and its asset slot, if it has
        // one, still works.
        info_.fields.back().set = nullptr;
        return *this;
    }

    // A property through its getter and setter, so that a write has the setter's effects.
    template <class G, class S>
    TypeBuilder& Property(std::string name, G (T::*getter)() const, void (T::*setter)(S)) {
        using V = std::decay_t<G>;
        // Reads and writes go through the two functions and not through a member, so a property
        // gets neither `remap` nor an asset slot. V drops const and reference, which lets a getter
        // return `const std::string&` and still find the codec of std::string.
        FieldInfo f;
        f.name = std::move(name);
        f.get = [getter](const void* self, const CodecContext& ctx) {
            return Codec<V>::Encode((detail::Self<T>(self)->*getter)(), ctx);
        };
        // Null when called from the overload below, which leaves `set` empty and the property
        // read-only. This is a run-time test, so the setter code is compiled either way and the
        // getter's type needs a codec with Decode even then.
        if (setter) {
            f.set = [setter](void* self, const Json& j, const CodecContext& ctx, std::string& err) {
                std::decay_t<S> tmp{};
                if (!Codec<std::decay_t<S>>::Decode(j, tmp, ctx, err)) return false;
                (detail::Self<T>(self)->*setter)(std::move(tmp));
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class G>
    TypeBuilder& Property(std::string name, G (T::*getter)() const) {
        // The cast gives the null pointer a type from which S can be deduced; a bare nullptr would
        // not match the other overload.
        return Property(std::move(name), getter, static_cast<void (T::*)(G)>(nullptr));
    }

    template <class R, class... A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A...)) {
        // Wraps the member function in a lambda that takes the object first, so that AddMethod
        // needs a single form for const and non-const functions. An overloaded function has to be
        // cast to the wanted signature by the caller, as its name alone doesn't say which one is
        // meant.
        AddMethod<R, A...>(std::move(name), [fn](T* self, A... a) -> R {
            return (self->*fn)(std::forward<A>(a)...);
        });
        return *this;
    }
    template <class R, class... A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A...) const) {
        AddMethod<R, A...>(std::move(name), [fn](T* self, A... a) -> R {
            return (self->*fn)(std::forward<A>(a)...);
        });
        return *this;
    }

  private:
    template <class F>
    static AssetSlot MakeAssetSlot(F T::*member) {
        using Traits = detail::AssetTraits<F>;
        using A = typename Traits::Asset;
        AssetSlot slot;
        slot.kind = &typeid(A);
        slot.list = Traits::list;
        slot.get = [member](const void* self, std::vector<std::shared_ptr<void>>& out) {
            Traits::Get(detail::Self<T>(self)->*member, out);
        };
        slot.set = [member](void* self, const std::vector<std::shared_ptr<void>>& in) {
            Traits::Set(detail::Self<T>(self)->*member, in);
        };
        // Only records can be saved by value. For other assets `recordName` and the two value
        // functions stay empty, which is how users of the slot can tell them apart.
        if constexpr (detail::IsRecord<A>::value) {
            slot.recordName = A::StaticType().Name();
            // Only what differs from a new record: the rest is the record's own default.
            slot.encodeValue = [](const void* asset) {
                // Works together with decodeValue, which starts from a new record and fills in the
                // keys it finds. If a new record is {a: 1, b: 2}, the value {a: 1, b: 5} is stored
                // as {b: 5} and reads back in full. Changing a record's default therefore also
                // changes what stored values without that key mean.
                Json value = Codec<A>::Encode(*static_cast<const A*>(asset), CodecContext{});
                if constexpr (std::is_default_constructible_v<A>) {
                    const Json fresh = Codec<A>::Encode(A{}, CodecContext{});
                    // Walks the fresh record while erasing from `value`, so that the iterator
                    // stays valid.
                    for (auto it = fresh.begin(); it != fresh.end(); ++it)
                        if (value.contains(it.key()) && value[it.key()] == it.value())
                            value.erase(it.key());
                }
                return value;
            };
            slot.decodeValue = [](const Json& value, std::string& err) -> std::shared_ptr<void> {
                auto made = std::make_shared<A>();
                if (!Codec<A>::Decode(value, *made, CodecContext{}, err)) return nullptr;
                return made;
            };
        }
        return slot;
    }

    template <class R, class... A, class Call>
    void AddMethod(std::string name, Call call) {
        static_assert((kHasCodec<std::decay_t<A>> && ...), "argument type has no JSON codec");
        MethodInfo m;
        m.name = std::move(name);
        m.arity = sizeof...(A);
        m.invoke = [call](void* self, const Json& args, const CodecContext& ctx, Json& result,
                          std::string& err) {
            // There are no optional arguments: the count must match exactly, and an operation
            // without parameters still needs an empty array.
            if (!args.is_array() || args.size() != sizeof...(A)) {
                err = "expected " + std::to_string(sizeof...(A)) + " argument(s)";
                return false;
            }
            // Holds the arguments by value while the call runs, so parameters taken by reference
            // have something to refer to. What an operation writes through such a parameter is
            // dropped with the tuple; only the return value reaches the caller.
            std::tuple<std::decay_t<A>...> decoded;
            if (!detail::DecodeArgs(args, decoded, ctx, err, std::index_sequence_for<A...>{}))
                return false;
            T* obj = detail::Self<T>(self);
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... a) { call(obj, a...); }, decoded);
                // An operation without a return value reports null, so `result` is set after each
                // successful call.
                result = nullptr;
            } else {
                static_assert(kHasCodec<std::decay_t<R>>, "result type has no JSON codec");
                std::apply(
                    [&](auto&... a) {
                        using RV = std::decay_t<R>;
                        // A returned object is reported by its path, or as null; the object itself
                        // is neither copied nor owned here.
                        if constexpr (std::is_pointer_v<RV>) {
                            auto* p = call(obj, a...);
                            result = p ? Json(RefTargetPath(p)) : Json(nullptr);
                        } else {
                            result = Codec<RV>::Encode(call(obj, a...), ctx);
                        }
                    },
                    decoded);
            }
            return true;
        };
        info_.methods.push_back(std::move(m));
    }

    TypeInfo& info_;
};

// Pointers returned by operations are shown as the path of their target.
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr bool supported = true;
    static Json Encode(T* const& p, const CodecContext&) {
        return p ? Json(RefTargetPath(p)) : Json(nullptr);
    }
    // Borrows the lookup, the kind check and the error texts of the Ref codec, so a pointer
    // argument accepts the same paths as a reference field, and null too.
    static bool Decode(const Json& j, T*& out, const CodecContext& ctx, std::string& err) {
        Ref<T> r;
        if (!Codec<Ref<T>>::Decode(j, r, ctx, err)) return false;
        out = r.get();
        return true;
    }
};

// Plain records (KS_RECORD) travel as JSON objects of their fields.
template <class T>
struct Codec<T, std::enable_if_t<!std::is_base_of_v<Object, T> &&
                                 std::is_same_v<decltype(T::StaticType()), const TypeInfo&>>> {
    static constexpr bool supported = true;
    static Json Encode(const T& v, const CodecContext& ctx) {
        Json o = Json::object();
        // Read-only fields are written out as well, although Decode refuses their keys.
        T::StaticType().ForEachField(
            [&](const FieldInfo& f) { o[f.name] = f.get(static_cast<const void*>(&v), ctx); });
        return o;
    }
    static bool Decode(const Json& j, T& out, const CodecContext& ctx, std::string& err) {
        if (!j.is_object()) {
            err = "expected an object";
            return false;
        }
        // Starts from the current value, so keys missing from the JSON keep what they had. Working
        // on a copy means that an unknown key or a bad value leaves `out` unchanged, even when
        // earlier keys were accepted.
        T tmp = out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = T::StaticType().FindField(it.key());
            // Unknown and read-only fields are both errors, so a misspelt key is reported instead
            // of ignored.
            if (!f || !f->set) {
                err = "no writable field '" + it.key() + "'";
                return false;
            }
            if (!f->set(static_cast<void*>(&tmp), it.value(), ctx, err)) return false;
        }
        out = std::move(tmp);
        return true;
    }
};

// Shared data assets read and write through to the asset they point at.
template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<kHasCodec<T>>> {
    static constexpr bool supported = true;
    static Json Encode(const std::shared_ptr<T>& p, const CodecContext& ctx) {
        return p ? Codec<T>::Encode(*p, ctx) : Json(nullptr);
    }
    static bool Decode(const Json& j, std::shared_ptr<T>& out, const CodecContext& ctx,
                       std::string& err) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        // If `out` already points at an asset, that asset itself is changed, and all other holders
        // of it see the new values. If it is empty, a new asset is made first, since there is
        // nothing to decode into.
        if (!out) out = std::make_shared<T>();
        return Codec<T>::Decode(j, *out, ctx, err);
    }
};

// ---- the registry of component types ----------------------------------------------------

// Scene files name components by class; every reflected component class registers how to make
// a default one (null for abstract classes), so a file can add it by name.
using MakeComponentFn = std::unique_ptr<Component> (*)();
struct ComponentTypeEntry {
    std::string name;
    // A function and not a reference, so that registering a class during start-up doesn't need its
    // TypeInfo, or that of its base, to have been built yet.
    const TypeInfo& (*type)();
    MakeComponentFn make;
};
// Returns a value so that KS_REFLECT can call it as the initialiser of a static variable, which is
// what runs it at start-up.
bool RegisterComponentType(const char* name, const TypeInfo& (*type)(), MakeComponentFn make);
[[nodiscard]] const ComponentTypeEntry* FindComponentType(std::string_view name);
// Every registered class, in name order.
[[nodiscard]] std::vector<const ComponentTypeEntry*> ComponentTypes();

template <class T>
std::unique_ptr<Component> MakeDefaultComponent() {
    // A compile-time choice, because make_unique<T> would not compile for these classes.
    // KS_REFLECT registers this function for them too, so the registered pointer isn't null
    // itself; calling it returns null, and callers must check the result.
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
        return nullptr;
    } else {
        return std::make_unique<T>();
    }
}

template <class T>
TypeInfo BuildTypeInfo(const char* name, const TypeInfo* base) {
    // T::Reflect fills the lists through the builder, and the finished object is returned by
    // value. `name` is copied into a string, while `base` is kept as a pointer.
    TypeInfo info(name, base);
    TypeBuilder<T> builder(info);
    T::Reflect(builder);
    return info;
}

}  // namespace ks

#define KS_REFLECT_CONCAT_(a, b) a##b
#define KS_REFLECT_CONCAT(a, b) KS_REFLECT_CONCAT_(a, b)
// Used at namespace scope in one source file per class, followed by the body of Reflect in braces,
// where `t` is the builder. The TypeInfo is built on the first call of StaticType(), which asks
// for the base's first, so a base is complete before its derived class refers to it. The class
// name is the text given to the macro, and it is also the name the class is registered under.
#define KS_REFLECT(T)                                                                           \
    [[maybe_unused]] static const bool KS_REFLECT_CONCAT(ksRegistered, __LINE__) =              \
        ::ks::RegisterComponentType(#T, &T::StaticType, &::ks::MakeDefaultComponent<T>);        \
    const ::ks::TypeInfo& T::StaticType() {                                                     \
        static const ::ks::TypeInfo info = ::ks::BuildTypeInfo<T>(#T, &T::Super::StaticType()); \
        return info;                                                                            \
    }                                                                                           \
    void T::Reflect([[maybe_unused]] ::ks::TypeBuilder<T>& t)

// Like KS_REFLECT, but without registration, as records aren't components that can be added by
// name. The base is always null, so fields inherited from another record aren't found unless this
// record's Reflect lists them itself.
#define KS_REFLECT_RECORD(T)                                                    \
    const ::ks::TypeInfo& T::StaticType() {                                     \
        static const ::ks::TypeInfo info = ::ks::BuildTypeInfo<T>(#T, nullptr); \
        return info;                                                            \
    }                                                                           \
    void T::Reflect([[maybe_unused]] ::ks::TypeBuilder<T>& t)
