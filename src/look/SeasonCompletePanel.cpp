/*
 * Builds the season card once in Awake, keeps it inactive, and lets LateUpdate decide when it
 * appears. LateUpdate compares the game manager's season index and coin count with the values it
 * stored earlier: a rise in the index saves the season's result and sets pending_, and the win
 * popup's next change from closed to open calls Open. The pop animation then runs in the same
 * LateUpdate. The button leads to NextSeason, which works by clicking the popup's own button, so
 * the popup has to be there for the game to go on.
 */
#include "look/SeasonCompletePanel.h"

#include <algorithm>

#include "gameflow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

ks::RectTransform* Place(ks::GameObject& o, ks::Vec2 size, ks::Vec2 at) {
    auto* rect = o.AddComponent<ks::RectTransform>();
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(at);
    return rect;
}

ks::Text* Words(ks::World& w, const char* name, ks::GameObject* parent, ks::Vec2 size, ks::Vec2 at,
                const char* words, float fontSize, ks::Color color) {
    ks::GameObject* o = w.CreateObject(name, parent);
    Place(*o, size, at);
    auto* text = o->AddComponent<ks::Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->color = color;
    return text;
}

// Gives null when the popup, its "NextButton" object or the Button on it is absent, so the caller
// needs a single test.
ks::Button* FindNext(const GameManager& gm) {
    const ks::GameObject* popup = gm.winPopup.get();
    if (!popup) return nullptr;
    const ks::Transform* next = popup->transform().Find("NextButton");
    return next ? next->gameObject().GetComponent<ks::Button>() : nullptr;
}

}  // namespace

void SeasonCompletePanel::Awake() {
    ks::World& w = world();
    ks::GameObject* root = w.CreateObject("Panel", &gameObject());
    auto* full = root->AddComponent<ks::RectTransform>();
    full->StretchToParent();
    // The dim takes the taps, so the popup beneath is not pressed through it.
    root->AddComponent<ks::Image>()->color = ks::Color(0.02f, 0.03f, 0.08f, 0.85f);
    ks::GameObject* card = w.CreateObject("Card", root);
    // card_ is kept because LateUpdate scales the card alone; the dim behind it stays at full size
    // throughout the pop.
    card_ = Place(*card, ks::Vec2(900, 1000), ks::Vec2(0, 60));
    card->AddComponent<ks::Image>()->color = ks::Color(0.16f, 0.20f, 0.38f, 1);
    ks::GameObject* band = w.CreateObject("Band", card);
    // 425 is half the card's height less half the band's, 500 - 75, which lines the band up with
    // the card's top edge.
    Place(*band, ks::Vec2(900, 150), ks::Vec2(0, 425));
    band->AddComponent<ks::Image>()->color = ks::Color(0.98f, 0.78f, 0.22f, 1);
    Words(w, "Heading", band, ks::Vec2(860, 130), ks::Vec2(0), "SEASON COMPLETE", 72,
          ks::Color(0.2f, 0.12f, 0.05f, 1));
    title = Words(w, "Title", card, ks::Vec2(860, 150), ks::Vec2(0, 220), "Season 1", 96,
                  ks::Color::White());
    ks::GameObject* coin = w.CreateObject("Coin", card);
    Place(*coin, ks::Vec2(140), ks::Vec2(-250, 20));
    coin->AddComponent<ks::Image>()->sprite = "Coin";
    coinsText = Words(w, "Coins", card, ks::Vec2(520, 140), ks::Vec2(90, 20), "+0", 88,
                      ks::Color(1, 0.86f, 0.3f, 1));
    Words(w, "Caption", card, ks::Vec2(860, 90), ks::Vec2(0, -110), "coins earned this season", 48,
          ks::Color(0.85f, 0.88f, 1, 1));
    ks::GameObject* next = w.CreateObject("NextSeasonButton", card);
    Place(*next, ks::Vec2(560, 170), ks::Vec2(0, -330));
    next->AddComponent<ks::Image>()->color = ks::Color(0.2f, 0.75f, 0.3f, 1);
    // The listener holds a Ref and not a bare this, so a click that comes after the component is
    // gone finds null and does nothing.
    next->AddComponent<ks::Button>()->onClick.AddListener(
        [self = ks::Ref<SeasonCompletePanel>(this)] {
            if (SeasonCompletePanel* p = self.get()) p->NextSeason();
        });
    Words(w, "Label", next, ks::Vec2(540, 150), ks::Vec2(0), "NEXT SEASON", 64, ks::Color::White());
    panel = root;
    // Only the child root is switched off. The component sits on the parent object, so its
    // LateUpdate goes on watching for the season's end while the panel is hidden.
    root->SetActive(false);
}

