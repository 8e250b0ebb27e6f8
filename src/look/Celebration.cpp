/*
 * Shows the coin count and animates its gains, and places the confetti over the player. Awake
 * builds the counter and a fixed pool of hidden coins. From then on LateUpdate compares the
 * manager's count with the last one seen: a rise goes to Launch, which sets the pool flying, and
 * Fly adds to the shown number as coins land. The shown number plus pending_ is thus the real
 * total, and a fall in the count cancels the flights and shows the new number directly.
 */
#include "look/Celebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audiofx/EffectClips.h"
#include "audiofx/SoundManager.h"
#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr ks::Vec2 kCounterSize{230, 80};
constexpr float kCoinSize = 64;
constexpr ks::Color kPlate{0.15f, 0.17f, 0.25f, 0.85f};

ks::RectTransform* Rect(ks::GameObject& o, ks::Vec2 size) {
    auto* rect = o.AddComponent<ks::RectTransform>();
    rect->sizeDelta = size;
    return rect;
}

}  // namespace

void Celebration::Awake() {
    ks::World& w = world();
    // An object without a RectTransform gets one stretched over its parent, so the counter and
    // coins are placed against that whole area.
    if (!GetComponent<ks::RectTransform>()) {
        auto* full = gameObject().AddComponent<ks::RectTransform>();
        full->StretchToParent();
    }
    ks::GameObject* counter = w.CreateObject("CoinCounter", &gameObject());
    auto* counterRect = Rect(*counter, kCounterSize);
    counterRect->SetAnchoredPosition(counterPosition);
    auto* plate = counter->AddComponent<ks::Image>();
    plate->color = kPlate;
    plate->raycastTarget = false;
    ks::GameObject* icon = w.CreateObject("Icon", counter);
    auto* iconRect = Rect(*icon, ks::Vec2(kCoinSize));
    iconRect->anchorMin = iconRect->anchorMax = ks::Vec2(0, 0.5f);
    // Centred 40 units from the counter's left edge, so the 64-unit coin covers 8 to 72. Launch
    // repeats the 8 in its target.
    iconRect->SetAnchoredPosition(ks::Vec2(kCoinSize * 0.5f + 8, 0));
    auto* iconImage = icon->AddComponent<ks::Image>();
    iconImage->sprite = "Coin";
    iconImage->raycastTarget = false;
    ks::GameObject* label = w.CreateObject("Label", counter);
    auto* labelRect = label->AddComponent<ks::RectTransform>();
    labelRect->anchorMin = ks::Vec2(0);
    labelRect->anchorMax = ks::Vec2(1);
    // With stretched anchors this is an offset from the parent's size: 230 - 80 leaves 150 units,
    // and the shift of 40 below moves them to the right of the coin.
    labelRect->sizeDelta = ks::Vec2(-(kCoinSize + 16), 0);
    labelRect->SetAnchoredPosition(ks::Vec2((kCoinSize + 16) * 0.5f, 0));
    auto* text = label->AddComponent<ks::Text>();
    text->fontSize = 44;
    text->color = ks::Color(1, 0.86f, 0.3f, 1);
    counterText = text;
    counter_ = counterRect;

    // The pool is sized once here; changing flyingCoins afterwards has no effect. Zero or less
    // gives an empty pool, which Launch handles.
    coins_.resize(static_cast<size_t>(std::clamp(flyingCoins, 0, 32)));
    for (Coin& c : coins_) {
        ks::GameObject* o = w.CreateObject("FlyingCoin", &gameObject());
        auto* image = o->AddComponent<ks::Image>();
        image->sprite = "Coin";
        image->raycastTarget = false;
        c.rect = Rect(*o, ks::Vec2(kCoinSize));
        o->SetActive(false);
    }
}

// Gives the canvas position of a point one unit above the player's origin. Without a player,
// camera or canvas it returns the centre, so coins still have a start.
ks::Vec2 Celebration::PlayerOnCanvas() {
    const PlayerBase* player = PlayerBase::Instance.get();
    ks::Camera* camera = ks::Camera::Main(world());
    const auto* canvas = gameObject().GetComponentInParent<ks::Canvas>();
    if (!player || !camera || !canvas) return ks::Vec2(0);
    const ks::Vec3 p =
        camera->WorldToScreenPoint(player->transform().position() + ks::Vec3(0, 1, 0));
    // A point behind the camera has no meaningful screen position.
    if (p.z <= 0) return ks::Vec2(0);
    const float scale = std::max(canvas->scaleFactor(), 0.01f);
    // Screen pixels from the top-left to canvas units from the centre, y up.
    return ks::Vec2(p.x - 540.0f, 960.0f - p.y) / scale;
}

void Celebration::ShowNumber(int coins) {
    shown_ = coins;
    if (ks::Text* t = counterText.get()) t->SetText(std::to_string(coins));
}

