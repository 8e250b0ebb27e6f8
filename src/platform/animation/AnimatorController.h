// AnimatorController: the data of an animation state machine (parameters, layers of states,
// transitions, animation events, state behaviours), built by content code and shared by every
// Animator that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/ReflectionDecl.h"

namespace ks {

enum class AnimatorParameterKind { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

enum class AnimatorConditionMode {
    Greater,    // float or int above threshold
    Less,       // float or int below threshold
    Equals,     // int equal to threshold
    NotEquals,  // int not equal to threshold
    If,         // bool true, or trigger set (the trigger is consumed when the transition fires)
    IfNot,      // bool false
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    int parameterIndex = -1;  // filled by Resolve
};

// A call made when the state's normalized time crosses `normalizedTime` (each loop on a
// looping state). The named operation runs on every component of the animator's object that
// has it, with the argument when one is given.
struct AnimationEvent {
    enum class Arg { None, String, Float, Int };
    float normalizedTime = 0;
    std::string methodName;
    Arg arg = Arg::None;
    std::string stringArg;
    float floatArg = 0;
    int intArg = 0;
    int globalIndex = -1;  // filled by Resolve: slot in an animator's binding cache
};

struct AnimatorState {
    std::string name;
    float length = 1;  // clip length in seconds; 0 or less reaches the end at once
    bool loop = false;
    float speed = 1;
    std::string speedParameter;  // a float multiplying `speed`, when set
    std::string stateMachine;    // the sub-state machine holding it; empty for the layer's own
    std::vector<AnimationEvent> events;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    int speedParameterIndex = -1;  // filled by Resolve

    AnimatorState& Event(float normalizedTime, std::string methodName);
    AnimatorState& Event(float normalizedTime, std::string methodName, std::string arg);
    AnimatorState& Event(float normalizedTime, std::string methodName, float arg);
    AnimatorState& Event(float normalizedTime, std::string methodName, int arg);
    AnimatorState& Behaviour(std::shared_ptr<StateMachineBehaviour> behaviour);
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalized time of the source state from which it may fire
    float offset = 0;                  // normalized time the target state starts at
    bool canTransitionToSelf = false;  // any-state transitions only
    int fromIndex = -1;                // filled by Resolve; -1 for any state
    int toIndex = -1;

    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode,
                             float threshold = 0);
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& ToSelf(bool allowed = true);
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in priority order; any-state ones first
    std::string defaultState;                     // empty: the first state
    int defaultStateIndex = 0;                    // filled by Resolve
};

class AnimatorController {
  public:
    explicit AnimatorController(std::string name = "") : name_(std::move(name)) {}

    [[nodiscard]] const std::string& name() const { return name_; }

    // ---- authoring (content code) -----------------------------------------------------
    // References returned stay valid until the next Add of the same kind.
    AnimatorController& AddFloat(std::string name, float defaultValue = 0);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorLayer& AddLayer(std::string name);  // layer 0 exists from the start ("Base Layer")
    AnimatorState& AddState(std::string name, float length, bool loop = false, int layer = 0);
    AnimatorTransition& AddTransition(std::string from, std::string to, int layer = 0);
    AnimatorTransition& AddAnyStateTransition(std::string to, int layer = 0);
    void SetDefaultState(std::string name, int layer = 0);

    // ---- queries ----------------------------------------------------------------------
    [[nodiscard]] const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    [[nodiscard]] const std::vector<AnimatorLayer>& layers() const { return layers_; }
    [[nodiscard]] std::vector<AnimatorLayer>& layers() { return layers_; }
    [[nodiscard]] int FindParameter(std::string_view name) const;  // -1 when absent
    [[nodiscard]] int FindState(std::string_view name, int layer = 0) const;
    [[nodiscard]] int FindLayer(std::string_view name) const;
    // Events over every state of every layer, the size of an animator's binding cache.
    [[nodiscard]] int eventCount() const { return eventCount_; }

    // Fills the indices from the names; bad names are warned about and the transition,
    // condition or multiplier is dropped. Animators call it when they first use a controller
    // and again after it changed (any Add marks it unresolved).
    void Resolve();
    [[nodiscard]] bool resolved() const { return resolved_; }
    // Grows each time Resolve runs, so animators know their caches are stale.
    [[nodiscard]] uint32_t revision() const { return revision_; }

  private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_ =
        std::vector<AnimatorLayer>(1, {"Base Layer", {}, {}, {}, 0});
    int eventCount_ = 0;
    bool resolved_ = false;
    uint32_t revision_ = 0;
};

}  // namespace ks

KS_ENUM_NAMES(ks::AnimatorParameterKind, "Float", "Int", "Bool", "Trigger")
KS_ENUM_NAMES(ks::AnimatorConditionMode, "Greater", "Less", "Equals", "NotEquals", "If", "IfNot")