bool SeasonCompletePanel::shown() const {
    const ks::GameObject* p = panel.get();
    return p && p->activeSelf();
}

// The season is printed as passed, with nothing added. Setting age_ to 0 restarts the pop, and
// since LateUpdate calls this before its scaling step, the card is already small in the frame it
// appears.
void SeasonCompletePanel::Open(int season, int earned) {
    ks::GameObject* p = panel.get();
    if (!p) return;
    if (ks::Text* t = title.get()) t->SetText("Season " + std::to_string(season));
    if (ks::Text* c = coinsText.get()) c->SetText("+" + std::to_string(earned));
    p->SetActive(true);
    age_ = 0;
}

void SeasonCompletePanel::NextSeason() {
    GameManager* gm = GameManager::Instance.get();
    // The click comes before the panel is hidden. With no manager, popup or button there is
    // nothing to click, and the panel just closes.
    if (ks::Button* next = gm ? FindNext(*gm) : nullptr) next->Click();
    if (ks::GameObject* p = panel.get()) p->SetActive(false);
}

void SeasonCompletePanel::LateUpdate() {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    const int season = gm->seasonIndex, coins = gm->GetCurrentCoin();
    // The first frame with a manager only takes the current values as the baseline, so a game that
    // resumes at season 3 does not count as having just finished one.
    if (season_ < 0 || seasonCoins_ < 0) {
        season_ = season;
        seasonCoins_ = coins;
    }
    if (season > season_) {
        // The season's last win: its coins are in, the popup follows after its delay.
        pending_ = true;
        endedSeason_ = season_;
        // With 120 coins at the season's start and 300 now, earned_ is 180 and 300 becomes the
        // next baseline. If the count has fallen, the result is held at 0.
        earned_ = std::max(0, coins - seasonCoins_);
        seasonCoins_ = coins;
    } else if (season < season_) {
        seasonCoins_ = coins;  // a reset
    }
    season_ = season;
    const ks::GameObject* popup = gm->winPopup.get();
    const bool open = popup && popup->activeInHierarchy();
    // Only the frame in which the popup opens counts, and pending_ is used up there, so win popups
    // within a season open no panel.
    if (open && !popupOpen_ && pending_) {
        pending_ = false;
        Open(endedSeason_, earned_);
    }
    // shown() has already found panel non-null, which is why it is used here without another test.
    if (!open && popupOpen_ && shown()) panel->SetActive(false);
    popupOpen_ = open;
    if (!shown()) return;
    // Unscaled time lets the card pop in even when the game's clock is slowed or stopped.
    age_ += world().time().unscaledDeltaTime();
    if (ks::RectTransform* card = card_.get()) {
        const float t = std::clamp(age_ / std::max(popSeconds, 0.01f), 0.0f, 1.0f);
        // Out-back: a little past full size, then settling.
        const float s = 1 + 2.7f * (t - 1) * (t - 1) * (t - 1) + 1.7f * (t - 1) * (t - 1);
        card->transform().SetLocalScale(ks::Vec3(s, s, 1));
    }
}

KS_REFLECT(SeasonCompletePanel) {
    t.Field("popSeconds", &SeasonCompletePanel::popSeconds);
    t.Field("panel", &SeasonCompletePanel::panel);
    t.Field("title", &SeasonCompletePanel::title);
    t.Field("coinsText", &SeasonCompletePanel::coinsText);
    t.Method("shown", &SeasonCompletePanel::shown);
    t.Method("NextSeason", &SeasonCompletePanel::NextSeason);
}
