// Plays an animator controller: parameters, the per-layer state walk, animation events sent
// through reflection to the components of the animator's own object, and state behaviours.
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorControllerCodec.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {

namespace {
// A frame long enough to loop a clip this many times fires the events of this many loops only.
constexpr int kMaxLoopsPerStep = 4;
}  // namespace

// An animator is itself among the components BindEvent searches, so an animation event can reach
// the operations registered here. For instance, an event named SetTrigger with a string argument
// matches by name and by its arity of 1.
KS_REFLECT(Animator) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("unscaledTime", &Animator::unscaledTime);
    t.Property("layerCount", &Animator::layerCount);
    t.Method("SetFloat", &Animator::SetFloat);
    t.Method("SetInteger", &Animator::SetInteger);
    t.Method("SetBool", &Animator::SetBool);
    t.Method("SetTrigger", &Animator::SetTrigger);
    t.Method("ResetTrigger", &Animator::ResetTrigger);
    t.Method("GetFloat", &Animator::GetFloat);
    t.Method("GetInteger", &Animator::GetInteger);
    t.Method("GetBool", &Animator::GetBool);
    t.Method("Play", &Animator::Play);
    t.Method("CurrentStateName", &Animator::CurrentStateName);
    t.Method("NormalizedTime", &Animator::NormalizedTime);
    t.Method("IsInState", &Animator::IsInState);
    t.Method("Restart", &Animator::Restart);
}

// Copies the settings alone. The bindings point at components of the source's object, so carrying
// them over would make the copy's events call into that object; the copy builds its own caches on
// first use.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      unscaledTime(other.unscaledTime) {}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    // Forgetting the built controller forces a rebuild even when the same one is set again, so
    // parameters return to their defaults and layers to their start. No exit behaviours run for
    // the states left this way.
    built_ = nullptr;
    EnsureReady();
}

// ---- readiness -----------------------------------------------------------------------------

bool Animator::EnsureReady() {
    if (!controller) return false;
    // Resolve comes before the comparison because it raises the revision; the other way round,
    // this call would keep caches built for the old indices.
    if (!controller->resolved()) controller->Resolve();
    if (built_ != controller.get() || revision_ != controller->revision()) Rebuild();
    return true;
}

// Sizes every cache to the controller and starts afresh: parameter values set earlier are lost,
// and each layer owes its OnStateEnter again.
void Animator::Rebuild() {
    const auto& params = controller->parameters();
    values_.assign(params.size(), Value{});
    for (size_t i = 0; i < params.size(); ++i) {
        switch (params[i].kind) {
            case AnimatorParameterKind::Float:
                values_[i].f = params[i].defaultFloat;
                break;
            case AnimatorParameterKind::Int:
                values_[i].i = params[i].defaultInt;
                break;
            default:
                values_[i].b = params[i].defaultBool;
                break;
        }
    }
    layers_.assign(controller->layers().size(), LayerState{});
    // A layer without states keeps state -1, which Advance skips and State answers with null.
    for (size_t li = 0; li < layers_.size(); ++li)
        if (!controller->layers()[li].states.empty())
            layers_[li].state = controller->layers()[li].defaultStateIndex;
    // Clearing before the resize discards every old slot; a resize alone would keep the targets
    // and arguments of events that held the same index before.
    bindings_.clear();
    bindings_.resize(static_cast<size_t>(controller->eventCount()));
    allBound_ = false;
    built_ = controller.get();
    revision_ = controller->revision();
    // Tells a walk in progress that the states beneath it have changed.
    ++serial_;
}

// Unlike Play, this runs no exit behaviours and defers the enter ones: the fresh LayerState has
// `entering` set, so the next StepLayer calls them.
void Animator::Restart() {
    if (!EnsureReady()) return;
    const auto& params = controller->parameters();
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].kind == AnimatorParameterKind::Trigger) values_[i].b = false;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const auto& layer = controller->layers()[li];
        layers_[li] = LayerState{};
        if (!layer.states.empty()) layers_[li].state = layer.defaultStateIndex;
    }
    ++serial_;
}

// Restarts before enlisting, so the system finds the layers in their default states. An animator
// with no controller enlists too, and its steps do nothing until it gets one.
void Animator::OnEnable() {
    Restart();
    world().Service<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    if (auto* system = world().FindService<AnimationSystem>()) system->Remove(*this);
}

// ---- parameters ----------------------------------------------------------------------------

void Animator::WarnUnknown(std::string_view what, std::string_view name) const {
    // The key joins the complaint and the name, so each pair is logged once per animator; the list
    // outlives rebuilds and controller changes.
    std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("Animator on '" + gameObjectName() + "': " + std::string(what) + " '" +
                 std::string(name) + "'");
}

