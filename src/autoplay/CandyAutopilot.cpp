// The candy autopilot: one candy chosen a moment after the popup opens, then taps timed from the
// pointer's place on the bar and the force label. Switched by the season autopilot.
#include "autoplay/CandyAutopilot.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "autoplay/AutopilotTap.h"
#include "gameflow/GameManager.h"
#include "gameflow/PopupAnim.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

// The number a force label shows; false when it shows none.
bool ReadForce(const ks::Text& label, float& out) {
    // The number must open the text; whatever follows it is ignored, so "12.5 N" gives 12.5. An
    // empty label or a leading space fails and leaves `out` unchanged.
    const std::string& s = label.text;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), out);
    return result.ec == std::errc();
}

}  // namespace

void CandyAutopilot::SetOn(bool value) {
    // Setting the same value again must not restart the popup wait or throw away a cut reading in
    // progress.
    if (on == value) return;
    on = value;
    popupShown_ = 0;
    chosen_ = false;
    ResetCutReading();
    // Lifts a held pointer and drops a waiting tap, so none is delivered after the switch.
    if (!on) world().Service<AutopilotTap>().Release(world());
}

void CandyAutopilot::OnDisable() {
    if (on) world().Service<AutopilotTap>().Release(world());
}

void CandyAutopilot::Update() {
    if (!on) return;
    HandleChoice();
    HandleCut();
}

CandyCutController* CandyAutopilot::FindController() {
    // A remembered controller that is inactive yields null without a new search; the search below
    // runs only while none is held.
    if (CandyCutController* c = controller_.get()) return c->isActiveAndEnabled() ? c : nullptr;
    // The mode instance is made on its first visit and kept; found once, then remembered.
    GameManager* gm = GameManager::Instance.get();
    ks::GameObject* mode = gm ? gm->currentModeObj.get() : nullptr;
    if (!mode || !mode->activeInHierarchy()) return nullptr;
    CandyCutController* c = mode->GetComponentInChildren<CandyCutController>();
    controller_ = c;
    return c;
}

void CandyAutopilot::HandleChoice() {
    PopupAnim* popup = selectPopup.get();
    // Hiding the popup rearms the choice, so each showing gets its own wait and one click.
    if (!popup || !popup->gameObject().activeInHierarchy()) {
        popupShown_ = 0;
        chosen_ = false;
        return;
    }
    if (chosen_) return;
    popupShown_ += world().time().deltaTime();
    if (popupShown_ < readSeconds) return;
    std::vector<ks::Button*> buttons;
    popup->gameObject().GetComponentsInChildren<ks::Button>(buttons);
    // Only pressable buttons enter the draw. If none is left, chosen_ stays false and the next
    // frame looks again without a new wait.
    std::erase_if(buttons, [](const ks::Button* b) { return !b->IsPressable(); });
    if (buttons.empty()) return;
    const int last = static_cast<int>(buttons.size()) - 1;
    ks::Button* pick = buttons[static_cast<size_t>(world().random().Range(0, last))];
    ks::Log::Info("Autopilot: choosing the candy '" + pick->gameObject().name() + "'");
    chosen_ = true;
    pick->Click();
}

void CandyAutopilot::ResetCutReading() {
    reading_ = false;
    lastPos_ = 0;
    sinceTap_ = 0;
    tapPos_ = 0;
    peakPos_ = 0;
    rise_ = 0;
}

// Decides once per frame whether to tap. The position is followed even in frames that may not tap,
// because the push of one tap, measured here, limits when the next may come.
void CandyAutopilot::HandleCut() {
    CandyCutController* c = FindController();
    const ks::GameObject* bar = c ? c->forceBar.get() : nullptr;
    const Needle* needle = c ? c->needle.get() : nullptr;
    const ks::Text* label = needle ? needle->forceText.get() : nullptr;
    const ks::Transform* start = c ? c->startPoint.get() : nullptr;
    const ks::Transform* end = c ? c->endPoint.get() : nullptr;
    const ks::Transform* pointer = c ? c->triangle.get() : nullptr;
    // The bar shows while the cut is under way and hides when it is lost.
    if (!c || !c->isStarted || !bar || !bar->activeInHierarchy() || !label || !start || !end ||
        !pointer) {
        if (reading_) ResetCutReading();
        return;
    }
    const float span = end->position().x - start->position().x;
    if (span == 0) return;
    // The pointer's place as a fraction of the bar: with the start at x 100 and the end at 500, a
    // pointer at 300 gives 0.5. The division also holds for a bar that runs towards smaller x.
    const float p = (pointer->position().x - start->position().x) / span;
    float force = 0;
    if (!ReadForce(*label, force)) return;
    if (!reading_) {
        reading_ = true;
        lastPos_ = p;
        // Starts the interval as already served, so the first tap of a cut need not wait for it.
        sinceTap_ = minTapInterval;
    }
    sinceTap_ += world().time().deltaTime();
    const bool rising = p > lastPos_;
    if (rising) {
        // While the pointer climbs only the peak moves. Once it stops, peak minus tap position is
        // the push: a tap at 0.4 that peaks at 0.55 gives 0.15.
        peakPos_ = std::max(peakPos_, p);
    } else if (peakPos_ > tapPos_) {
        rise_ = peakPos_ - tapPos_;  // the push of the last tap, measured once it has ended
    }
    lastPos_ = p;
    // A tap must leave the pointer at or below holdHigh if it pushes as far as the last one. With
    // a push of 0.15 and a limit of 0.7, a pointer at 0.5 may be tapped (0.65), but one at 0.6
    // must first sink (0.75).
    const bool mayTap =
        !rising && sinceTap_ >= minTapInterval && force < forceCeiling && p + rise_ <= holdHigh;
    if (!mayTap) return;
    world().Service<AutopilotTap>().Tap(tapScreenPoint);
    sinceTap_ = 0;
    // Peak and tap position start level, so rise_ keeps its old value until the pointer has
    // climbed above this point and stopped.
    tapPos_ = p;
    peakPos_ = p;
}

KS_REFLECT(CandyAutopilot) {
    t.Property("on", &CandyAutopilot::IsOn, &CandyAutopilot::SetOn);
    t.Field("selectPopup", &CandyAutopilot::selectPopup);
    t.Field("readSeconds", &CandyAutopilot::readSeconds);
    t.Field("holdHigh", &CandyAutopilot::holdHigh);
    t.Field("forceCeiling", &CandyAutopilot::forceCeiling);
    t.Field("minTapInterval", &CandyAutopilot::minTapInterval);
    t.Field("tapScreenPoint", &CandyAutopilot::tapScreenPoint);
}
