// A designer's edit of a shipped file, in a copy of the asset folder: the game shows it with no
// rebuild, at the first load, after the development reload (key Q), and in the program run with
// --assets on that folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "gameflow/OneTwoThreeController.h"
#include "modes/bridge/GlassBridgeController.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "support/KnockoutBinary.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

// Runs each test on its own copy of the asset folder, so no edit touches the shipped files. SetUp
// makes the copy the registry's default directory, Edit changes text in it, and LoadGameScene,
// FromTemplate or a separate run of the program reads the result. TearDown restores the old
// default and deletes the copy. An edit shows only if it comes before the load that reads it, or
// is followed by the reload on key Q.
class DesignerEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Read before the default changes: it is the source of the copy and also what TearDown
        // puts back.
        shipped_ = AssetRegistry::DefaultDirectory();
        // The running test's name is part of the folder name, for example
        // ks_edit_KeyQReadsTheFilesAgain, so two tests of this fixture never share a copy.
        dir_ = fs::path(::testing::TempDir()) /
               ("ks_edit_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that died before TearDown leaves its folder behind, and fs::copy without an
        // overwrite option fails on files that already exist.
        fs::remove_all(dir_);
        fs::copy(shipped_, dir_, fs::copy_options::recursive);
        AssetRegistry::SetDefaultDirectory(dir_.string());
    }
    void TearDown() override {
        // The default is static and outlives the fixture; left alone, it would name a deleted
        // folder for the next test in this process.
        AssetRegistry::SetDefaultDirectory(shipped_);
        fs::remove_all(dir_);
    }

    // Changes the first `from` in the copied file at `path` (under the asset folder) to `to`.
    void Edit(const char* path, const std::string& from, const std::string& to) {
        const fs::path file = dir_ / path;
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string s = text.str();
        const size_t at = s.find(from);
        // A failed assert returns from Edit alone: the file stays as it was, the failure is
        // recorded, and the test body carries on.
        ASSERT_NE(at, std::string::npos) << path << " has no " << from;
        s.replace(at, from.size(), to);
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before anything loads it.
        std::ofstream(file, std::ios::trunc) << s;
    }

    // Makes a new instance on every call and looks for T on its root only. Null means the load
    // failed, nothing was instantiated or the root has no T, so callers assert on the result
    // before using it.
    template <class T>
    T* FromTemplate(const char* key) {
        std::string error;
        const Template* t = tw->Service<AssetRegistry>().LoadNow(key, error);
        EXPECT_NE(t, nullptr) << error;
        GameObject* o = t ? t->Instantiate(tw.world()) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }

    std::string shipped_;
    fs::path dir_;
    test::TestWorld tw;
    GameLaunch launch;
};

TEST_F(DesignerEditTest, AnEditedValueShowsInTheGameWithNoRebuild) {
    Edit("Scenes/Game.scene", "\"delayShowWin\": 2.0", "\"delayShowWin\": 3.5");
    Edit("Prefabs/Mode/Mode2.prefab", "\"totalTime\": 30", "\"totalTime\": 12");
    LoadGameScene(tw.world(), launch);
    tw.Frames(2);
    ASSERT_NE(GameManager::Instance.get(), nullptr);
    EXPECT_FLOAT_EQ(GameManager::Instance->delayShowWin, 3.5f);
    auto* bridge = FromTemplate<GlassBridgeController>("Assets/Prefabs/Mode/Mode2.prefab");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->totalTime, 12);
}

TEST_F(DesignerEditTest, KeyQReadsTheFilesAgain) {
    launch.dev = true;  // the development keys
    LoadGameScene(tw.world(), launch);
    tw.Frames(2);
    ASSERT_NE(GameManager::Instance.get(), nullptr);
    EXPECT_FLOAT_EQ(GameManager::Instance->delayShowWin, 2.0f);
    // Loading Mode0 before the edit means the later check covers a template the registry has
    // already read once, not just a first load.
    auto* pose = FromTemplate<OneTwoThreeController>("Assets/Prefabs/Mode/Mode0.prefab");
    ASSERT_NE(pose, nullptr);
    EXPECT_FLOAT_EQ(pose->fieldOfView, 45.0f);

    Edit("Scenes/Game.scene", "\"delayShowWin\": 2.0", "\"delayShowWin\": 4.0");
    Edit("Prefabs/Mode/Mode0.prefab", "\"fieldOfView\": 45.0", "\"fieldOfView\": 50.0");
    EXPECT_FLOAT_EQ(GameManager::Instance->delayShowWin, 2.0f) << "nothing changes by itself";
    auto& input = tw->Service<Input>();
    input.SetKey(Key::Q, true);
    tw.Frame();
    input.SetKey(Key::Q, false);
    tw.Frames(3);
    ASSERT_NE(GameManager::Instance.get(), nullptr);
    EXPECT_FLOAT_EQ(GameManager::Instance->delayShowWin, 4.0f);
    // The value is checked on a fresh instance; the one made before the reload is not looked at
    // again.
    pose = FromTemplate<OneTwoThreeController>("Assets/Prefabs/Mode/Mode0.prefab");
    ASSERT_NE(pose, nullptr);
    EXPECT_FLOAT_EQ(pose->fieldOfView, 50.0f);
}

TEST_F(DesignerEditTest, TheProgramRunsOnTheFolderThatAssetsNames) {
    if (test::KnockoutBinary::Path().empty() || !fs::exists(test::KnockoutBinary::Path()))
        GTEST_SKIP() << "knockout is not built";
    Edit("Scenes/Game.scene", "\"delayShowWin\": 2.0", "\"delayShowWin\": 6.0");
    // One command per line; the quit at the end lets the program finish, so that Run can return
    // its exit code.
    const std::string get = R"({"op":"get","path":"World/GameManager","field":"delayShowWin"})"
                            "\n"
                            R"({"op":"quit"})"
                            "\n";
    const test::ProgramRun edited =
        test::KnockoutBinary::Run("--headless --control --assets '" + dir_.string() + "'", get);
    EXPECT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_NE(edited.out.find(R"({"ok":true,"value":6.0})"), std::string::npos) << edited.out;
    // The same commands without --assets still answer 2.0, although this process has its default
    // set to the copy: the 6.0 above came from the option.
    const test::ProgramRun shipped = test::KnockoutBinary::Run("--headless --control", get);
    EXPECT_NE(shipped.out.find(R"({"ok":true,"value":2.0})"), std::string::npos) << shipped.out;

    // This folder exists but has no Scenes/Game.scene under it, so the program must stop with an
    // error and not fall back to the shipped files.
    const test::ProgramRun none =
        test::KnockoutBinary::Run("--headless --assets '" + (dir_ / "Prefabs").string() + "'");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no game scene at"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace ks
