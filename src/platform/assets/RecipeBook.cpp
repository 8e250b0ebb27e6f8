/*
 * Keeps one process-wide table, keyed by C++ type, of functions that generate assets from JSON
 * arguments, and turns saved recipe names back into assets. TheBook() holds that shared table and
 * fills it with the built-in recipes on first access. Make finds a recipe, hands back a living
 * asset made from the same arguments or runs the recipe, then notes the result by address.
 * AssetRecipeJson reads that note to write an asset out, and MakeAssetFromRecipe feeds the same
 * JSON back to Make. The tables refer to assets weakly, so callers own them.
 */
#include "platform/assets/RecipeBook.h"

#include <map>
#include <unordered_map>

#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shapes.h"

namespace ks {

namespace {

// An entry appears on the first DeclareKind or Register for its type, in either order; until
// DeclareKind runs, the name is empty and recipeOnly is false.
struct Kind {
    std::string name;
    bool recipeOnly = false;
    // The transparent comparator lets find take a string_view without building a string for each
    // lookup.
    std::map<std::string, std::function<std::shared_ptr<void>(const Json&, std::string&)>,
             std::less<>>
        recipes;
};

// The weak pointer is the liveness test for an entry keyed by address: an address alone could
// belong to a different object once the asset has died.
struct Made {
    std::weak_ptr<void> asset;
    RecipeBook::Origin origin;
};

struct Book {
    bool seeded = false;
    std::unordered_map<std::type_index, Kind> kinds;
    // By address: the origin of every asset made or named while it lives.
    std::unordered_map<const void*, Made> origins;
    // By recipe, kind and arguments: the asset they made, shared while it lives.
    std::unordered_map<std::string, std::weak_ptr<void>> made;
};

// The platform's recipes are in the book from its first use, whoever uses it first.
Book& TheBook() {
    static Book book;
    static bool seeding = false;
    // RegisterPlatformRecipes comes back into this function through DeclareKind and Register. The
    // seeding flag lets those inner calls go straight to the book; without it they would start
    // seeding again and recurse without end.
    if (!book.seeded && !seeding) {
        seeding = true;
        RegisterPlatformRecipes();
        book.seeded = true;
    }
    return book;
}

// Box with a size of [1,2,1] gives the type's name, "Box" and {"size":[1,2,1]} on three lines.
// Missing arguments end the key in "null" and an empty object ends it in "{}", so those two are
// shared separately although both build the default box.
std::string MadeKey(const std::type_info& kind, std::string_view name, const Json& args) {
    return std::string(kind.name()) + '\n' + std::string(name) + '\n' + args.dump();
}

// Assets go while the book still holds their addresses; an entry whose asset is gone is stale.
void ForgetExpired() {
    // Both tables are swept from end to end, so the cost grows with the number of entries. Make
    // pays it only after a recipe has made something new, not when it returns a shared asset.
    Book& book = TheBook();
    std::erase_if(book.origins, [](const auto& e) { return e.second.asset.expired(); });
    std::erase_if(book.made, [](const auto& e) { return e.second.expired(); });
}

// ---- argument readers for the platform's recipes -------------------------------------------

template <class V>
bool Arg(const Json& args, const char* name, V& value, std::string& err) {
    // Null arguments take this exit too, so a recipe called without any keeps the values its
    // locals started with.
    if (!args.is_object() || !args.contains(name)) return true;  // the recipe's default stays
    std::string why;
    if (Codec<V>::Decode(args.at(name), value, CodecContext{}, why)) return true;
    err = std::string("argument '") + name + "': " + why;
    return false;
}

// Called before Arg in the recipes below, because Arg looks only for the names it is given: a
// misspelt {"sise": 2} would pass it unnoticed, while here it fails with "unknown argument
// 'sise'". Null counts as no arguments; an array, string or number is refused.
bool OnlyArgs(const Json& args, std::initializer_list<const char*> names, std::string& err) {
    if (args.is_null()) return true;
    if (!args.is_object()) {
        err = "arguments must be an object";
        return false;
    }
    for (auto it = args.begin(); it != args.end(); ++it) {
        bool known = false;
        for (const char* n : names) known = known || it.key() == n;
        if (!known) {
            err = "unknown argument '" + it.key() + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

void RecipeBook::DeclareKind(const std::type_info& kind, std::string name, bool recipeOnly) {
    // Only the name and the flag are written, so recipes registered for the type earlier stay.
    Kind& k = TheBook().kinds[std::type_index(kind)];
    k.name = std::move(name);
    k.recipeOnly = recipeOnly;
}

std::string RecipeBook::KindName(const std::type_info& kind) {
    auto& kinds = TheBook().kinds;
    auto it = kinds.find(std::type_index(kind));
    // Empty for a type that is not in the book, and also for one that has recipes but was not
    // declared.
    return it == kinds.end() ? std::string() : it->second.name;
}

bool RecipeBook::IsRecipeOnly(const std::type_info& kind) {
    auto& kinds = TheBook().kinds;
    auto it = kinds.find(std::type_index(kind));
    return it != kinds.end() && it->second.recipeOnly;
}

void RecipeBook::Register(const std::type_info& kind, std::string name, AnyRecipe recipe) {
    TheBook().kinds[std::type_index(kind)].recipes.insert_or_assign(std::move(name),
                                                                    std::move(recipe));
}

bool RecipeBook::Has(const std::type_info& kind, std::string_view name) {
    auto& kinds = TheBook().kinds;
    auto it = kinds.find(std::type_index(kind));
    return it != kinds.end() && it->second.recipes.find(name) != it->second.recipes.end();
}

std::shared_ptr<void> RecipeBook::Make(const std::type_info& kind, std::string_view name,
                                       const Json& args, std::string& err) {
    Book& book = TheBook();
    auto k = book.kinds.find(std::type_index(kind));
    // An unknown type and an unknown name fail alike. With a declared kind the message reads "no
    // Mesh recipe named 'Cone'"; for a type not in the book, "asset" stands in for the kind.
    if (k == book.kinds.end() || k->second.recipes.find(name) == k->second.recipes.end()) {
        const std::string kindName = k == book.kinds.end() ? "asset" : k->second.name;
        err = "no " + kindName + " recipe named '" + std::string(name) + "'";
        return nullptr;
    }
    const std::string key = MadeKey(kind, name, args);
    // lock() tests and takes ownership in one step, so the asset cannot expire between the check
    // and the return. An expired entry falls through and is made afresh.
    if (auto it = book.made.find(key); it != book.made.end())
        if (auto alive = it->second.lock()) return alive;
    std::shared_ptr<void> asset = k->second.recipes.find(name)->second(args, err);
    if (!asset) {
        // A recipe may return null without a reason, so one is supplied. The prefix then names the
        // recipe in either case, as in "recipe 'Box': unknown argument 'sise'".
        if (err.empty()) err = "the recipe '" + std::string(name) + "' made nothing";
        err = "recipe '" + std::string(name) + "': " + err;
        return nullptr;
    }
    // The new asset is already held by the local pointer, so the sweep can drop dead entries
    // before this one is written to both tables.
    ForgetExpired();
    book.made[key] = asset;
    Remember(kind, asset, std::string(name), args);
    return asset;
}

void RecipeBook::Remember(const std::type_info& kind, const std::shared_ptr<void>& asset,
                          std::string name, Json args) {
    if (!asset) return;
    // An address already in the table is overwritten, so the latest call decides an asset's
    // origin, and a new asset at a reused address does not inherit the old one's.
    Made& m = TheBook().origins[asset.get()];
    m.asset = asset;
    m.origin = Origin{KindName(kind), std::move(name), std::move(args)};
}

// The pointer leads into the book's own entry. It survives other insertions, since unordered_map
// does not move its elements, but not the sweep that follows the asset's death, and a later
// Remember for the same address changes what it shows. Copy the origin to keep it.
const RecipeBook::Origin* RecipeBook::OriginOf(const void* asset) {
    auto& origins = TheBook().origins;
    auto it = origins.find(asset);
    if (it == origins.end() || it->second.asset.expired()) return nullptr;
    return &it->second.origin;
}

// ---- what the reflection asks of the book ---------------------------------------------------

Json AssetRecipeJson(const std::type_info& kind, const void* asset) {
    if (!asset) return nullptr;
    const RecipeBook::Origin* origin = RecipeBook::OriginOf(asset);
    // This is a plain string rather than an object, so MakeAssetFromRecipe refuses it if it is
    // read back.
    if (!origin) return "<made in code: " + RecipeBook::KindName(kind) + ">";
    Json j = {{"recipe", origin->recipe}};
    if (!origin->args.is_null()) j["args"] = origin->args;
    return j;
}

std::shared_ptr<void> MakeAssetFromRecipe(const std::type_info& kind, const Json& recipe,
                                          std::string& err) {
    if (!recipe.is_object() || !recipe.contains("recipe") || !recipe["recipe"].is_string()) {
        err = "expected {\"recipe\": name, \"args\": {...}}";
        return nullptr;
    }
    // Missing arguments become null, matching AssetRecipeJson, which leaves null ones out. A saved
    // recipe therefore gives the same key in Make and finds the asset again while it lives.
    static const Json noArgs;
    const Json& args = recipe.contains("args") ? recipe["args"] : noArgs;
    return RecipeBook::Make(kind, recipe["recipe"].get<std::string>(), args, err);
}

// ---- the platform's recipes ------------------------------------------------------------------

void RegisterPlatformRecipes() {
    // The flag is what IsRecipeOnly reports: true for the first three kinds, false for Material,
    // whose data may also be written by value.
    RecipeBook::DeclareKind<Mesh>("Mesh", true);
    RecipeBook::DeclareKind<AudioClip>("AudioClip", true);
    RecipeBook::DeclareKind<AnimatorController>("AnimatorController", true);
    RecipeBook::DeclareKind<Material>("Material", false);

    using MeshRecipe = RecipeBook::Recipe<Mesh>;
    // The mesh recipes share one pattern: defaults in locals, OnlyArgs, one Arg for each name,
    // then the Shapes call. The || chain stops at the first failure, so err describes that one.
    // The empty pointer is typed because all returns of a lambda without a declared return type
    // must deduce the same type, which a bare nullptr would not.
    RecipeBook::Register<Mesh>("Box", MeshRecipe([](const Json& a, std::string& err) {
                                   Vec3 size(1);
                                   if (!OnlyArgs(a, {"size"}, err) || !Arg(a, "size", size, err))
                                       return std::shared_ptr<Mesh>();
                                   return Shapes::Box(size);
                               }));
    RecipeBook::Register<Mesh>(
        "Capsule", MeshRecipe([](const Json& a, std::string& err) {
            // With {"height": 3} only the height changes, and the call becomes Capsule(0.5, 3, 16,
            // 8).
            float radius = 0.5f, height = 2;
            int segments = 16, rings = 8;
            if (!OnlyArgs(a, {"radius", "height", "segments", "rings"}, err) ||
                !Arg(a, "radius", radius, err) || !Arg(a, "height", height, err) ||
                !Arg(a, "segments", segments, err) || !Arg(a, "rings", rings, err))
                return std::shared_ptr<Mesh>();
            return Shapes::Capsule(radius, height, segments, rings);
        }));
    RecipeBook::Register<Mesh>("Sphere", MeshRecipe([](const Json& a, std::string& err) {
                                   float radius = 0.5f;
                                   int segments = 16, rings = 12;
                                   if (!OnlyArgs(a, {"radius", "segments", "rings"}, err) ||
                                       !Arg(a, "radius", radius, err) ||
                                       !Arg(a, "segments", segments, err) ||
                                       !Arg(a, "rings", rings, err))
                                       return std::shared_ptr<Mesh>();
                                   return Shapes::Sphere(radius, segments, rings);
                               }));
    RecipeBook::Register<Mesh>("Cylinder", MeshRecipe([](const Json& a, std::string& err) {
                                   float radius = 0.5f, height = 2;
                                   int segments = 16;
                                   if (!OnlyArgs(a, {"radius", "height", "segments"}, err) ||
                                       !Arg(a, "radius", radius, err) ||
                                       !Arg(a, "height", height, err) ||
                                       !Arg(a, "segments", segments, err))
                                       return std::shared_ptr<Mesh>();
                                   return Shapes::Cylinder(radius, height, segments);
                               }));
    RecipeBook::Register<Mesh>("Plane", MeshRecipe([](const Json& a, std::string& err) {
                                   Vec2 size(10);
                                   int subdivisions = 1;
                                   // A new argument needs its name in this list as well as an Arg
                                   // call, or OnlyArgs refuses it.
                                   if (!OnlyArgs(a, {"size", "subdivisions"}, err) ||
                                       !Arg(a, "size", size, err) ||
                                       !Arg(a, "subdivisions", subdivisions, err))
                                       return std::shared_ptr<Mesh>();
                                   return Shapes::Plane(size, subdivisions);
                               }));
    RecipeBook::Register<Mesh>("Quad", MeshRecipe([](const Json& a, std::string& err) {
                                   Vec2 size(1);
                                   if (!OnlyArgs(a, {"size"}, err) || !Arg(a, "size", size, err))
                                       return std::shared_ptr<Mesh>();
                                   return Shapes::Quad(size);
                               }));
}

}  // namespace ks