void Celebration::Launch(int gained) {
    const int n = static_cast<int>(coins_.size());
    // With no coins to carry it, the gain is shown at once.
    if (n == 0) {
        ShowNumber(shown_ + gained);
        return;
    }
    // Added to, not replaced: a gain during a flight restarts the whole pool, and the amount that
    // has not landed yet is carried over.
    pending_ += gained;
    // With 8 coins, a gain of 100 gives 12 each: seven land 84 and the last brings the remaining
    // 16. A gain of 3 gives 1 each, so the first three carry it and the others add 0.
    perCoin_ = std::max(1, pending_ / n);
    const ks::Vec2 from = PlayerOnCanvas();
    for (int i = 0; i < n; ++i) {
        Coin& c = coins_[static_cast<size_t>(i)];
        // Spreads the starts over five columns, -48 to 48, and three rows, 0 to 40, so the coins
        // do not lie on top of each other.
        c.from =
            from + ks::Vec2(static_cast<float>(i % 5 - 2) * 24, static_cast<float>(i % 3) * 20);
        // The centre of the counter's coin icon: 115 - 32 - 8 = 75 units left of the counter's
        // centre.
        c.to = counterPosition - ks::Vec2(kCounterSize.x * 0.5f - kCoinSize * 0.5f - 8, 0);
        c.age = 0;
        c.delay = coinStagger * static_cast<float>(i);
        c.flying = true;
        // Hidden until its delay has passed; Fly shows it again. This also takes down a coin
        // caught in mid-flight.
        if (ks::RectTransform* r = c.rect.get()) r->gameObject().SetActive(false);
    }
}

void Celebration::Fly(float dt) {
    // The floor avoids a division by zero when flightSeconds is 0.
    const float seconds = std::max(flightSeconds, 0.05f);
    for (Coin& c : coins_) {
        if (!c.flying) continue;
        ks::RectTransform* r = c.rect.get();
        c.age += dt;
        const float t = (c.age - c.delay) / seconds;
        if (t < 0) continue;
        if (t >= 1) {
            // Cleared before the search below, which would otherwise find this coin and never
            // report a last one.
            c.flying = false;
            if (r) r->gameObject().SetActive(false);
            // Each landing coin adds its share; the last one lands the remainder.
            const bool last =
                std::none_of(coins_.begin(), coins_.end(), [](const Coin& o) { return o.flying; });
            // The min keeps pending_ from going below zero when there are more coins than gained
            // units.
            const int add = last ? pending_ : std::min(perCoin_, pending_);
            pending_ -= add;
            ShowNumber(shown_ + add);
            if (auto* sound = SoundManager::Instance.get())
                sound->PlaySingleSoundFx(EffectClips::Coin(), false);
            continue;
        }
        if (!r) continue;
        if (!r->gameObject().activeSelf()) r->gameObject().SetActive(true);
        // An arc: out and up from the player, then in to the counter.
        const float ease = t * t * (3 - 2 * t);
        ks::Vec2 p = c.from + (c.to - c.from) * ease;
        // The sine is 0 at both ends, so start and target are still met; halfway it pushes the
        // coin 140 units sideways, away from the counter.
        p.x += std::sin(t * 3.14159f) * 140 * (c.from.x < c.to.x ? -1.0f : 1.0f);
        r->SetAnchoredPosition(p);
        const float s = 1.2f - 0.5f * t;
        r->transform().SetLocalScale(ks::Vec3(s, s, 1));
    }
}

void Celebration::FollowConfetti() {
    GameManager* gm = GameManager::Instance.get();
    ks::ParticleSystem* confetti = gm ? gm->confettiPs.get() : nullptr;
    const bool on = confetti && confetti->gameObject().activeInHierarchy();
    // Acts on the change to active, so the confetti stays where it started even if the player
    // moves on. The state is recorded below even when there was no player to place it by.
    if (on && !confettiOn_)
        if (const PlayerBase* player = PlayerBase::Instance.get())
            confetti->transform().SetPosition(player->transform().position() + confettiAbovePlayer);
    confettiOn_ = on;
}

void Celebration::LateUpdate() {
    FollowConfetti();
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    const int total = gm->GetCurrentCoin();
    // Negative means no count has been seen yet. Showing it directly keeps the stored coins from
    // flying in at the start.
    if (total_ < 0) {
        ShowNumber(total);  // the stored count, from the first frame
    } else if (total > total_) {
        Launch(total - total_);
    } else if (total < total_) {
        pending_ = 0;  // spent or reset: show it as it is
        // Landing coins would otherwise go on playing their sound after the count was reset.
        for (Coin& c : coins_) {
            c.flying = false;
            if (ks::RectTransform* r = c.rect.get()) r->gameObject().SetActive(false);
        }
        ShowNumber(total);
    }
    // Updated after the comparison, so one gain launches one flight.
    total_ = total;
    // Unscaled time keeps the coins moving while the game's time scale is 0.
    Fly(world().time().unscaledDeltaTime());
}

KS_REFLECT(Celebration) {
    t.Field("counterPosition", &Celebration::counterPosition);
    t.Field("flyingCoins", &Celebration::flyingCoins);
    t.Field("flightSeconds", &Celebration::flightSeconds);
    t.Field("coinStagger", &Celebration::coinStagger);
    t.Field("confettiAbovePlayer", &Celebration::confettiAbovePlayer);
    t.Field("counterText", &Celebration::counterText);
    t.Method("shownCoins", &Celebration::shownCoins);
}