// Turns a name into an index into values_, or -1 after a warning. The const getters cannot build
// the caches, so a controller not yet built is reported here, while the setters call EnsureReady
// first.
int Animator::Parameter(std::string_view name, AnimatorParameterKind kind) const {
    if (!controller || built_ != controller.get()) {
        WarnUnknown("no controller for parameter", name);
        return -1;
    }
    const int i = controller->FindParameter(name);
    if (i < 0) {
        WarnUnknown("no parameter", name);
        return -1;
    }
    const auto k = controller->parameters()[static_cast<size_t>(i)].kind;
    // The leniency goes one way: GetBool and SetBool accept a trigger, but SetTrigger on a plain
    // bool is refused as another kind.
    const bool boolish = kind == AnimatorParameterKind::Bool && k == AnimatorParameterKind::Trigger;
    if (k != kind && !boolish) {
        WarnUnknown("parameter of another kind", name);
        return -1;
    }
    return i;
}

void Animator::SetFloat(const std::string& name, float value) {
    EnsureReady();
    // A NaN or infinity would spread through speed multipliers into the layer's time, so the
    // previous value is kept instead.
    if (!std::isfinite(value)) {
        WarnUnknown("non-finite value for", name);
        return;
    }
    const int i = Parameter(name, AnimatorParameterKind::Float);
    if (i >= 0) values_[static_cast<size_t>(i)].f = value;
}

void Animator::SetInteger(const std::string& name, int value) {
    EnsureReady();
    const int i = Parameter(name, AnimatorParameterKind::Int);
    if (i >= 0) values_[static_cast<size_t>(i)].i = value;
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureReady();
    const int i = Parameter(name, AnimatorParameterKind::Bool);
    if (i >= 0) values_[static_cast<size_t>(i)].b = value;
}

// The trigger stays set across steps until a transition naming it fires, ResetTrigger or SetBool
// clears it, or a restart or rebuild resets it.
void Animator::SetTrigger(const std::string& name) {
    EnsureReady();
    const int i = Parameter(name, AnimatorParameterKind::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)].b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureReady();
    const int i = Parameter(name, AnimatorParameterKind::Trigger);
    if (i >= 0) values_[static_cast<size_t>(i)].b = false;
}

