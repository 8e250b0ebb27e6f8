#include "platform/fx/FxSystem.h"

#include "platform/fx/ParticleSystem.h"
#include "platform/fx/TrailRenderer.h"

namespace ks {

// Swap-remove keyed by the slot each component keeps, so leaving costs the same for any count.
template <class T>
void FxSystem::AddTo(std::vector<T*>& list, T* item) {
    if (item->systemSlot_ >= 0) return;
    item->systemSlot_ = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void FxSystem::RemoveFrom(std::vector<T*>& list, T* item) {
    const int slot = item->systemSlot_;
    if (slot < 0 || slot >= static_cast<int>(list.size()) ||
        list[static_cast<size_t>(slot)] != item)
        return;
    list[static_cast<size_t>(slot)] = list.back();
    list[static_cast<size_t>(slot)]->systemSlot_ = slot;
    list.pop_back();
    item->systemSlot_ = -1;
}

void FxSystem::Register(ParticleSystem* system) {
    AddTo(systems_, system);
}
void FxSystem::Unregister(ParticleSystem* system) {
    RemoveFrom(systems_, system);
}
void FxSystem::Register(TrailRenderer* trail) {
    AddTo(trails_, trail);
}
void FxSystem::Unregister(TrailRenderer* trail) {
    RemoveFrom(trails_, trail);
}

void FxSystem::OnAfterTweens(World& world) {
    const float scaled = world.time().deltaTime();
    const float unscaled = world.time().unscaledDeltaTime();
    // Simulating never enables or disables a component, so the list holds still meanwhile.
    for (ParticleSystem* s : systems_) s->Simulate(s->useUnscaledTime ? unscaled : scaled);
}

void FxSystem::OnAfterLateUpdate(World& world) {
    const double now = world.time().time();
    for (TrailRenderer* t : trails_) t->Record(now);
}

}  // namespace ks
