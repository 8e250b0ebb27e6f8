// Scene files: a live tree written and built again is the same tree; values, references,
// shared assets and connections survive; bad files are refused whole with the file, the
// object's path and the field in the message.
#include <gtest/gtest.h>

#include <fstream>

#include "SceneProbe.h"
#include "platform/assets/SceneBuild.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/SceneWriter.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shapes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "support/SceneCompare.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

using test::SceneProbe;

// Written, printed, parsed, read and built into `into` (brought to life).
std::vector<GameObject*> Reload(World& from, const std::vector<GameObject*>& roots, World& into,
                                SaveReport& report, Json* written = nullptr) {
    // The tree goes through printed text and back, so a value that is lost in printing or parsing
    // shows up in the caller's comparison as well.
    const Json file = WriteScene(from, roots, report);
    const Json reread = Json::parse(SceneFileText(file));
    if (written) *written = reread;
    std::string error;
    auto data = ReadScene(reread, "probe.scene", error);
    // EXPECT is used because gtest's ASSERT cannot return from a function that has a result. After
    // a failed read the list stays empty, and callers check its size before indexing it.
    EXPECT_TRUE(data) << error;
    std::vector<GameObject*> built;
    if (data) {
        EXPECT_TRUE(BuildScene(into, *data, SceneBuildMode::kLive, built, error)) << error;
    }
    return built;
}

class SceneFileTest : public ::testing::Test {
  protected:
    // Rig / Slot, Slot (second: turned, scaled, hidden, with probe B), Body (mesh, material,
    // probe A pointing at everything).
    GameObject* BuildRig() {
        GameObject* rig = source.Make("Rig");
        rig->SetTag("Finish");
        rig->SetLayer(5);
        // Two children share the name Slot on purpose: the path "Rig/Slot" fits both, so a
        // reference to the second one survives only if the file tells them apart.
        GameObject* first = source.Make("Slot", rig);
        first->transform().SetLocalPosition({1, 2, 3});
        GameObject* second = source.Make("Slot", rig);
        second->transform().SetLocalEulerAngles({0, 90, 0});
        second->transform().SetLocalScale(Vec3(2));
        auto* b = second->AddComponent<SceneProbe>();
        second->SetActive(false);
        GameObject* body = source.Make("Body", rig);
        // The box is used three times (the filter, mesh and meshes[2]) and the red material twice.
        // The tests later check that the rebuilt tree shares them in the same places.
        auto box = Shapes::Box({1, 2, 3});
        auto red = std::make_shared<Material>("Red", Color{1, 0, 0, 1});
        body->AddComponent<MeshFilter>()->SetMesh(box);
        body->AddComponent<MeshRenderer>()->sharedMaterial = red;
        auto* a = body->AddComponent<SceneProbe>();
        // The values from here on differ from the class defaults, for example 7 against 3 for
        // count and 0.25 against 1.5 for speed. A field left at its default is not written, so it
        // would not test the file at all.
        a->count = 7;
        a->speed = 0.25f;
        a->label = "hello";
        a->offset = {1, 0, -2};
        a->tint = {0.5f, 0.25f, 1, 1};
        a->mood = test::ProbeMood::Angry;
        a->table = {1, 2, 3};
        a->target = &second->transform();
        a->peer = b;
        // The null in the middle must keep its place. If it were dropped, rig would move from
        // index 2 to index 1.
        a->others = {first, nullptr, rig};
        a->material = red;
        a->mesh = box;
        a->meshes = {Shapes::Sphere(0.5f, 8, 6), nullptr, box};
        return rig;
    }

    test::TestWorld source;
    test::TestWorld target;
};