float Animator::GetFloat(const std::string& name) const {
    const int i = Parameter(name, AnimatorParameterKind::Float);
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(const std::string& name) const {
    const int i = Parameter(name, AnimatorParameterKind::Int);
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

bool Animator::GetBool(const std::string& name) const {
    const int i = Parameter(name, AnimatorParameterKind::Bool);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

// ---- state queries -------------------------------------------------------------------------

const AnimatorState* Animator::State(int layerIndex) const {
    // Null covers a missing or unbuilt controller, a layer out of range and a layer without
    // states, so the queries built on this need no checks of their own.
    if (!controller || built_ != controller.get()) return nullptr;
    if (layerIndex < 0 || layerIndex >= static_cast<int>(layers_.size())) return nullptr;
    const int s = layers_[static_cast<size_t>(layerIndex)].state;
    if (s < 0) return nullptr;
    return &controller->layers()[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(s)];
}

// Takes a snapshot by value: behaviours handed it keep reading the same numbers even if one of
// them moves the layer on.
AnimatorStateInfo Animator::Info(int layerIndex) const {
    AnimatorStateInfo info;
    const AnimatorState* s = State(layerIndex);
    if (!s) return info;
    const LayerState& l = layers_[static_cast<size_t>(layerIndex)];
    info.name = s->name;
    info.stateIndex = l.state;
    info.length = s->length;
    // On a looping state the time is not wrapped: 2.4 means the third loop, 40% through.
    info.normalizedTime = l.time;
    info.loop = s->loop;
    // Combines the state's speed with its parameter, but leaves out the animator's own `speed`,
    // which only StepLayer applies.
    info.speed = s->speed;
    if (s->speedParameterIndex >= 0)
        info.speed *= values_[static_cast<size_t>(s->speedParameterIndex)].f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    return Info(layer);
}

std::string Animator::CurrentStateName(int layer) const {
    const AnimatorState* s = State(layer);
    return s ? s->name : std::string();
}

float Animator::NormalizedTime(int layer) const {
    return State(layer) ? layers_[static_cast<size_t>(layer)].time : 0.0f;
}

bool Animator::IsInState(const std::string& stateName, int layer) const {
    const AnimatorState* s = State(layer);
    return s && s->name == stateName;
}

std::string Animator::gameObjectName() const {
    return World::PathOf(gameObject());
}

// ---- playing -------------------------------------------------------------------------------

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    // Play skips transitions and their conditions, so it consumes no triggers. Naming the current
    // state exits and enters it again.
    if (!EnsureReady()) {
        WarnUnknown("no controller to play state", stateName);
        return;
    }
    const int s = controller->FindState(stateName, layer);
    // SwitchState indexes with the state unchecked, so a name that was not found has to stop here.
    if (s < 0) {
        WarnUnknown("no state to play", stateName);
        return;
    }
    SwitchState(layer, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void Animator::SwitchState(int layerIndex, int toState, float normalizedTime) {
    const auto& layer = controller->layers()[static_cast<size_t>(layerIndex)];
    LayerState& l = layers_[static_cast<size_t>(layerIndex)];
    // Raised before any callback and remembered: if an exit behaviour calls Play, that inner
    // switch raises it again and this outer one can tell it was overtaken.
    const uint32_t mine = ++serial_;
    // A state still owed its OnStateEnter was never entered as far as its behaviours know, so it
    // gets no exit either.
    if (l.state >= 0 && !l.entering) {
        const AnimatorState& old = layer.states[static_cast<size_t>(l.state)];
        const AnimatorStateInfo info = Info(layerIndex);
        for (const auto& b : old.behaviours) b->OnStateExit(*this, info, layerIndex);
        // Moving between two states of sub-machine "A" does not count as leaving it; moving from
        // "A" to "B", or to a state held by the layer itself, does.
        const bool leavesMachine =
            !old.stateMachine.empty() &&
            layer.states[static_cast<size_t>(toState)].stateMachine != old.stateMachine;
        if (leavesMachine)
            for (const auto& b : old.behaviours)
                b->OnStateMachineExit(*this, old.stateMachine, layerIndex);
        if (serial_ != mine) return;  // a behaviour moved the layer elsewhere already
    }
    // The layer is updated before the enter behaviours run, so their queries already see the new
    // state and its start time.
    l.state = toState;
    l.time = normalizedTime;
    l.entering = false;
    // Lets the next step fire an event placed exactly at the start time, such as one at 0 when
    // entering at 0.
    l.inclusive = true;
    const AnimatorStateInfo info = Info(layerIndex);
    for (const auto& b : layer.states[static_cast<size_t>(toState)].behaviours)
        b->OnStateEnter(*this, info, layerIndex);
}

// ---- the step ------------------------------------------------------------------------------

void Animator::Advance(float dt) {
    if (!EnsureReady()) return;
    // Must follow EnsureReady, since a rebuild empties the bindings and clears the flag.
    if (!allBound_) BindAllEvents();
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        if (layers_[static_cast<size_t>(li)].state < 0) continue;
        StepLayer(li, dt);
        // An event or behaviour may have hidden or destroyed the object, in which case the
        // remaining layers are left alone.
        if (!isActiveAndEnabled() || IsDestroyed()) return;
    }
}

void Animator::StepLayer(int layerIndex, float dt) {
    LayerState& l = layers_[static_cast<size_t>(layerIndex)];
    const auto& layer = controller->layers()[static_cast<size_t>(layerIndex)];
    if (l.entering) {
        // Owed since a restart: enter the default state before anything else.
        l.entering = false;
        l.inclusive = true;
        const AnimatorStateInfo info = Info(layerIndex);
        for (const auto& b : layer.states[static_cast<size_t>(l.state)].behaviours)
            b->OnStateEnter(*this, info, layerIndex);
        if (!isActiveAndEnabled()) return;
    }
    // Conditions see the time reached by the previous step, so a state that arrives at its exit
    // time now leaves on the next step. After a switch, the new state is advanced by this step's
    // full dt.
    TryTransitions(layerIndex);
    if (!isActiveAndEnabled()) return;

    // Read after the transitions, because a switch made there raises it too; an earlier reading
    // would make every such step look interrupted.
    const uint32_t serial = serial_;
    const AnimatorState& s = layer.states[static_cast<size_t>(l.state)];
    float rate = speed * s.speed;
    if (s.speedParameterIndex >= 0) rate *= values_[static_cast<size_t>(s.speedParameterIndex)].f;
    const float from = l.time;
    // Time counts in clip lengths: dt 0.5 at rate 1 on a clip of length 2 adds 0.25. A clip
    // without length jumps to 1 when the rate is positive, which also avoids dividing by zero.
    float to = s.length > 0 ? from + dt * rate / s.length : (dt * rate > 0 ? 1.0f : from);
    // One-shot states rest at 0 or 1, while looping ones keep counting so FireEvents can tell the
    // loops apart.
    if (!s.loop) to = std::clamp(to, 0.0f, 1.0f);
    if (!std::isfinite(to)) to = from;
    // Time and the inclusive flag are stored before events fire. A handler calling Play sets both
    // for its new state, and writing them afterwards would overwrite that.
    l.time = to;
    const bool inclusive = l.inclusive;
    l.inclusive = false;
    // Playing backwards fires no events. A step of zero length still fires those at the start time
    // of a state just entered.
    if (to > from || (inclusive && to >= from)) {
        if (!FireEvents(layerIndex, from, to, inclusive)) return;
    }
    if (serial_ != serial) return;
    const AnimatorStateInfo info = Info(layerIndex);
    // The check follows each behaviour because any of them may switch state, making `s` and `info`
    // describe a state already left.
    for (const auto& b : s.behaviours) {
        b->OnStateUpdate(*this, info, layerIndex);
        if (serial_ != serial || !isActiveAndEnabled()) return;
    }
    for (const auto& b : s.behaviours) {
        b->OnStateMove(*this, info, layerIndex);
        if (serial_ != serial || !isActiveAndEnabled()) return;
    }
}

bool Animator::ConditionsHold(const AnimatorTransition& t, float time) const {
    // Since looping time is unwrapped, an exit time of 0.9 holds at 0.95 and also at 1.3; it is a
    // threshold, not a window in each loop.
    if (t.hasExitTime && time < t.exitTime) return false;
    const auto& params = controller->parameters();
    // All conditions have to hold. With none, the transition is free to fire as soon as any exit
    // time is reached.
    for (const auto& c : t.conditions) {
        const size_t p = static_cast<size_t>(c.parameterIndex);
        const Value v = values_[p];
        const bool isFloat = params[p].kind == AnimatorParameterKind::Float;
        // Lets one pair of comparisons serve floats and ints; ints beyond 2^24 may be rounded on
        // the way.
        const float number = isFloat ? v.f : static_cast<float>(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Compares whole numbers only: the threshold loses its fraction, so 2.9 matches 2.
                ok = v.i == static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::NotEquals:
                ok = v.i != static_cast<int>(c.threshold);
                break;
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    const auto& params = controller->parameters();
    for (const auto& c : t.conditions) {
        const size_t p = static_cast<size_t>(c.parameterIndex);
        // Clears the triggers named by the transition that fires; those of transitions that were
        // turned down stay set for later steps.
        if (params[p].kind == AnimatorParameterKind::Trigger) values_[p].b = false;
    }
}

bool Animator::TryTransitions(int layerIndex) {
    const auto& layer = controller->layers()[static_cast<size_t>(layerIndex)];
    const LayerState& l = layers_[static_cast<size_t>(layerIndex)];
    // The list's order is the priority: the first transition that holds wins, and a layer takes at
    // most one per step.
    for (const auto& t : layer.transitions) {
        if (t.fromIndex >= 0 && t.fromIndex != l.state) continue;
        // Without this, an any-state transition whose bool stays true would restart its own target
        // at every step.
        if (t.fromIndex < 0 && t.toIndex == l.state && !t.canTransitionToSelf) continue;
        if (!ConditionsHold(t, l.time)) continue;
        // Consumed before the switch, so a trigger set again by an exit or enter behaviour
        // survives. Layers share the values, so a later layer no longer sees this trigger in the
        // same step.
        ConsumeTriggers(t);
        SwitchState(layerIndex, t.toIndex, t.offset);
        return true;
    }
    return false;
}

// ---- animation events ----------------------------------------------------------------------

bool Animator::FireEvents(int layerIndex, float from, float to, bool inclusive) {
    const LayerState& l = layers_[static_cast<size_t>(layerIndex)];
    const AnimatorState& s =
        controller->layers()[static_cast<size_t>(layerIndex)].states[static_cast<size_t>(l.state)];
    if (s.events.empty()) return true;
    const uint32_t serial = serial_;
    // Looping states visit each whole loop the step touches; one-shot states have cycle 0 alone.
    int first = s.loop ? static_cast<int>(std::floor(from)) : 0;
    int last = s.loop ? static_cast<int>(std::floor(to)) : 0;
    // Keeps the latest loops: a step from 0.5 to 9.2 would cover cycles 0 to 9, but starts at 9 -
    // 4 + 1 = 6 and drops the events before.
    first = std::max(first, last - kMaxLoopsPerStep + 1);
    for (int cycle = first; cycle <= last; ++cycle) {
        for (const auto& e : s.events) {
            const float at = static_cast<float>(cycle) + e.normalizedTime;
            // The span excludes its start and includes its end, so an event exactly on the border
            // of two steps fires once, in the earlier one.
            const bool after = inclusive ? at >= from : at > from;
            if (!after || at > to) continue;
            Fire(e);
            // The handler may have moved the animator on; firing the remaining events would then
            // act for a state no longer playing.
            if (serial_ != serial || !isActiveAndEnabled() || IsDestroyed()) return false;
        }
    }
    return true;
}

void Animator::BindAllEvents() {
    // Only a rebuild clears this. Components added or removed later are noticed by Fire, binding
    // by binding.
    allBound_ = true;
    for (const auto& layer : controller->layers())
        for (const auto& state : layer.states)
            for (const auto& e : state.events)
                if (e.globalIndex >= 0 && e.globalIndex < static_cast<int>(bindings_.size()))
                    BindEvent(e, bindings_[static_cast<size_t>(e.globalIndex)]);
}

namespace {
// The most derived operation of that name and arity (FindMethods' first such match), found
// without gathering the matches: rebinding allocates nothing once the targets have room.
const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name, size_t arity) {
    // Starts at the component's own type and climbs to its bases, so a derived operation hides a
    // base one of the same name and arity. One with another arity is passed over.
    for (const TypeInfo* t = &type; t; t = t->Base())
        for (const MethodInfo& m : t->methods)
            if (m.arity == arity && m.name == name) return &m;
    return nullptr;
}
}  // namespace

void Animator::BindEvent(const AnimationEvent& e, EventBinding& b) {
    const size_t arity = e.arg == AnimationEvent::Arg::None ? 0 : 1;
    b.targets.clear();
    const auto& components = gameObject().components();
    for (const auto& c : components) {
        if (c->IsDestroyed()) continue;
        if (const MethodInfo* m = FindMethod(c->Type(), e.methodName, arity))
            b.targets.push_back({Ref<Component>(c.get()), m});
    }
    // Counts destroyed components as well, to match the plain size that Fire compares with.
    b.componentCount = components.size();
    b.resolved = true;
    // The arguments depend on the event alone, which keeps its slot until the next rebuild.
    if (b.argsBuilt) return;
    b.argsBuilt = true;
    switch (e.arg) {
        case AnimationEvent::Arg::None:
            b.args = std::make_shared<const Json>(Json::array());
            break;
        case AnimationEvent::Arg::String:
            b.args = std::make_shared<const Json>(Json::array({e.stringArg}));
            break;
        case AnimationEvent::Arg::Float:
            b.args = std::make_shared<const Json>(Json::array({e.floatArg}));
            break;
        case AnimationEvent::Arg::Int:
            b.args = std::make_shared<const Json>(Json::array({e.intArg}));
            break;
    }
}

void Animator::Fire(const AnimationEvent& e) {
    // Events the controller has not given a slot are ignored.
    if (e.globalIndex < 0 || e.globalIndex >= static_cast<int>(bindings_.size())) return;
    EventBinding& b = bindings_[static_cast<size_t>(e.globalIndex)];
    // Rebinds when the number of components has changed or a bound one is gone, so a component
    // added after the first step still receives events.
    bool stale = !b.resolved || b.componentCount != gameObject().components().size();
    for (size_t i = 0; !stale && i < b.targets.size(); ++i) stale = !b.targets[i].component;
    if (stale) BindEvent(e, b);
    if (b.targets.empty()) {
        if (!b.warned)
            Log::Warning("Animator on '" + gameObjectName() + "': no component has '" +
                         e.methodName + "' for the animation event of state '" +
                         CurrentStateName() + "'");
        // Marks the binding, so an event repeated in every loop logs once; a later rebind can
        // still find a target.
        b.warned = true;
        return;
    }
    CodecContext ctx{&world()};
    for (size_t i = 0; i < b.targets.size(); ++i) {
        Component* c = b.targets[i].component.get();
        // A handler called earlier in this loop may have destroyed this target.
        if (!c) continue;
        Json result;
        std::string err;
        // The invoker takes an untyped pointer, so the conversion to Object has to happen first,
        // while the compiler still knows the type and can adjust the address.
        void* self = static_cast<Object*>(c);
        // The call stands before the `warned` test on purpose of order: swapped, a binding that
        // had warned once would never be invoked again. A failure does not keep the other targets
        // from being called.
        if (!b.targets[i].method->invoke(self, *b.args, ctx, result, err) && !b.warned) {
            Log::Warning("Animator on '" + gameObjectName() + "': animation event '" +
                         e.methodName + "' failed: " + err);
            b.warned = true;
        }
    }
}

}  // namespace ks
