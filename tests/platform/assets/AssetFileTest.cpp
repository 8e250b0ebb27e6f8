// Templates and scenes from files in the asset folder: a file is read once and built many times,
// shows a designer's edit after a reload with no rebuild, is refused like a missing key when it
// cannot be read whole, and gives way to a builder registered in code under its key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneProbe.h"
#include "platform/assets/AssetRegistry.h"
#include "platform/assets/SceneFiles.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/Reflection.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

constexpr const char* kMode0 = "Assets/Prefabs/Mode/Mode0.prefab";
constexpr const char* kScene = "Assets/Scenes/Probe.scene";

// Text of a scene file with one root object carrying a SceneProbe. Only count is given, so the
// tests can tell by its value which version of a file was read. The root name is pasted into the
// JSON unescaped and must hold no quote or backslash.
std::string Probe(const std::string& root, int count) {
    return R"({"format": "knockout-scene", "version": 1, "objects": [{"name": ")" + root +
           R"(", "components": [{"type": "SceneProbe", "fields": {"count": )" +
           std::to_string(count) + "}}]}]}";
}

class AssetFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets a folder named after itself, so tests running side by side do not touch
        // each other's files. Removing it first clears what an interrupted run left behind.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("ks_assets_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        assets().SetDirectory(dir_.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    AssetRegistry& assets() { return tw->Service<AssetRegistry>(); }
    void Write(const char* key, const std::string& text) {
        // The path comes from the registry, so the text lands exactly where a later load looks.
        // The folders are made first because ofstream does not create them, and the temporary
        // stream closes at the end of its statement, so the text is on disk before the next call.
        const std::string file = assets().FileOf(key);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << text;
    }
    const Template* Load(const char* key) {
        const Template* got = nullptr;
        // Tells a callback that answered with null, which is a refusal, from one that did not run.
        // Either would leave got null. The callback writes to these locals, so it has to run
        // within the one frame below.
        bool called = false;
        assets().LoadAsync(key, [&](const Template* t) {
            got = t;
            called = true;
        });
        tw.Frame();
        EXPECT_TRUE(called);
        return got;
    }

    std::filesystem::path dir_;
    test::TestWorld tw;
};

TEST_F(AssetFileTest, AFileIsTheTemplateOfItsKeyAndBuildsAnyNumberOfInstances) {
    // The leading "Assets/" of a key stands for the registry's folder and the rest is the path
    // inside it.
    EXPECT_EQ(assets().FileOf(kMode0), (dir_ / "Prefabs/Mode/Mode0.prefab").string());
    Write(kMode0, Probe("FromFile", 42));
    const Template* t = Load(kMode0);
    ASSERT_NE(t, nullptr);
    GameObject* a = t->Instantiate(tw.world(), Vec3(1, 0, 0), math::Identity());
    GameObject* b = t->Instantiate(tw.world());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "FromFile");
    EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
    for (GameObject* o : {a, b}) {
        auto* probe = o->GetComponent<test::SceneProbe>();
        ASSERT_NE(probe, nullptr);
        // The 42 can come only from the file: the class default of count is 3 and countAtAwake
        // starts at -1.
        EXPECT_EQ(probe->countAtAwake, 42) << "woken with the file's values in place";
        EXPECT_TRUE(o->activeInHierarchy());
    }
    EXPECT_TRUE(assets().IsLoaded(kMode0));
}

TEST_F(AssetFileTest, ABuilderInCodeStandsInForTheFileUntilItIsUnregistered) {
    EXPECT_FALSE(assets().Has(kMode0));
    Write(kMode0, Probe("FromFile", 3));
    EXPECT_TRUE(assets().Has(kMode0)) << "a key with a file is known";
    // The file stays on disk from here on, so every result below shows how the registry ranks code
    // against a file that is present.
    assets().Register(kMode0, [](World& w) { return w.CreateObject("FromCode"); });
    const Template* t = Load(kMode0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Instantiate(tw.world())->name(), "FromCode");

    assets().Unregister(kMode0);
    EXPECT_FALSE(assets().Has(kMode0));
    EXPECT_EQ(Load(kMode0), nullptr) << "an unregistered key is not served from its file either";
    // Registering again lifts the block that Unregister put on the key.
    assets().Register(kMode0, [](World& w) { return w.CreateObject("FromCodeAgain"); });
    ASSERT_NE(Load(kMode0), nullptr);
    EXPECT_EQ(Load(kMode0)->Instantiate(tw.world())->name(), "FromCodeAgain");
}

TEST_F(AssetFileTest, ADesignerEditShowsAfterAReloadWithNoRebuild) {
    // An empty scene is loaded first so that ReloadScene below has a scene to load again.
    tw->LoadScene("Probe", [](World&) {});
    Write(kMode0, Probe("FromFile", 1));
    ASSERT_NE(Load(kMode0), nullptr);
    Write(kMode0, Probe("FromFile", 2));
    // The file already says 2 here, but the template kept from the first load still builds objects
    // with 1.
    EXPECT_EQ(Load(kMode0)->Instantiate(tw.world())->GetComponent<test::SceneProbe>()->count, 1)
        << "read once until the reload";
    tw->ReloadScene();
    tw.Frame();
    EXPECT_EQ(Load(kMode0)->Instantiate(tw.world())->GetComponent<test::SceneProbe>()->count, 2);
}

