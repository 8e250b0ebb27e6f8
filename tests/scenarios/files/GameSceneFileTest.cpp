// The game scene and every template as the game loads them from their files, saved again and
// built from the saved text, compare field by field with what the files made: a save of the live
// scene keeps everything, and writes every asset and listener (nothing is left unwritten).
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/ScenePaths.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/SceneScratch.h"
#include "platform/assets/SceneWriter.h"
#include "support/SceneCompare.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Read back from the file's text, as the game would read it.
std::shared_ptr<const SceneData> ReadBack(const Json& file, const std::string& name) {
    std::string error;
    auto data = ReadScene(Json::parse(SceneFileText(file)), name, error);
    EXPECT_TRUE(data) << error;
    return data;
}

class GameSceneFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Held under construction: the trees as built, before anything wakes.
        game->BeginConstruction();
        GameLaunch launch;
        LoadGameScene(game.world(), launch);
    }

    test::TestWorld game;
};

TEST_F(GameSceneFileTest, TheWrittenGameSceneBuildsTheSameScene) {
    std::vector<GameObject*> built;
    SceneRoots(game.world(), built);
    SaveReport report;
    const Json file = WriteWholeScene(game.world(), report);
    EXPECT_EQ(static_cast<size_t>(report.objects), game->objectCount());
    EXPECT_TRUE(report.notWritten.empty()) << report.notWritten.front();

    auto data = ReadBack(file, "Game.scene");
    ASSERT_TRUE(data);
    test::TestWorld copy;
    copy->BeginConstruction();
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(BuildScene(copy.world(), *data, SceneBuildMode::kLive, roots, error)) << error;
    const auto diffs = test::CompareTrees(built, roots, report.notWritten);
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences, the first: " << diffs.front();
    EXPECT_EQ(copy->objectCount(), game->objectCount());
}

class GameTemplateFileTest : public GameSceneFileTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(GameTemplateFileTest, TheWrittenTemplateBuildsTheSameTree) {
    std::string error;
    const Template* t = game->Service<AssetRegistry>().LoadNow(GetParam(), error);
    ASSERT_NE(t, nullptr) << error;
    GameObject* made = t->Instantiate(game.world());
    ASSERT_NE(made, nullptr);
    SaveReport report;
    const Json file = WriteScene(game.world(), {made}, report);
    EXPECT_TRUE(report.notWritten.empty()) << report.notWritten.front();

    auto data = ReadBack(file, GetParam());
    ASSERT_TRUE(data);
    // Built beside the first copy, so that references to the scene land on the same objects.
    std::vector<GameObject*> roots;
    ASSERT_TRUE(BuildScene(game.world(), *data, SceneBuildMode::kLive, roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    const auto diffs = test::CompareTrees({made}, roots, report.notWritten);
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences, the first: " << diffs.front();
}

INSTANTIATE_TEST_SUITE_P(Templates, GameTemplateFileTest,
                         ::testing::Values("Assets/Prefabs/Mode/Mode0.prefab",
                                           "Assets/Prefabs/Mode/Mode1.prefab",
                                           "Assets/Prefabs/Mode/Mode2.prefab",
                                           "Assets/Prefabs/CandyMode/Circle.prefab",
                                           "Assets/Prefabs/CandyMode/Triangle.prefab",
                                           "Assets/Prefabs/CandyMode/Star.prefab",
                                           "Assets/Prefabs/CandyMode/Umbrella.prefab",
                                           "Assets/Prefabs/Dev/DevelopPanel.prefab",
                                           "Assets/Prefabs/Dev/DevelopModeToggle.prefab"),
                         [](const auto& info) {
                             std::string key = info.param;
                             key = key.substr(key.rfind('/') + 1);
                             return key.substr(0, key.find('.'));
                         });

}  // namespace
}  // namespace ks
