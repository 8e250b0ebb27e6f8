/*
 * Each frame Update asks CurrentScreen what is showing, counts the real seconds it has been up,
 * and after readSeconds hands it to Act, which taps, closes or clicks it. Play inside a mode is
 * left to the three mode pilots, which SetOn switches along with this one. The protocol op and the
 * reflected "on" property both go through SetOn, so the pilots follow either way. The Ref fields
 * may be empty; each is tested before use.
 */
#include "autoplay/SeasonAutopilot.h"

#include <string>

#include "autoplay/BridgeAutopilot.h"
#include "autoplay/CandyAutopilot.h"
#include "autoplay/LightAutopilot.h"
#include "gameflow/GameManager.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"

void SeasonAutopilot::Awake() {
    // The handler holds a Ref instead of `this`, so a request that comes when the component is
    // gone gets an error answer and touches no dead object.
    ks::Ref<SeasonAutopilot> self(this);
    world().Service<ks::ProtocolOps>().Register(
        "autopilot", [self](const ks::Json& request, ks::Json& answer, std::string& error) {
            SeasonAutopilot* pilot = self.get();
            if (!pilot) {
                error = "no autopilot in this scene";
                return false;
            }
            // The type is tested before get<bool>, so a request with "on": 1 is answered with an
            // error and changes nothing.
            if (!request.contains("on") || !request["on"].is_boolean()) {
                error = "autopilot needs an \"on\" bool";
                return false;
            }
            pilot->SetOn(request["on"].get<bool>());
            answer["on"] = pilot->on;
            return true;
        });
}

void SeasonAutopilot::OnDestroy() {
    if (auto* ops = world().FindService<ks::ProtocolOps>()) ops->Unregister("autopilot");
}

void SeasonAutopilot::SetOn(bool value) {
    // Repeating the current value must not restart the reading time or reach the mode pilots
    // again.
    if (on == value) return;
    on = value;
    screen_ = Screen::None;
    screenSeconds_ = 0;
    if (LightAutopilot* p = lightPilot.get()) p->SetOn(value);
    if (BridgeAutopilot* p = bridgePilot.get()) p->SetOn(value);
    if (CandyAutopilot* p = candyPilot.get()) p->SetOn(value);
    ks::Log::Info(value ? "Autopilot: on" : "Autopilot: off");
}

SeasonAutopilot::Screen SeasonAutopilot::CurrentScreen() const {
    // A full-screen ad covers everything else.
    if (auto* services = world().FindService<ks::Services>()) {
        const ks::AdOverlayKind ad = services->adNetwork().overlay().kind;
        if (ad != ks::AdOverlayKind::None) return Screen::Ad;
    }
    // The order from here is a priority: the win popup goes before the lose popup, and both before
    // the tutorial, which counts only while the run is neither won nor lost.
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return Screen::None;
    if (gm->winPopup && gm->winPopup->activeInHierarchy()) return Screen::Win;
    if (gm->losePopup && gm->losePopup->activeInHierarchy()) return Screen::Lose;
    if (gm->tutorialText && gm->tutorialText->activeInHierarchy() && !gm->isWin && !gm->isGameOver)
        return Screen::Tutorial;
    return Screen::None;
}

void SeasonAutopilot::Update() {
    if (!on) return;
    const Screen screen = CurrentScreen();
    if (screen != screen_) {
        screen_ = screen;
        screenSeconds_ = 0;
    }
    if (screen == Screen::None) return;
    // Screens are read in real time: an ad holds the game's time still.
    screenSeconds_ += world().time().unscaledDeltaTime();
    if (screenSeconds_ < readSeconds) return;
    // Starting the count again makes a retry possible: with readSeconds at 1, a screen that is
    // still up is acted on again about a second later.
    screenSeconds_ = 0;
    Act(screen);
}

void SeasonAutopilot::Act(Screen screen) {
    switch (screen) {
        case Screen::Tutorial:
            ks::Log::Info("Autopilot: tapping play");
            if (GameManager* gm = GameManager::Instance.get()) gm->StartGameFromTut();
            break;
        case Screen::Ad: {
            auto& ads = world().Service<ks::Services>().adNetwork();
            // A rewarded video is watched to its end; an interstitial is closed.
            if (ads.overlay().kind == ks::AdOverlayKind::Rewarded) {
                // While seconds are left nothing is done, and the next look comes after another
                // readSeconds. An ad with 2.5 s left is passed over now and taken at the first
                // look that finds none left.
                if (ads.overlay().secondsLeft <= 0) ads.ViewerWatch();
            } else {
                ks::Log::Info("Autopilot: closing the ad");
                ads.ViewerClose();
            }
            break;
        }
        case Screen::Win:
            ++winsSeen;
            ks::Log::Info("Autopilot: next");
            if (ks::Button* b = nextButton.get()) b->Click();
            break;
        case Screen::Lose:
            ++lossesSeen;
            ks::Log::Info("Autopilot: retry");
            if (ks::Button* b = retryButton.get()) b->Click();
            break;
        case Screen::None:
            break;
    }
}

KS_REFLECT(SeasonAutopilot) {
    using P = SeasonAutopilot;
    // Registered as a property, not a field, so that setting it by name runs SetOn and the mode
    // pilots switch too.
    t.Property("on", &P::IsOn, &P::SetOn);
    t.Field("lightPilot", &P::lightPilot)
        .Field("bridgePilot", &P::bridgePilot)
        .Field("nextButton", &P::nextButton)
        .Field("retryButton", &P::retryButton)
        .Field("readSeconds", &P::readSeconds)
        .ReadOnly("winsSeen", &P::winsSeen)
        .ReadOnly("lossesSeen", &P::lossesSeen)
        .Field("candyPilot", &P::candyPilot);
}