TEST_F(AssetFileTest, ABadFileIsRefusedLikeAMissingKey) {
    // The misspelt "cuont" is deliberate. If it were skipped, the object would be built with count
    // at its default of 3 and the typing mistake would go unnoticed.
    Write(kMode0, R"({"format": "knockout-scene", "version": 1, "objects": [{"name": "Root",
        "components": [{"type": "SceneProbe", "fields": {"cuont": 1}}]}]})");
    EXPECT_EQ(Load(kMode0), nullptr) << "never half an object";
    EXPECT_TRUE(test::TestWorld::Logged("Assets: " + assets().FileOf(kMode0) +
                                        ": Root: SceneProbe: unknown field 'cuont'"));
    EXPECT_EQ(tw->Find("Root"), nullptr);
}

TEST_F(AssetFileTest, ATemplateFileHasOneRoot) {
    // Instantiate hands back a single object, so two roots are refused. The message names no
    // object because the rule concerns the file as a whole.
    Write(kMode0, R"({"format": "knockout-scene", "version": 1,
                      "objects": [{"name": "A"}, {"name": "B"}]})");
    EXPECT_EQ(Load(kMode0), nullptr);
    EXPECT_TRUE(test::TestWorld::Logged("Assets: " + assets().FileOf(kMode0) +
                                        ": a template file has exactly one root object"));
}

TEST_F(AssetFileTest, TheSceneFromItsFileIsReadAgainOnReload) {
    Write(kScene, Probe("Stage", 5));
    std::string error;
    ASSERT_TRUE(LoadSceneFile(tw.world(), kScene, error)) << error;
    EXPECT_EQ(tw->Find("Stage")->GetComponent<test::SceneProbe>()->countAtAwake, 5);
    Write(kScene, Probe("Stage", 6));
    // LoadSceneFile also makes the file the scene to reload, so this call reads the new text
    // without being given the key again.
    tw->ReloadScene();
    tw.Frame();
    ASSERT_NE(tw->Find("Stage"), nullptr);
    EXPECT_EQ(tw->Find("Stage")->GetComponent<test::SceneProbe>()->count, 6);
    // One object means the old Stage is gone and does not stand beside the new one.
    EXPECT_EQ(tw->objectCount(), 1u);
}

TEST_F(AssetFileTest, TheSaveOpWritesTheSceneAPartOrATemplate) {
    Write(kMode0, Probe("FromFile", 9));
    // The value must differ from the class default of 3, since defaults are left out of a saved
    // file and the check of "count" below would find nothing.
    tw.Make("Stage")->AddComponent<test::SceneProbe>()->count = 4;
    // Runs the "save" operation directly. It returns whether it succeeded and fills answer or
    // error; a missing operation counts as a failure instead of being called through null.
    auto save = [&](Json request, Json& answer, std::string& error) {
        const auto* op = tw->Service<ProtocolOps>().Find("save");
        EXPECT_NE(op, nullptr);
        return op && (*op)(request, answer, error);
    };
    const std::string out = (dir_ / "saved.scene").string();
    Json answer;
    std::string error;
    // "path" picks one object's tree, "key" picks a template, and with neither the whole scene is
    // written.
    ASSERT_TRUE(save({{"op", "save"}, {"file", out}, {"path", "Stage"}}, answer, error)) << error;
    EXPECT_EQ(answer["objects"], 1);
    std::ifstream in(out);
    const Json saved = Json::parse(in);
    EXPECT_EQ(saved["objects"][0]["components"][0]["fields"]["count"], 4);

    ASSERT_TRUE(save({{"file", out}, {"key", kMode0}}, answer, error)) << error;
    EXPECT_EQ(tw->Find("FromFile"), nullptr) << "a template is written without waking it";
    ASSERT_TRUE(save({{"file", out}}, answer, error)) << error;
    // Still one object: only Stage is in the scene, so saving the template left nothing behind in
    // it.
    EXPECT_EQ(answer["objects"], 1);

    EXPECT_FALSE(save({{"path", "Stage"}}, answer, error));
    EXPECT_EQ(error, "save needs \"file\"");
    EXPECT_FALSE(save({{"file", out}, {"path", "Nowhere"}}, answer, error));
    EXPECT_EQ(error, "the path 'Nowhere' names 0 objects, not one");
    EXPECT_FALSE(save({{"file", out}, {"key", "Assets/Prefabs/None.prefab"}}, answer, error));
    EXPECT_EQ(error, "no template under the key 'Assets/Prefabs/None.prefab'");
}

}  // namespace
}  // namespace ks