TEST_F(SceneFileTest, AWrittenTreeBuildsTheSameTreeWithSharedAssetsAndReferencesInside) {
    GameObject* rig = BuildRig();
    SaveReport report;
    Json file;
    auto built = Reload(source.world(), {rig}, target.world(), report, &file);
    ASSERT_EQ(built.size(), 1u);
    // gtest evaluates the streamed part only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.notWritten.empty()) << report.notWritten.front();
    // Rig, the two Slots and Body.
    EXPECT_EQ(report.objects, 4);
    const auto diffs = test::CompareTrees({rig}, built);
    EXPECT_TRUE(diffs.empty()) << diffs.front();

    GameObject* body = target->Find("Rig/Body");
    ASSERT_NE(body, nullptr);
    auto* a = body->GetComponent<SceneProbe>();
    ASSERT_NE(a, nullptr);
    // One asset in the file for each shared one in the tree.
    EXPECT_EQ(a->mesh, body->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_EQ(a->meshes[2], a->mesh);
    EXPECT_EQ(a->meshes[1], nullptr);
    EXPECT_EQ(a->material, body->GetComponent<MeshRenderer>()->sharedMaterial);
    // The mesh is made again from its recipe and arguments, so it is compared with a fresh box of
    // the same size.
    EXPECT_EQ(a->mesh->vertexCount(), Shapes::Box({1, 2, 3})->vertexCount());
    // Box, sphere and red material: three entries, although the tree refers to them six times.
    EXPECT_EQ(file["assets"].size(), 3u) << file["assets"].dump();
    // References land in the built tree: the second of the two slots, and its probe.
    GameObject* second = &built[0]->ChildAt(1);
    // The slot is taken by child index, since a search for "Rig/Slot" could not say which of the
    // two it found.
    EXPECT_EQ(a->target.get(), &second->transform());
    EXPECT_EQ(a->peer.get(), second->GetComponent<SceneProbe>());
    EXPECT_EQ(a->others[0].get(), &built[0]->ChildAt(0));
    EXPECT_EQ(a->others[2].get(), built[0]);
    // Awake ran once the values were in.
    EXPECT_EQ(a->countAtAwake, 7);
}

TEST_F(SceneFileTest, FieldsAtTheirClassDefaultAreLeftOut) {
    GameObject* rig = BuildRig();
    SaveReport report;
    const Json file = WriteScene(source.world(), {rig}, report);
    const Json& slot = file["objects"][0]["children"][1];
    ASSERT_EQ(slot["name"], "Slot");
    // This probe was left untouched, so even the empty "fields" object is omitted. That the slot
    // itself is turned, scaled and hidden belongs to the object, not to the component.
    EXPECT_FALSE(slot["components"][0].contains("fields")) << slot.dump();
    const Json& body = file["objects"][0]["children"][2];
    // Index 2 is the probe, after the mesh filter and the mesh renderer. Components are written in
    // the order they were added, and the transform is not among them.
    EXPECT_EQ(body["components"][2]["fields"]["label"], "hello");
    EXPECT_FALSE(body["components"][2]["fields"].contains("enabled"));
    // The first slot was only moved, so its unchanged rotation is left out as well.
    EXPECT_EQ(file["objects"][0]["children"][0].count("rotation"), 0u);
    // A material is written by value under a key made of its kind and a number, while a mesh is
    // written as a recipe.
    EXPECT_EQ(file["assets"]["Material1"]["value"],
              Json({{"name", "Red"}, {"color", {1, 0, 0, 1}}}));
}

TEST_F(SceneFileTest, AssetsMadeInCodeWithoutARecipeAreReportedNotWritten) {
    GameObject* o = source.Make("Odd");
    // A Mesh built directly carries no recipe, unlike one from Shapes::Box, so the file has no way
    // to describe it.
    o->AddComponent<MeshFilter>()->SetMesh(std::make_shared<Mesh>("Hand made"));
    SaveReport report;
    const Json file = WriteScene(source.world(), {o}, report);
    ASSERT_EQ(report.notWritten.size(), 1u);
    EXPECT_EQ(report.notWritten[0],
              "Odd: MeshFilter.sharedMesh: a Mesh made in code that no recipe names");
    // The field is left out rather than written half, and the component itself still appears in
    // the file.
    EXPECT_FALSE(file["objects"][0]["components"][0].contains("fields"));
}

// Covers the forms a connection can take: a method looked up on the target object, one looked up
// on a named component with a fixed argument, and one that receives the signal's own value.
constexpr const char* kConnected = R"({
  "format": "knockout-scene", "version": 1,
  "objects": [{"name": "Panel", "children": [
    {"name": "Go", "components": [{"type": "Button"}]},
    {"name": "Sound", "components": [{"type": "Toggle"}]},
    {"name": "Counter", "components": [{"type": "SceneProbe"}]}]}],
  "connections": [
    {"from": "Panel/Go", "signal": "onClick", "to": "Panel/Counter", "method": "Hit"},
    {"from": "Panel/Go", "signal": "onClick", "to": "Panel/Counter", "component": "SceneProbe",
     "method": "AddHits", "args": [10]},
    {"from": "Panel/Sound", "signal": "onValueChanged", "to": "Panel/Counter", "method": "Flip"}]
})";

