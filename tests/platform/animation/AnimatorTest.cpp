/*
 * Steps an animator through a test world and checks the state it reaches, the named events it
 * sends to a component, and the callbacks it makes on state behaviours. Each test builds a
 * controller, hands it to a Rig, sets parameters and advances frames of 1/60 s, so clip lengths
 * translate directly into frame counts. Events and callbacks end up as strings in a Journal, which
 * lets a test compare content, order and number of calls in one go. Parameters are set between
 * frames and take effect when the world next steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Reflection.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

using Journal = std::vector<std::string>;
using Mode = AnimatorConditionMode;

// Receives animation events by name, as game relays do.
class EventSink : public Component {
    KS_COMPONENT(EventSink, Component)

  public:
    // Borrowed from the test. While it is null, calls are accepted but leave no trace.
    Journal* journal = nullptr;
    bool hideOnClose = false;
    void Step() { Note("Step"); }
    void Tag(const std::string& s) { Note("Tag:" + s); }
    void Count(int n) { Note("Count:" + std::to_string(n)); }
    void Close() {
        Note("Close");
        // Hides the object from inside its own animation event, so the animator is deactivated
        // while it is still delivering that event. The note is written first and survives either
        // way.
        if (hideOnClose) gameObject().SetActive(false);
    }

  private:
    void Note(const std::string& s) {
        if (journal) journal->push_back(s);
    }
};

// Events carry a method name as text, so a method can be reached by an event only under the name
// registered here. The three signatures cover no argument, a string and an int.
KS_REFLECT(EventSink) {
    t.Method("Step", &EventSink::Step);
    t.Method("Tag", &EventSink::Tag);
    t.Method("Count", &EventSink::Count);
    t.Method("Close", &EventSink::Close);
}

// Writes every callback it gets as "<Callback> <state>".
class RecordingBehaviour : public StateMachineBehaviour {
  public:
    // Keeps a reference, so the journal must outlive the recorder and every controller that shares
    // it.
    explicit RecordingBehaviour(Journal& j) : journal_(j) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Note("Enter", s); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { Note("Update", s); }
    void OnStateMove(Animator&, const AnimatorStateInfo& s, int) override { Note("Move", s); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Note("Exit", s); }
    void OnStateMachineExit(Animator&, std::string_view machine, int) override {
        journal_.push_back("MachineExit " + std::string(machine));
    }

  private:
    void Note(const char* what, const AnimatorStateInfo& s) {
        journal_.push_back(std::string(what) + " " + std::string(s.name));
    }
    Journal& journal_;
};

// One object carrying both the animator and the sink, because events are delivered to components
// beside the animator. The controller is shared, so a test may keep its own pointer to it.
struct Rig {
    test::TestWorld tw;
    Journal journal;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    EventSink* sink = nullptr;

    explicit Rig(std::shared_ptr<AnimatorController> c) {
        // The journal and the controller are assigned before EndConstruction, so the components
        // are fully set up when construction closes.
        tw->BeginConstruction();
        object = tw.Make("body");
        sink = object->AddComponent<EventSink>();
        sink->journal = &journal;
        animator = object->AddComponent<Animator>();
        animator->controller = std::move(c);
        tw->EndConstruction();
    }
};

// Idle -> Run on MoveSpeed, Run -> Idle back, Idle -> Dead by int Death (any state), Idle ->
// Sit on bool, Hit by trigger from any state, Land after Jump's end (exit time).
std::shared_ptr<AnimatorController> ContestantLike() {
    auto c = std::make_shared<AnimatorController>("contestant");
    c->AddFloat("MoveSpeed")
        .AddInt("Death")
        .AddBool("Sit")
        .AddBool("Jump")
        .AddTrigger("FallingDown");
    // No default state is named; the tests rely on the first state added being the one the
    // animator starts in.
    c->AddState("Idle", 1, true);
    c->AddState("Run", 0.5f, true);
    c->AddState("Dead", 2);
    c->AddState("Sitting", 1, true);
    c->AddState("Fall", 1);
    // 0.25 s is 15 frames, which is why the exit-time cases expect Jumping after 15 frames and
    // Land after 17.
    c->AddState("Jumping", 0.25f);
    c->AddState("Land", 0.5f);
    c->AddTransition("Idle", "Run").When("MoveSpeed", Mode::Greater, 0.1f);
    // Both comparisons are strict, so at exactly 0.1 neither this transition nor the one above
    // applies and the current state stays. The float_at_threshold_stays case depends on that.
    c->AddTransition("Run", "Idle").When("MoveSpeed", Mode::Less, 0.1f);
    c->AddTransition("Idle", "Sitting").When("Sit", Mode::If);
    c->AddTransition("Sitting", "Idle").When("Sit", Mode::IfNot);
    c->AddTransition("Idle", "Jumping").When("Jump", Mode::If);
    c->AddTransition("Jumping", "Land").ExitTime(1);
    // Death starts at 0, so this stays quiet until a test sets a positive number.
    c->AddAnyStateTransition("Dead").When("Death", Mode::Greater, 0);
    c->AddAnyStateTransition("Fall").When("FallingDown", Mode::If);
    return c;
}

struct TransitionCase {
    // Becomes part of the generated test name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    // Runs once Idle is established. It may step the world itself to pass through another state;
    // those steps are not counted in frames.
    std::function<void(Animator&)> act;
    int frames;
    const char* expected;
};

class AnimatorTransitionTest : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(AnimatorTransitionTest, ReachesState) {
    Rig rig(ContestantLike());
    rig.tw.Frame();
    // Stops here if the start is wrong, since a case that expects Idle at the end would otherwise
    // prove little.
    ASSERT_EQ(rig.animator->CurrentStateName(), "Idle");
    GetParam().act(*rig.animator);
    rig.tw.Frames(GetParam().frames);
    EXPECT_EQ(rig.animator->CurrentStateName(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, AnimatorTransitionTest,
    ::testing::Values(TransitionCase{"float_greater",
                                     [](Animator& a) { a.SetFloat("MoveSpeed", 0.5f); }, 1, "Run"},
                      TransitionCase{"float_at_threshold_stays",
                                     [](Animator& a) { a.SetFloat("MoveSpeed", 0.1f); }, 3, "Idle"},
                      TransitionCase{"float_back_down",
                                     [](Animator& a) {
                                         a.SetFloat("MoveSpeed", 1);
                                         // This step moves the animator to Run. Without it the 0
                                         // would overwrite the 1 before any frame saw it, and Idle
                                         // would be reached without ever leaving.
                                         a.world().Step(1.0 / 60);
                                         a.SetFloat("MoveSpeed", 0);
                                     },
                                     1, "Idle"},
                      TransitionCase{"bool_if", [](Animator& a) { a.SetBool("Sit", true); }, 1,
                                     "Sitting"},
                      TransitionCase{"any_state_int_beats_own_transition",
                                     [](Animator& a) {
                                         a.SetFloat("MoveSpeed", 1);
                                         // Now Idle's own transition to Run and the any-state one
                                         // to Dead both hold in the same frame, and the any-state
                                         // one must win.
                                         a.SetInteger("Death", 3);
                                     },
                                     1, "Dead"},
                      TransitionCase{"any_state_from_a_far_state",
                                     [](Animator& a) {
                                         a.SetBool("Sit", true);
                                         // Lets the animator settle in Sitting, whose own
                                         // transitions do not lead to Fall.
                                         a.world().Step(1.0 / 60);
                                         a.SetTrigger("FallingDown");
                                     },
                                     1, "Fall"},
                      TransitionCase{"exit_time_waits_for_clip_end",
                                     [](Animator& a) { a.SetBool("Jump", true); }, 15, "Jumping"},
                      TransitionCase{"exit_time_then_leaves",
                                     [](Animator& a) { a.SetBool("Jump", true); }, 17, "Land"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorTest, TriggerIsConsumedByTheTransitionAndKeptUntilOne) {
    auto c = ContestantLike();
    c->AddTrigger("Unused");
    Rig rig(c);
    rig.tw.Frame();
    rig.animator->SetTrigger("FallingDown");
    rig.animator->SetTrigger("Unused");
    rig.tw.Frame();
    EXPECT_EQ(rig.animator->CurrentStateName(), "Fall");
    // GetBool reads triggers as well: true means set and not yet consumed.
    EXPECT_FALSE(rig.animator->GetBool("FallingDown"));
    EXPECT_TRUE(rig.animator->GetBool("Unused")) << "no transition used it";
    // Consumed: the any-state transition does not fire again into its own state later.
    rig.animator->Play("Idle");
    rig.tw.Frames(3);
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
    rig.animator->ResetTrigger("Unused");
    EXPECT_FALSE(rig.animator->GetBool("Unused"));
}

TEST(AnimatorTest, AnyStateToItselfOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        auto c = std::make_shared<AnimatorController>("self");
        c->AddTrigger("Active");
        c->AddState("Warn", 1, true);
        c->AddAnyStateTransition("Warn").When("Active", Mode::If).ToSelf(toSelf);
        Rig rig(c);
        // 30 frames put the 1 s clip at 0.5. After one more frame a restarted clip is near 0.02
        // and an undisturbed one near 0.52, so 0.1 separates them clearly.
        rig.tw.Frames(30);
        rig.animator->SetTrigger("Active");
        rig.tw.Frame();
        // A refused transition does not consume its trigger, which therefore stays set.
        EXPECT_EQ(rig.animator->GetBool("Active"), !toSelf);
        EXPECT_EQ(rig.animator->NormalizedTime() < 0.1f, toSelf) << "restarted only when allowed";
    }
}

TEST(AnimatorTest, EventsFireOncePerCrossingAlsoAcrossLoops) {
    auto c = std::make_shared<AnimatorController>("walk");
    // Event times are fractions of the clip, not seconds: 0.5 in this 0.5 s clip falls 0.25 s into
    // each loop. The event at 0 fires on entry too, not just when the loop wraps.
    c->AddState("Walk", 0.5f, true).Event(0.0f, "Tag", std::string("start")).Event(0.5f, "Step");
    c->AddState("Once", 0.5f).Event(1.0f, "Count", 7);
    c->AddTrigger("Go");
    c->AddTransition("Walk", "Once").When("Go", Mode::If);
    Rig rig(c);
    rig.tw.Seconds(1.1);  // 2.2 loops: starts at 0, 1, 2; halves at 0.5, 1.5
    Journal expected = {"Tag:start", "Step", "Tag:start", "Step", "Tag:start"};
    EXPECT_EQ(rig.journal, expected);
    // The walk stands at 0.2 of its third loop, 0.15 s before the next Step, so the switch to Once
    // comes first and no walk event lands in the cleared journal.
    rig.journal.clear();
    rig.animator->SetTrigger("Go");
    rig.tw.Seconds(2);  // the one-shot sits at its end: its end event fires once
    EXPECT_EQ(rig.journal, Journal{"Count:7"});
}

TEST(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    auto c = std::make_shared<AnimatorController>("mute");
    c->AddState("Loop", 0.1f, true).Event(0.5f, "NoSuchOperation");
    Rig rig(c);
    // 0.5 s is five loops, so the missing method is looked for five times but reported once.
    rig.tw.Frames(30);
    int warnings = 0;
    for (const auto& l : Log::Drain(LogLevel::Warning))
        if (l.text.find("NoSuchOperation") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(AnimatorTest, UnknownParameterWarnsOncePerNameAndChangesNothing) {
    Rig rig(ContestantLike());
    rig.tw.Frame();
    // Drops what was logged so far, so that the count below covers only the loop.
    Log::Drain();
    for (int i = 0; i < 3; ++i) {
        rig.animator->SetFloat("Nope", 1);
        // MoveSpeed is a float, so setting it as an integer counts as unknown. Six bad calls use
        // two names, hence two warnings. Had the 2 been stored, it would exceed 0.1 and the next
        // frame would lead to Run.
        rig.animator->SetInteger("MoveSpeed", 2);  // wrong kind
    }
    EXPECT_EQ(Log::Drain(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(rig.animator->GetFloat("MoveSpeed"), 0.0f);
    rig.tw.Frame();
    EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");
}

TEST(AnimatorTest, BehaviourCallbacksInOrder) {
    // Declared before the recorder and the rig, so it is destroyed after both.
    Journal calls;
    auto rec = std::make_shared<RecordingBehaviour>(calls);
    auto c = std::make_shared<AnimatorController>("dance");
    c->AddInt("Win");
    c->AddState("Idle", 1, true).Behaviour(rec);
    auto& dance = c->AddState("Dance1", 0.1f).Behaviour(rec);
    // Done has no such label, so going there leaves the machine: MachineExit is expected after
    // Dance1's own exit and before Done is entered.
    dance.stateMachine = "Dances";
    c->AddState("Done", 1).Behaviour(rec);
    c->AddTransition("Idle", "Dance1").When("Win", Mode::Equals, 1);
    c->AddTransition("Dance1", "Done").ExitTime(1);
    Rig rig(c);
    rig.tw.Frame();
    rig.animator->SetInteger("Win", 1);
    rig.tw.Frames(8);  // 0.1 s dance: 6 frames to its end, then the exit-time transition
    Journal expected = {"Enter Idle", "Update Idle", "Move Idle", "Exit Idle", "Enter Dance1"};
    for (int i = 0; i < 6; ++i) {
        expected.push_back("Update Dance1");
        expected.push_back("Move Dance1");
    }
    for (const char* s :
         {"Exit Dance1", "MachineExit Dances", "Enter Done", "Update Done", "Move Done"})
        expected.push_back(s);
    // The run may record more than is listed, and the resize below cuts that tail. This check must
    // come first, because resizing a shorter journal would pad it with empty strings.
    ASSERT_GE(calls.size(), expected.size());
    calls.resize(expected.size());
    EXPECT_EQ(calls, expected);
}

TEST(AnimatorTest, DisabledAnimatorHoldsItsTime) {
    auto c = std::make_shared<AnimatorController>("needle");
    c->AddFloat("Speed", 1);
    c->AddState("Cut", 1, true).speedParameter = "Speed";
    Rig rig(c);
    rig.animator->SetFloat("Speed", 2);
    // 15 frames are 0.25 s; at double speed that is 0.5 of the 1 s clip.
    rig.tw.Frames(15);
    const float t = rig.animator->NormalizedTime();
    EXPECT_NEAR(t, 0.5f, 1e-4f) << "speed parameter doubles the rate";
    rig.animator->SetEnabled(false);
    rig.tw.Frames(20);
    // Exact equality is intended: a disabled animator must not advance at all, so there is no
    // rounding to allow for.
    EXPECT_EQ(rig.animator->NormalizedTime(), t);
    // Disabling also takes the animator off the system's list, and it was the only one in this
    // world.
    EXPECT_EQ(rig.tw->Service<AnimationSystem>().animatorCount(), 0u);
}

// A popup: opening plays on show; the trigger closes it and the closing clip's end event hides
// it; shown again it opens anew.
TEST(AnimatorTest, PopupOpensOnEveryShowAndClosesThroughItsEvent) {
    auto c = std::make_shared<AnimatorController>("popup");
    c->AddTrigger("Deactive");
    c->AddState("Open", 0.25f).Event(0.5f, "Tag", std::string("fade"));
    c->AddState("Closing", 0.25f).Event(1.0f, "Close");
    c->AddAnyStateTransition("Closing").When("Deactive", Mode::If);
    Rig rig(c);
    rig.sink->hideOnClose = true;
    // The second round starts from the object hidden by the first, so it checks that showing it
    // again begins at Open instead of resuming Closing.
    for (int round = 0; round < 2; ++round) {
        rig.journal.clear();
        rig.object->SetActive(true);
        rig.tw.Frame();
        EXPECT_EQ(rig.animator->CurrentStateName(), "Open") << round;
        // 20 frames outlast the 15 of the opening clip. Open has no transition of its own, so it
        // waits at its end, and its fade event must not repeat.
        rig.tw.Frames(20);
        rig.animator->SetTrigger("Deactive");
        // 30 frames are twice the length of the closing clip, enough to reach the event at its end
        // that hides the object.
        rig.tw.Frames(30);
        EXPECT_FALSE(rig.object->activeSelf()) << round;
        EXPECT_EQ(rig.journal, (Journal{"Tag:fade", "Close"})) << round;
    }
}

}  // namespace
}  // namespace ks
