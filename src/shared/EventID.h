// The referee's move events, carried by the world's event bus.
#pragma once

#include "platform/core/ReflectionDecl.h"
#include "platform/events/EventBus.h"

enum class EventID : int32_t { StartMove = 0, ContinueMove = 1, PauseMove = 2, Frighten = 3 };

KS_ENUM_NAMES(EventID, "StartMove", "ContinueMove", "PauseMove", "Frighten")

// The bus of one scene; made on first use.
inline ks::EventBus<EventID>& GameEvents(ks::World& world) {
    return world.Service<ks::EventBus<EventID>>();
}
