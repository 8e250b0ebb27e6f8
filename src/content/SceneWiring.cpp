/*
 * Passes asset and wiring requests by name to the platform's lookups and logs the reason when one
 * fails; callers get null or no connection.
 */
#include "content/SceneWiring.h"

#include <string>

#include "content/Recipes.h"
#include "platform/assets/RecipeBook.h"
#include "platform/assets/SceneBuild.h"
#include "platform/core/Component.h"
#include "platform/log/Log.h"

std::shared_ptr<void> MadeByRecipe(const std::type_info& kind, const char* name,
                                   const ks::Json& args) {
    // A function-local static, so the recipes are registered once, before the first lookup; the
    // comma expression only supplies a value to store.
    static const bool registered = (RegisterGameRecipes(), true);
    (void)registered;
    std::string err;
    std::shared_ptr<void> asset = ks::RecipeBook::Make(kind, name, args, err);
    if (!asset) ks::Log::Error("Content: " + err);
    return asset;
}

void Connect(ks::Component& source, const char* signal, ks::Component& target, const char* method,
             ks::Json args) {
    std::string err;
    if (!ks::ConnectByName(source, signal, target, method, std::move(args), err))
        ks::Log::Error("Content: " + err);
}
