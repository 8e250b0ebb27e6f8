// What a reflected class declares in its header: its type information and reflection hook
// (KS_COMPONENT, KS_RECORD) and the names of its enums. The definitions, the value codecs and
// the JSON they speak are in Reflection.h, which only the files that define a type's
// reflection (KS_REFLECT) or read and write values include, so that the JSON library stays out
// of the headers most of the game includes.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ks {

// Values travel as JSON; the declaration alone is enough to name it in a header.
using Json = nlohmann::json;
class TypeInfo;
struct FieldInfo;
struct MethodInfo;
template <class T>
class TypeBuilder;
class Component;

// ---- enum names --------------------------------------------------------------------------

template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

template <class E>
std::string EnumName(E value) {
    if constexpr (EnumNames<E>::defined) {
        auto i = static_cast<long long>(value);
        const auto& names = EnumNames<E>::names;
        if (i >= 0 && i < static_cast<long long>(names.size())) return names[i];
    }
    return std::to_string(static_cast<long long>(value));
}

}  // namespace ks

// Names of an enum's values, in value order from 0. Use at global scope.
#define KS_ENUM_NAMES(E, ...)                              \
    template <>                                            \
    struct ks::EnumNames<E> {                              \
        static constexpr bool defined = true;              \
        static constexpr std::array names = {__VA_ARGS__}; \
    };

// In a component class body: its type information, its copy and its reflection hook.
#define KS_COMPONENT(T, BaseT)                                \
  public:                                                     \
    using Super = BaseT;                                      \
    static const ::ks::TypeInfo& StaticType();                \
    const ::ks::TypeInfo& Type() const override {             \
        return StaticType();                                  \
    }                                                         \
    std::unique_ptr<::ks::Component> Clone() const override { \
        return ::ks::CloneComponent<T>(*this);                \
    }                                                         \
    uint8_t FrameHooks() const override {                     \
        return ::ks::FrameHooksOf<T>();                       \
    }                                                         \
    static void Reflect(::ks::TypeBuilder<T>& t);             \
                                                              \
  private:

// In a plain record (a struct of designer values): its reflection.
#define KS_RECORD(T)                           \
  public:                                      \
    static const ::ks::TypeInfo& StaticType(); \
    static void Reflect(::ks::TypeBuilder<T>& t);