TEST_F(SceneFileTest, ConnectionsCallOperationsByNameAndAreWrittenAgain) {
    std::string error;
    auto data = ReadScene(Json::parse(kConnected), "panel.prefab", error);
    ASSERT_TRUE(data) << error;
    std::vector<GameObject*> roots;
    ASSERT_TRUE(BuildScene(target.world(), *data, SceneBuildMode::kLive, roots, error)) << error;
    auto* counter = target->Find("Panel/Counter")->GetComponent<SceneProbe>();
    ASSERT_TRUE(target->Find("Panel/Go")->GetComponent<Button>()->Click());
    // One click runs both connections of Go: Hit adds 1 and AddHits adds its fixed 10.
    EXPECT_EQ(counter->hits, 11);
    ASSERT_TRUE(target->Find("Panel/Sound")->GetComponent<Toggle>()->Click());
    // Flip adds one more hit, 11 to 12, which shows that the toggle's signal arrived.
    EXPECT_EQ(counter->hits, 12);
    EXPECT_FALSE(counter->lastOn) << "the toggle's new value is the last argument";

    SaveReport report;
    const Json again = WriteScene(target.world(), roots, report);
    EXPECT_TRUE(report.notWritten.empty()) << report.notWritten.front();
    ASSERT_EQ(again["connections"].size(), 3u);
    // Order, component name and fixed arguments all come back as they were in the text.
    EXPECT_EQ(again["connections"][1], Json({{"from", "Panel/Go"},
                                             {"signal", "onClick"},
                                             {"to", "Panel/Counter"},
                                             {"component", "SceneProbe"},
                                             {"method", "AddHits"},
                                             {"args", {10}}}));
}

TEST_F(SceneFileTest, ListenersAddedInCodeAreReportedNotWritten) {
    GameObject* o = source.Make("Go");
    // A lambda has no method name that a file could hold, so the writer can only count such
    // listeners in its report.
    o->AddComponent<Button>()->onClick.AddListener([] {});
    SaveReport report;
    WriteScene(source.world(), {o}, report);
    ASSERT_EQ(report.notWritten.size(), 1u);
    EXPECT_EQ(report.notWritten[0], "Go: Button.onClick: 1 listener(s) added in code");
}

// ---- bad files ---------------------------------------------------------------------------

Json GoodFile() {
    // The order of the components matters: Fields and several cases below reach the probe as
    // components[1]. The Button supplies onClick, and Kid stays bare so that it can serve as a
    // target or sender of the wrong kind.
    return Json::parse(R"({
      "format": "knockout-scene", "version": 1,
      "objects": [{"name": "Root", "components": [{"type": "Button"}, {"type": "SceneProbe"}],
                   "children": [{"name": "Kid"}]}]
    })");
}

Json& Fields(Json& f) {
    // GoodFile has no "fields" on the probe. Indexing a non-const Json creates it, so
    // Fields(f)["count"] = "seven" yields {"count": "seven"}. The reference points into f and must
    // not outlive it.
    return f["objects"][0]["components"][1]["fields"];
}

// One way to spoil GoodFile. The name becomes part of the test's name, so it must be unique and
// made of letters and digits. spoil is a plain function pointer, so its lambda cannot capture, and
// error is the complete message, compared exactly.
struct BadFile {
    const char* name;
    void (*spoil)(Json&);
    const char* error;
};

