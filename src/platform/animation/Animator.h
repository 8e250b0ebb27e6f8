// Animator: plays an AnimatorController on its object. Parameters are set by name; the
// AnimationSystem steps every enabled animator on an active object once per frame, after tweens.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {

struct MethodInfo;

class Animator : public Component {
    KS_COMPONENT(Animator, Component)

  public:
    Animator() = default;
    Animator(const Animator& other);

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;
    bool unscaledTime = false;  // steps by real time, so it plays on while the game is paused

    void SetController(std::shared_ptr<AnimatorController> c);

    // ---- parameters: an unknown name warns once and changes nothing (getters read 0) ------
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    [[nodiscard]] float GetFloat(const std::string& name) const;
    [[nodiscard]] int GetInteger(const std::string& name) const;
    [[nodiscard]] bool GetBool(const std::string& name) const;  // bools and triggers

    // ---- states -----------------------------------------------------------------------
    // Jumps to a state now (exit and enter behaviours run at once); an unknown state warns.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0);
    [[nodiscard]] std::string CurrentStateName(int layer = 0) const;
    [[nodiscard]] float NormalizedTime(int layer = 0) const;
    [[nodiscard]] bool IsInState(const std::string& stateName, int layer = 0) const;
    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    [[nodiscard]] int layerCount() const { return static_cast<int>(layers_.size()); }
    // Every layer back to its default state at time 0 and triggers cleared; other parameter
    // values stay. Runs on its own whenever the animator is enabled (its object shown).
    void Restart();

    // ---- frame (AnimationSystem) --------------------------------------------------------
    // One step of `dt` seconds (before `speed`): transitions, time, events, behaviours.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct LayerState {
        int state = -1;
        float time = 0;
        bool entering = true;   // OnStateEnter is still owed, on the next step
        bool inclusive = true;  // the next step also fires events at its start time
    };
    struct EventTarget {
        Ref<Component> component;
        const MethodInfo* method = nullptr;
    };
    struct EventBinding {
        bool resolved = false;
        bool warned = false;
        size_t componentCount = 0;
        bool argsBuilt = false;
        std::vector<EventTarget> targets;
        std::shared_ptr<const Json> args;  // built once, so firing allocates nothing
    };
    union Value {
        float f;
        int i;
        bool b;
    };

    bool EnsureReady();
    void Rebuild();
    int Parameter(std::string_view name, AnimatorParameterKind kind) const;
    void WarnUnknown(std::string_view what, std::string_view name) const;
    void StepLayer(int layerIndex, float dt);
    bool TryTransitions(int layerIndex);
    bool ConditionsHold(const AnimatorTransition& t, float time) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void SwitchState(int layerIndex, int toState, float normalizedTime);
    // False when an event moved the animator on (state change, hidden): stop the step there.
    bool FireEvents(int layerIndex, float from, float to, bool inclusive);
    void Fire(const AnimationEvent& e);
    void BindEvent(const AnimationEvent& e, EventBinding& b);
    // Binds every event of the controller at once, on the first step after a (re)build, so that
    // a state entered for the first time later on finds its events bound already.
    void BindAllEvents();
    AnimatorStateInfo Info(int layerIndex) const;
    std::string gameObjectName() const;
    const AnimatorState* State(int layerIndex) const;

    std::vector<Value> values_;
    std::vector<LayerState> layers_;
    std::vector<EventBinding> bindings_;
    bool allBound_ = false;
    uint32_t revision_ = 0;  // the controller revision the caches were built for
    const AnimatorController* built_ = nullptr;
    uint32_t serial_ = 0;  // grows on every state change, so a walk stops when an event moves on
    mutable std::vector<std::string> warned_;

    friend class AnimationSystem;
    int systemSlot_ = -1;
};

}  // namespace ks
