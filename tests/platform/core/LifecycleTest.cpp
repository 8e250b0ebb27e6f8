/*
 * Puts small worlds through construction, frames, hiding, destruction and copying, and checks the
 * exact order in which components receive their hooks. A recording component writes each hook it
 * gets into a journal owned by the test body. Each table entry receives the world and that
 * journal, acts on them and returns the journal it expects, and one parameterized test compares
 * the two. Cases that need setup frames clear the journal first, so only the step under test is
 * compared. A separate test covers references to destroyed objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

// Records every hook it receives into a shared journal, tagged with its own name.
class Recorder : public Component {
    KS_COMPONENT(Recorder, Component)

  public:
    Recorder() = default;
    std::string label;
    // Null until AddRecorder sets it, which happens after AddComponent has returned, so Note drops
    // any hook that runs inside AddComponent.
    std::vector<std::string>* journal = nullptr;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        // Label "r" and hook "Awake" give "r.Awake", the form the expected lists use.
        if (journal) journal->push_back(label + "." + hook);
    }
};

KS_REFLECT(Recorder) {
    t.Field("label", &Recorder::label);
}

// The recorder keeps a pointer to the journal, so the journal must outlive the component and any
// copy that carries the same pointer.
Recorder* AddRecorder(GameObject* o, std::string label, std::vector<std::string>& journal) {
    auto* r = o->AddComponent<Recorder>();
    r->label = std::move(label);
    r->journal = &journal;
    return r;
}

using Journal = std::vector<std::string>;

struct LifecycleCase {
    // Becomes part of the gtest test name, so it must be unique in the suite and use only letters,
    // digits and underscores.
    const char* name;
    // Builds, acts, and returns what the journal must hold afterwards.
    std::function<Journal(test::TestWorld&, Journal&)> run;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, RecordsHooksInOrder) {
    Journal journal;  // outlives the world, whose teardown still reports hooks
    test::TestWorld tw;
    Journal expected = GetParam().run(tw, journal);
    // Compared while the world is still alive, so hooks reported by its teardown come too late to
    // count.
    EXPECT_EQ(journal, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"construction_wakes_parents_first",
                      [](test::TestWorld& tw, Journal& j) {
                          tw->BeginConstruction();
                          auto* root = tw.Make("root");
                          auto* child = tw.Make("child", root);
                          // The child's recorder is added before the root's, so the expected order
                          // can only come from the hierarchy, not from the order of adding.
                          AddRecorder(child, "c", j);
                          AddRecorder(root, "r", j);
                          EXPECT_TRUE(j.empty()) << "no hooks while under construction";
                          tw->EndConstruction();
                          return Journal{"r.Awake", "r.OnEnable", "c.Awake", "c.OnEnable"};
                      }},
        LifecycleCase{
            "start_runs_next_frame_before_update",
            [](test::TestWorld& tw, Journal& j) {
                tw->BeginConstruction();
                AddRecorder(tw.Make("o"), "a", j);
                tw->EndConstruction();
                tw.Frame();  // 1/60 s: no fixed step owed yet
                return Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"};
            }},
        LifecycleCase{"fixed_step_comes_before_update",
                      [](test::TestWorld& tw, Journal& j) {
                          auto* o = tw.Make("o");
                          AddRecorder(o, "a", j);
                          // This frame uses up Start and leaves 1/60 s, about 0.0167 s, towards
                          // the first fixed step.
                          tw.Frame();
                          j.clear();
                          tw.Frame();  // 2/60 s owes one 0.02 s step
                          return Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate"};
                      }},
        LifecycleCase{"hiding_and_showing",
                      [](test::TestWorld& tw, Journal& j) {
                          auto* root = tw.Make("root");
                          auto* child = tw.Make("child", root);
                          AddRecorder(root, "r", j);
                          AddRecorder(child, "c", j);
                          j.clear();
                          // Only the root is switched, yet the child must report too, and the
                          // parent comes first both when hiding and when showing.
                          root->SetActive(false);
                          root->SetActive(true);
                          return Journal{"r.OnDisable", "c.OnDisable", "r.OnEnable", "c.OnEnable"};
                      }},
        LifecycleCase{"inactive_object_wakes_when_shown",
                      [](test::TestWorld& tw, Journal& j) {
                          auto* o = tw.Make("o");
                          o->SetActive(false);
                          // The journal is set while the object is still hidden, so the later
                          // Awake is recorded. No frame runs in this case, so Start is not
                          // expected.
                          AddRecorder(o, "a", j);
                          EXPECT_TRUE(j.empty());
                          o->SetActive(true);
                          return Journal{"a.Awake", "a.OnEnable"};
                      }},
        LifecycleCase{"destroy_is_deferred_to_frame_end",
                      [](test::TestWorld& tw, Journal& j) {
                          auto* o = tw.Make("o");
                          Recorder* r = AddRecorder(o, "a", j);
                          tw.Frame();
                          j.clear();
                          Ref<Recorder> ref(r);
                          tw->Destroy(o);
                          EXPECT_FALSE(ref) << "refs read null from the Destroy call on";
                          EXPECT_TRUE(j.empty());
                          // This second frame would owe a fixed step, but the destroyed object
                          // gets no FixedUpdate, Update or LateUpdate, only its two closing hooks.
                          tw.Frame();
                          return Journal{"a.OnDisable", "a.OnDestroy"};
                      }},
        LifecycleCase{"instantiate_wakes_at_once_and_starts_next_frame",
                      [](test::TestWorld& tw, Journal& j) {
                          auto* o = tw.Make("o");
                          AddRecorder(o, "a", j);
                          tw.Frame();
                          j.clear();
                          // The copy's hooks are expected in the same journal, so copying must
                          // carry over the journal pointer as well as the label, though only the
                          // label is reflected.
                          GameObject* copy = tw->Instantiate(*o);
                          EXPECT_EQ(copy->GetComponent<Recorder>()->label, "a");
                          Journal expectedNow{"a.Awake", "a.OnEnable"};
                          EXPECT_EQ(j, expectedNow);
                          j.clear();
                          // With 2/60 s elapsed one fixed step is owed, and the original and the
                          // copy each take it, hence the pairs. Only the copy still has a Start to
                          // run.
                          tw.Frame();
                          // The copy starts first, then both take the frame's steps.
                          return Journal{"a.Start",  "a.FixedUpdate", "a.FixedUpdate", "a.Update",
                                         "a.Update", "a.LateUpdate",  "a.LateUpdate"};
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefTest, ReadsNullOnceTargetIsDestroyed) {
    test::TestWorld tw;
    auto* o = tw.Make("o");
    Ref<GameObject> a(o);
    // A copied reference must go null together with the one it was copied from.
    Ref<GameObject> b = a;
    EXPECT_EQ(a.get(), o);
    tw->Destroy(o);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), nullptr);
    tw.Frame();
    auto* other = tw.Make("other");  // may reuse the freed slot
    // Even if the new object sits in the old one's slot, the old reference must not come back to
    // life and point at it.
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_NE(Ref<GameObject>(other).get(), nullptr);
}

}  // namespace
}  // namespace ks
