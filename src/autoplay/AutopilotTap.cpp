// The candy autopilot's taps, delivered where a host delivers a player's.
#include "autoplay/AutopilotTap.h"

#include "platform/input/Input.h"

// One point and one flag are kept, not a queue: a second call before the next frame start replaces
// the first.
void AutopilotTap::Tap(ks::Vec2 screenPixels) {
    at_ = screenPixels;
    pending_ = true;
}

void AutopilotTap::Release(ks::World& world) {
    pending_ = false;
    if (!held_) return;
    held_ = false;
    if (auto* input = world.FindService<ks::Input>()) input->SetPointer(false, at_);
}

void AutopilotTap::OnFrameStart(ks::World& world) {
    if (!held_ && !pending_) return;
    ks::Input& input = world.Service<ks::Input>();
    // The old press ends before a waiting tap begins, so a tap requested while the pointer is down
    // still gets a press of its own.
    if (held_) {
        input.SetPointer(false, at_);
        held_ = false;
    }
    if (pending_) {
        input.SetPointer(true, at_);
        held_ = true;
        pending_ = false;
    }
}

void AutopilotTap::OnSceneUnload(ks::World&) {
    pending_ = false;
    held_ = false;
}