const BadFile kBadFiles[] = {
    {"UnknownComponent", [](Json& f) { f["objects"][0]["components"][1]["type"] = "Teapot"; },
     "bad.prefab: Root: unknown component 'Teapot'"},
    {"UnknownField", [](Json& f) { Fields(f)["speeed"] = 1; },
     "bad.prefab: Root: SceneProbe: unknown field 'speeed'"},
    {"WrongType", [](Json& f) { Fields(f)["count"] = "seven"; },
     "bad.prefab: Root: SceneProbe.count: expected an integer"},
    {"UnknownEnumName", [](Json& f) { Fields(f)["mood"] = "Sleepy"; },
     "bad.prefab: Root: SceneProbe.mood: unknown enum value name 'Sleepy'"},
    {"DanglingReference", [](Json& f) { Fields(f)["target"] = "Root/Nobody"; },
     "bad.prefab: Root: SceneProbe.target: dangling reference: nothing at 'Root/Nobody'"},
    {"ReferenceOfTheWrongKind", [](Json& f) { Fields(f)["peer"] = "Root/Kid"; },
     "bad.prefab: Root: SceneProbe.peer: the object at 'Root/Kid' has nothing of the field's kind"},
    {"ReadOnlyField", [](Json& f) { Fields(f)["hits"] = 3; },
     "bad.prefab: Root: SceneProbe.hits: the field is read-only"},
    {"UnknownRecipe",
     [](Json& f) {
         // Indexing creates the "assets" section, which GoodFile lacks. The error names the asset
         // and not the field that uses it, because the fault lies in the recipe.
         f["assets"]["Mesh1"] = {{"kind", "Mesh"}, {"recipe", "Teapot"}};
         Fields(f)["mesh"] = {{"asset", "Mesh1"}};
     },
     "bad.prefab: assets: Mesh1: no Mesh recipe named 'Teapot'"},
    {"RecipeArgumentOfTheWrongType",
     [](Json& f) {
         // The recipe exists, so the message can go one level deeper and name the argument.
         f["assets"]["Mesh1"] = {{"kind", "Mesh"}, {"recipe", "Box"}, {"args", {{"size", "big"}}}};
         Fields(f)["mesh"] = {{"asset", "Mesh1"}};
     },
     "bad.prefab: assets: Mesh1: recipe 'Box': argument 'size': expected an array of 3 numbers"},
    {"GeneratedDataByValue",
     [](Json& f) {
         // Unlike a material, a mesh cannot be given as a "value".
         f["assets"]["Mesh1"] = {{"kind", "Mesh"}, {"value", Json::object()}};
         Fields(f)["mesh"] = {{"asset", "Mesh1"}};
     },
     "bad.prefab: assets: Mesh1: needs a \"recipe\""},
    {"AssetOfAnotherKind",
     [](Json& f) {
         // The asset itself is well formed. Only its use in a field of another kind is wrong, so
         // here the error names the object and the field.
         f["assets"]["Mesh1"] = {{"kind", "Mesh"}, {"recipe", "Box"}};
         Fields(f)["material"] = {{"asset", "Mesh1"}};
     },
     "bad.prefab: Root: SceneProbe.material: asset 'Mesh1' is a Mesh, the field holds a Material"},
    {"MissingAsset",
     [](Json& f) {
         Fields(f)["mesh"] = {{"asset", "Nope"}};
     },
     "bad.prefab: Root: SceneProbe.mesh: no asset 'Nope' in \"assets\""},
    {"UnknownMethod",
     [](Json& f) {
         // The outer braces make an array of one connection, which is the connections[0] of the
         // message. With no "component" given, the message names only the target object.
         f["connections"] = {
             {{"from", "Root"}, {"signal", "onClick"}, {"to", "Root"}, {"method", "Explode"}}};
     },
     "bad.prefab: connections[0]: unknown method 'Explode' taking 0 argument(s) on 'Root'"},
    {"MethodWithOtherArguments",
     [](Json& f) {
         // AddHits exists but takes one int. onClick passes no value and no "args" are given, so
         // the lookup is for a method with 0 arguments and fails. With "args": [10], as in
         // kConnected, it succeeds.
         f["connections"] = {{{"from", "Root"},
                              {"signal", "onClick"},
                              {"to", "Root"},
                              {"component", "SceneProbe"},
                              {"method", "AddHits"}}};
     },
     "bad.prefab: connections[0]: unknown method 'AddHits' taking 0 argument(s) on SceneProbe "
     "at 'Root'"},
    {"SignalOfNoControl",
     [](Json& f) {
         // Hit does exist on Root's probe, so the sender alone is at fault: Kid has no component
         // that could raise onClick.
         f["connections"] = {
             {{"from", "Root/Kid"}, {"signal", "onClick"}, {"to", "Root"}, {"method", "Hit"}}};
     },
     "bad.prefab: connections[0]: 'Root/Kid' has no control with 'onClick'"},
    {"UnknownObjectKey", [](Json& f) { f["objects"][0]["children"][0]["nmae"] = "x"; },
     "bad.prefab: Root/Kid: unknown key 'nmae'"},
    {"ObjectWithoutName", [](Json& f) { f["objects"][0]["children"][0].erase("name"); },
     "bad.prefab: Root: an object needs a non-empty \"name\""},
    {"UnknownLayer", [](Json& f) { f["objects"][0]["layer"] = "Lava"; },
     "bad.prefab: Root: unknown layer 'Lava'"},
    {"BadPosition",
     [](Json& f) {
         f["objects"][0]["position"] = {1, 2};
     },
     "bad.prefab: Root: \"position\": expected an array of 3 numbers"},
    {"OtherVersion", [](Json& f) { f["version"] = 2; },
     "bad.prefab: unsupported \"version\" (this game reads 1)"},
    {"TransformAsAComponent",
     [](Json& f) {
         // Replaces the probe, since a file gives the transform through keys of the object such as
         // "position" and "rotation".
         f["objects"][0]["components"][1] = {{"type", "Transform"}};
     },
     "bad.prefab: Root: the transform is the object's own pose"},
};

class BadSceneFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSceneFileTest, IsRefusedWholeNamingTheFileTheObjectAndTheField) {
    Json file = GoodFile();
    std::string error;
    // Shows that the base file is accepted, so the refusal below can come only from the one edit
    // made by spoil.
    ASSERT_TRUE(ReadScene(file, "bad.prefab", error)) << "the unspoilt file reads: " << error;
    GetParam().spoil(file);
    error.clear();
    test::TestWorld tw;
    const size_t before = tw->objectCount();
    EXPECT_EQ(ReadScene(file, "bad.prefab", error), nullptr);
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(tw->objectCount(), before);
}

// Names each case after its entry, so a failure reads as UnknownField rather than as an index.
INSTANTIATE_TEST_SUITE_P(Cases, BadSceneFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneFileBuildTest, AMissingSceneReferenceLeavesNothingOfTheAttemptBehind) {
    Json file = GoodFile();
    // The leading slash marks a path in the scene the file is built into. ReadScene cannot check
    // it without a world, whereas a path inside the file, such as "Root/Nobody" above, is refused
    // while reading.
    Fields(file)["target"] = "/Nowhere/Else";
    std::string error;
    auto data = ReadScene(file, "outside.prefab", error);
    ASSERT_TRUE(data) << "scene paths are checked when the file is built: " << error;
    test::TestWorld tw;
    // An object that was there before must survive the failed build. It is the one object counted
    // below.
    tw.Make("Elsewhere");
    std::vector<GameObject*> roots;
    EXPECT_FALSE(BuildScene(tw.world(), *data, SceneBuildMode::kLive, roots, error));
    EXPECT_EQ(error,
              "outside.prefab: Root: SceneProbe.target: dangling reference: nothing at "
              "'/Nowhere/Else'");
    EXPECT_TRUE(roots.empty());
    EXPECT_EQ(tw->Find("Root"), nullptr);
    // The count is taken after a frame, so that objects whose destruction waits for the frame are
    // gone too.
    tw.Frame();
    EXPECT_EQ(tw->objectCount(), 1u);

    tw->CreateObject("Else", tw.Make("Nowhere"));
    // The same data is built a second time: a failed build does not use it up, and the path is
    // looked up again in the world as it is now.
    ASSERT_TRUE(BuildScene(tw.world(), *data, SceneBuildMode::kLive, roots, error)) << error;
    EXPECT_EQ(roots[0]->GetComponent<SceneProbe>()->target.get(),
              &tw->Find("Nowhere/Else")->transform());
}

TEST(SceneFileReadTest, AFileThatIsNotJsonIsRefusedNamingTheFile) {
    const std::string path = ::testing::TempDir() + "not-json.scene";
    { std::ofstream(path) << "{\"format\": "; }
    std::string error;
    EXPECT_EQ(ReadSceneFile(path, error), nullptr);
    // rfind with position 0 tests only the start of the message, leaving the rest, the details of
    // the parse error, open.
    EXPECT_EQ(error.rfind(path + ": not valid JSON", 0), 0u) << error;
    EXPECT_EQ(ReadSceneFile(path + ".missing", error), nullptr);
    EXPECT_EQ(error, path + ".missing: cannot be read");
}

}  // namespace
}  // namespace ks
