/*
 * Keeps a table with one row per connectable event, through which other code counts and adds
 * listeners without knowing the control's class. The casts in a row hold only for components of
 * the row's type, so both lookups test IsA before they give a row out.
 */
#include "platform/assets/SceneSignals.h"

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace ks {

namespace {

const SignalInfo kSignals[] = {
    {&Button::StaticType, "onClick", false,
     [](Component& c) { return static_cast<Button&>(c).onClick.listenerCount(); },
     [](Component& c, std::function<void(const Json&)> listener) {
         static_cast<Button&>(c).onClick.AddListener([listener] { listener(Json()); });
     }},
    {&Toggle::StaticType, "onValueChanged", true,
     [](Component& c) { return static_cast<Toggle&>(c).onValueChanged.listenerCount(); },
     [](Component& c, std::function<void(const Json&)> listener) {
         static_cast<Toggle&>(c).onValueChanged.AddListener(
             [listener](bool on) { listener(Json(on)); });
     }},
};

}  // namespace

const SignalInfo* FindSignal(const Component& component, std::string_view name) {
    for (const SignalInfo& s : kSignals)
        if (s.name == name && component.Type().IsA(s.type())) return &s;
    return nullptr;
}

void SignalsOf(const Component& component, std::vector<const SignalInfo*>& out) {
    for (const SignalInfo& s : kSignals)
        if (component.Type().IsA(s.type())) out.push_back(&s);
}

// The pointers lead into connections_, so a later Add or a scene unload can make them invalid.
void SceneConnections::Live(std::vector<const SceneConnection*>& out) const {
    for (const SceneConnection& c : connections_)
        if (c.source) out.push_back(&c);
}

}  // namespace ks
