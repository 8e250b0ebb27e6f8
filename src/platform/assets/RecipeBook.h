// RecipeBook: the named recipes of generated assets (meshes, synthesized clips, animator
// controllers, particle and material settings made in code). Scene files name a recipe and its
// arguments instead of holding the generated data, and an asset made by a recipe remembers it,
// so a saved scene names it again. The book is process-wide, like the type registry: recipes are
// code: the platform's own are in the book from its first use (RegisterPlatformRecipes), the
// game's are registered at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Reflection.h"

namespace ks {

class RecipeBook {
  public:
    template <class T>
    using Recipe = std::function<std::shared_ptr<T>(const Json& args, std::string& err)>;

    // What made an asset: its recipe and the arguments it was given.
    struct Origin {
        std::string kind;
        std::string recipe;
        Json args;
    };

    // The name files use for a kind of asset ("Mesh"); records are known by their type's name.
    template <class T>
    static void DeclareKind(std::string name, bool recipeOnly) {
        DeclareKind(typeid(T), std::move(name), recipeOnly);
    }
    static void DeclareKind(const std::type_info& kind, std::string name, bool recipeOnly);
    [[nodiscard]] static std::string KindName(const std::type_info& kind);
    // Kinds whose data is generated: never written by value, only named by recipe.
    [[nodiscard]] static bool IsRecipeOnly(const std::type_info& kind);

    // Registering a name again replaces the earlier recipe.
    template <class T>
    static void Register(std::string name, Recipe<T> recipe) {
        Register(typeid(T), std::move(name),
                 [recipe = std::move(recipe)](const Json& args, std::string& err)
                     -> std::shared_ptr<void> { return recipe(args, err); });
    }
    [[nodiscard]] static bool Has(const std::type_info& kind, std::string_view name);

    // The asset of that recipe and arguments: the one made before while it lives (assets are
    // shared, as code shares them), else a new one. Null with `err` for an unknown recipe or
    // arguments it refuses.
    template <class T>
    static std::shared_ptr<T> Make(std::string_view name, const Json& args, std::string& err) {
        return std::static_pointer_cast<T>(Make(typeid(T), name, args, err));
    }
    static std::shared_ptr<void> Make(const std::type_info& kind, std::string_view name,
                                      const Json& args, std::string& err);

    // Records that code made `asset` as the recipe `name` with `args` would.
    template <class T>
    static void Remember(const std::shared_ptr<T>& asset, std::string name, Json args) {
        Remember(typeid(T), std::shared_ptr<void>(asset), std::move(name), std::move(args));
    }
    static void Remember(const std::type_info& kind, const std::shared_ptr<void>& asset,
                         std::string name, Json args);
    // The recipe that made a live asset, or null.
    [[nodiscard]] static const Origin* OriginOf(const void* asset);

  private:
    using AnyRecipe = std::function<std::shared_ptr<void>(const Json& args, std::string& err)>;
    static void Register(const std::type_info& kind, std::string name, AnyRecipe recipe);
};

// The engine's own recipes: the primitive meshes of Shapes, and the asset kinds it knows.
// Registering them again changes nothing.
void RegisterPlatformRecipes();

}  // namespace ks
