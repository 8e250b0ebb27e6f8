// Authoring helpers and name resolution of the animation state machine data.
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace ks {

// ---- states and transitions ----------------------------------------------------------------

AnimatorState& AnimatorState::Event(float normalizedTime, std::string methodName) {
    // An event starts as Arg::None; the overloads with an argument build on this one and then edit
    // events.back(). The state cannot reach its controller's resolved_ flag, so chain events
    // straight after AddState, before the next Resolve gives them their globalIndex slots.
    AnimationEvent e;
    e.normalizedTime = normalizedTime;
    e.methodName = std::move(methodName);
    events.push_back(std::move(e));
    return *this;
}

AnimatorState& AnimatorState::Event(float normalizedTime, std::string methodName, std::string arg) {
    Event(normalizedTime, std::move(methodName));
    events.back().arg = AnimationEvent::Arg::String;
    events.back().stringArg = std::move(arg);
    return *this;
}

// A call passing a double, such as Event(0.5f, name, 1.5), is ambiguous between this overload and
// the int one; write 1.5f.
AnimatorState& AnimatorState::Event(float normalizedTime, std::string methodName, float arg) {
    Event(normalizedTime, std::move(methodName));
    events.back().arg = AnimationEvent::Arg::Float;
    events.back().floatArg = arg;
    return *this;
}

AnimatorState& AnimatorState::Event(float normalizedTime, std::string methodName, int arg) {
    Event(normalizedTime, std::move(methodName));
    events.back().arg = AnimationEvent::Arg::Int;
    events.back().intArg = arg;
    return *this;
}

AnimatorState& AnimatorState::Behaviour(std::shared_ptr<StateMachineBehaviour> behaviour) {
    if (behaviour) behaviours.push_back(std::move(behaviour));
    return *this;
}

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode,
                                             float threshold) {
    // The parameter need not exist yet: the index stays -1 until Resolve looks the name up.
    // Repeated calls add conditions rather than replace them.
    conditions.push_back({std::move(parameter), mode, threshold, -1});
    return *this;
}

AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorTransition& AnimatorTransition::ToSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

// ---- controller authoring ------------------------------------------------------------------

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
    // A name added twice is kept twice, but FindParameter returns the first match, so the later
    // entry is never found by name.
    AnimatorParameter p{std::move(name), AnimatorParameterKind::Float, defaultValue, 0, false};
    parameters_.push_back(std::move(p));
    resolved_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddInt(std::string name, int defaultValue) {
    parameters_.push_back({std::move(name), AnimatorParameterKind::Int, 0, defaultValue, false});
    resolved_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
    parameters_.push_back({std::move(name), AnimatorParameterKind::Bool, 0, 0, defaultValue});
    resolved_ = false;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    parameters_.push_back({std::move(name), AnimatorParameterKind::Trigger, 0, 0, false});
    resolved_ = false;
    return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layers_.push_back(std::move(layer));
    resolved_ = false;
    return layers_.back();
}

AnimatorState& AnimatorController::AddState(std::string name, float length, bool loop, int layer) {
    resolved_ = false;
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        Log::Warning("AnimatorController '" + name_ + "': no layer " + std::to_string(layer) +
                     " for state '" + name + "'; added to layer 0");
        layer = 0;
    }
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    auto& states = layers_[static_cast<size_t>(layer)].states;
    states.push_back(std::move(s));
    return states.back();
}

// Names are stored unchecked, so transitions may be written before the states they join; Resolve
// looks both up within this layer only.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, int layer) {
    resolved_ = false;
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) layer = 0;
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    auto& list = layers_[static_cast<size_t>(layer)].transitions;
    list.push_back(std::move(t));
    return list.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to, int layer) {
    return AddTransition("", std::move(to), layer);
}

void AnimatorController::SetDefaultState(std::string name, int layer) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
    layers_[static_cast<size_t>(layer)].defaultState = std::move(name);
    resolved_ = false;
}

// ---- queries -------------------------------------------------------------------------------

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name, int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ---- resolution ----------------------------------------------------------------------------

