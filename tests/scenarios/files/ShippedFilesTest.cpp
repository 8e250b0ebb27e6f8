// Every scene and template file the game ships reads and builds whole in the game: a broken
// file fails here, and the error names the file, the object and the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/Recipes.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// Keys of the shipped files, "Assets/<path under the asset folder>".
std::vector<std::string> ShippedKeys() {
    std::vector<std::string> keys;
    const fs::path root = AssetRegistry::DefaultDirectory();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        // A file at <root>/Prefabs/Mode/Mode0.prefab becomes "Assets/Prefabs/Mode/Mode0.prefab";
        // generic_string keeps forward slashes on every platform. Files with other extensions are
        // passed over.
        if (ext == ".scene" || ext == ".prefab")
            keys.push_back("Assets/" + fs::relative(entry.path(), root).generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the templates build in the same order
    // on each run.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Joins the captured error lines into one string, so comparing it with "" both checks that there
// are none and prints them all on failure.
std::string ErrorsLogged() {
    std::string out;
    for (const auto& line : Log::Peek(LogLevel::Error)) out += line.text + "\n";
    return out;
}

TEST(ShippedFilesTest, EveryFileReadsAndBuildsInTheGameScene) {
    const std::vector<std::string> keys = ShippedKeys();
    // The scene, three modes, four candies and the two development tools at least.
    ASSERT_GE(keys.size(), 10u);
    // The count alone would not notice a missing game scene if enough templates were there.
    ASSERT_NE(std::find(keys.begin(), keys.end(), kGameSceneKey), keys.end());

    test::TestWorld tw;
    GameLaunch launch;
    LoadGameScene(tw.world(), launch);
    tw.Frames(2);
    EXPECT_EQ(ErrorsLogged(), "");
    ASSERT_NE(tw->Find("World/GameManager"), nullptr);

    auto& assets = tw->Service<AssetRegistry>();
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        std::string error;
        // A scene file is only read here; the game scene itself was already built by LoadGameScene
        // above.
        if (key.ends_with(".scene")) {
            EXPECT_NE(ReadSceneFile(assets.FileOf(key), error), nullptr) << error;
            continue;
        }
        // Built beside the game scene, so that references to the scene's objects resolve.
        const Template* t = assets.LoadNow(key, error);
        // An assert, so the first template that fails to load ends the loop and later keys are not
        // tried.
        ASSERT_NE(t, nullptr) << error;
        // Cleared for each template, so the check below sees only what this Instantiate logged and
        // one bad template does not fail the ones after it.
        Log::ClearCapture();
        GameObject* root = t->Instantiate(tw.world());
        EXPECT_NE(root, nullptr);
        EXPECT_EQ(ErrorsLogged(), "");
        // The copy is destroyed and a frame is run before the next key, so the templates do not
        // pile up in the world.
        if (root) tw->Destroy(root);
        tw.Frame();
    }
}

// One way to break a shipped file by a single text replacement. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct BrokenFile {
    const char* name;
    const char* key;
    const char* from;               // the first occurrence of this in the file's text...
    const char* to;                 // ...becomes this
    std::vector<const char*> said;  // what the error names
};

// Each replacement leaves the text valid JSON, so the refusal comes from ReadScene and not from
// the parser. A case depends on the exact wording of the shipped file: when a designer changes
// such a value, its "from" must follow.
const BrokenFile kBroken[] = {
    {"UnknownField",
     "Assets/Prefabs/Mode/Mode2.prefab",
     "\"totalTime\"",
     "\"totalTme\"",
     {"Mode2.prefab", "Mode2: GlassBridgeController", "unknown field 'totalTme'"}},
    {"UnknownComponent",
     kGameSceneKey,
     "\"type\": \"GameManager\"",
     "\"type\": \"GameManagr\"",
     {"Game.scene", "World/GameManager", "unknown component 'GameManagr'"}},
    {"WrongType",
     kGameSceneKey,
     "\"delayShowWin\": 2.0",
     "\"delayShowWin\": \"two\"",
     {"Game.scene", "World/GameManager", "delayShowWin"}},
    {"UnknownMethod",
     kGameSceneKey,
     "\"method\": \"NextMatch\"",
     "\"method\": \"NextMach\"",
     {"Game.scene", "unknown method 'NextMach'"}},
    {"DanglingReference",
     kGameSceneKey,
     "\"bgMusic\": \"World/SoundManager/BgMusic\"",
     "\"bgMusic\": \"World/SoundManager/NoMusic\"",
     {"Game.scene", "World/SoundManager", "bgMusic", "World/SoundManager/NoMusic"}},
    {"RecipeRefusesItsArguments",
     "Assets/Prefabs/CandyMode/Star.prefab",
     "\"piece\": 7",
     "\"piece\": 99",
     {"Star.prefab", "CandyPiece", "the Star candy has 8 pieces"}},
};

class BrokenShippedFileTest : public ::testing::TestWithParam<BrokenFile> {};

// Breaks the text in memory only and reads both versions under the real file's path, which lets
// the error name the file. Nothing is written to disk.
TEST_P(BrokenShippedFileTest, IsRefusedNamingTheFileTheObjectAndTheField) {
    // LoadGameScene is not called in this test, so the recipes and the world are set up here; the
    // last case expects a refusal that concerns a recipe's arguments.
    RegisterGameRecipes();
    test::TestWorld tw;
    PrepareGameWorld(tw.world());
    const BrokenFile& c = GetParam();
    const std::string file = tw->Service<AssetRegistry>().FileOf(c.key);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string changed = text.str();
    const size_t at = changed.find(c.from);
    // Without this stop, replace would throw on npos when the text is not found.
    ASSERT_NE(at, std::string::npos) << "the shipped file no longer has " << c.from;
    changed.replace(at, std::string(c.from).size(), c.to);

    std::string error;
    std::string unchangedError;
    // The unchanged text must read without error, which shows that the replacement alone causes
    // the refusal below.
    EXPECT_NE(ReadScene(Json::parse(text.str()), file, unchangedError), nullptr) << unchangedError;
    EXPECT_EQ(ReadScene(Json::parse(changed), file, error), nullptr);
    // Every fragment has to appear somewhere in the one error message, in any order.
    for (const char* said : c.said) EXPECT_NE(error.find(said), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenShippedFileTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ks
