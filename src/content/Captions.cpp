#include "content/Captions.h"

#include "audiofx/SoundManager.h"
#include "content/PanelPieces.h"
#include "content/PlayerSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/CaptionFeed.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

struct Cue {
    const char* prefix;  // clip names that begin so
    const char* caption;
};

// By clip name, as the scene's builders name their clips.
constexpr Cue kCues[] = {
    {"GreenLight", "[Referee] Green light: run!"}, {"RedLight", "[Referee] Red light: freeze!"},
    {"Countdown", "[Clock] Ten seconds left"},     {"CandyCrack", "[Crack] The candy cracked"},
    {"GlassBreak", "[Glass] A panel shattered"},
};

}  // namespace

const char* Captions::CaptionFor(std::string_view clipName) {
    for (const Cue& c : kCues)
        if (clipName.substr(0, std::string_view(c.prefix).size()) == c.prefix) return c.caption;
    return nullptr;
}

Captions* Captions::Build(ks::World& w, ks::GameObject* canvas) {
    ks::GameObject* holder = w.CreateObject("Captions", canvas);
    auto* captions = holder->AddComponent<Captions>();
    // Above the bridge's jump buttons and the banner, clear of the doll, beneath every popup.
    ks::GameObject* strip = PanelNode(w, "Strip", holder, ks::Vec2(1000, 110), ks::Vec2(0, -520));
    auto* back = strip->AddComponent<ks::Image>();
    back->color = ks::Color(0, 0, 0, 0.75f);
    back->raycastTarget = false;
    auto* text =
        PanelNode(w, "Text", strip, ks::Vec2(980, 100), ks::Vec2(0))->AddComponent<ks::Text>();
    text->fontSize = 48;
    captions->label = text;
    captions->strip = strip;
    strip->SetActive(false);
    return captions;
}

void Captions::Awake() {
    // The feed exists from now on, so sources start reporting to it.
    world().Service<ks::CaptionFeed>();
}

bool Captions::Wanted() const {
    const PlayerSettings* s = PlayerSettings::Instance.get();
    const SoundManager* sound = SoundManager::Instance.get();
    return (s && s->captions) || (sound && !sound->isSoundFxTurnOn);
}

void Captions::Update() {
    const bool wanted = Wanted();
    const char* next = nullptr;
    world().Service<ks::CaptionFeed>().Drain([&next](std::string_view name) {
        if (const char* c = CaptionFor(name)) next = c;
    });
    if (next && wanted) {
        shown_.assign(next);
        left_ = showSeconds;
        if (ks::Text* t = label.get()) t->text = shown_;
    }
    left_ -= world().time().deltaTime();
    ks::GameObject* s = strip.get();
    if (!s) return;
    const bool show = wanted && left_ > 0;
    if (s->activeSelf() != show) s->SetActive(show);
}

KS_REFLECT(Captions) {
    t.Field("label", &Captions::label);
    t.Field("strip", &Captions::strip);
    t.Field("showSeconds", &Captions::showSeconds);
    t.Property("shown", &Captions::shown);
}