namespace {

// Decides whether a condition can be tested on a parameter of the given kind. A float takes only
// Greater and Less, a bool both If and IfNot, and a trigger only If, so Resolve drops a transition
// that waits for an unset trigger.
bool ConditionFits(AnimatorParameterKind kind, AnimatorConditionMode mode) {
    using K = AnimatorParameterKind;
    using M = AnimatorConditionMode;
    switch (mode) {
        case M::Greater:
        case M::Less:
            return kind == K::Float || kind == K::Int;
        case M::Equals:
        case M::NotEquals:
            return kind == K::Int;
        case M::If:
            return kind == K::Bool || kind == K::Trigger;
        case M::IfNot:
            return kind == K::Bool;
    }
    return false;
}

}  // namespace

// Can run again after more authoring: event slots and the indices of the entries still present are
// written afresh. Dropped transitions are erased from the shared data, though, so adding a missing
// state later does not bring them back; the transition has to be added again.
void AnimatorController::Resolve() {
    const std::string who = "AnimatorController '" + name_ + "': ";
    eventCount_ = 0;
    for (size_t li = 0; li < layers_.size(); ++li) {
        auto& layer = layers_[li];
        const int layerIndex = static_cast<int>(li);
        // The fallback is set first, so an unknown default name leaves the first state chosen. A
        // layer without states gets 0 too, so the index alone does not prove that a state exists.
        layer.defaultStateIndex = 0;
        if (!layer.defaultState.empty()) {
            int d = FindState(layer.defaultState, layerIndex);
            if (d < 0)
                Log::Warning(who + "no default state '" + layer.defaultState + "'");
            else
                layer.defaultStateIndex = d;
        }
        for (auto& s : layer.states) {
            s.speedParameterIndex = -1;
            if (!s.speedParameter.empty()) {
                int p = FindParameter(s.speedParameter);
                if (p < 0 ||
                    parameters_[static_cast<size_t>(p)].kind != AnimatorParameterKind::Float)
                    Log::Warning(who + "speed parameter '" + s.speedParameter +
                                 "' is not a float; ignored");
                else
                    s.speedParameterIndex = p;
            }
            // Slots run on across states and layers: if layer 0 holds three events they take 0 to
            // 2, and the first event in layer 1 takes 3. The final count is thus the number of
            // slots an animator needs.
            for (auto& e : s.events) e.globalIndex = eventCount_++;
        }
        // Bad entries are erased first; the partition after the loop then reads the fromIndex
        // values set in it. Being stable, it keeps authoring order within each group: A to B, any
        // to C, A to D, any to E becomes any to C, any to E, A to B, A to D.
        auto& ts = layer.transitions;
        // The index moves on only when an entry is kept. With three transitions and the second
        // dropped, the third slides into slot 1 and is checked there next.
        for (size_t i = 0; i < ts.size();) {
            auto& t = ts[i];
            bool ok = true;
            t.fromIndex = t.from.empty() ? -1 : FindState(t.from, layerIndex);
            t.toIndex = FindState(t.to, layerIndex);
            // A fromIndex of -1 stands for both any state and not found, so the name is tested as
            // well; otherwise a misspelled source would turn into an any-state transition.
            if ((!t.from.empty() && t.fromIndex < 0) || t.toIndex < 0) {
                Log::Warning(who + "transition '" + t.from + "' -> '" + t.to +
                             "' names an unknown state; dropped");
                ok = false;
            }
            for (auto& c : t.conditions) {
                c.parameterIndex = FindParameter(c.parameter);
                if (c.parameterIndex < 0 ||
                    !ConditionFits(parameters_[static_cast<size_t>(c.parameterIndex)].kind,
                                   c.mode)) {
                    Log::Warning(who + "condition on '" + c.parameter + "' (" + EnumName(c.mode) +
                                 ") does not fit a parameter; transition '" + t.from + "' -> '" +
                                 t.to + "' dropped");
                    ok = false;
                }
            }
            if (ok)
                ++i;
            else
                ts.erase(ts.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Any-state transitions are weighed before the current state's own.
        std::stable_partition(ts.begin(), ts.end(),
                              [](const AnimatorTransition& t) { return t.fromIndex < 0; });
    }
    resolved_ = true;
    // Raised on every run, since slots and indices may have shifted and caches built for an
    // earlier revision can point at the wrong entries.
    ++revision_;
}

}  // namespace ks
