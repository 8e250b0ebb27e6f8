/*
 * Turns the names of played clips into a caption line shown for showSeconds. Update drains the
 * feed each frame, looks each name up with CaptionFor and restarts the countdown in left_ on a
 * match; the strip is active only while that countdown runs and Wanted agrees.
 */
#include "content/Captions.h"

#include "audiofx/SoundManager.h"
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

// By clip name, as the recipes name their clips.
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
    // Drained even while captions are not wanted, so that old sounds do not surface once they are.
    // If several known clips arrive in one frame, the last one wins.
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
    // Turning captions off hides a running line at once.
    const bool show = wanted && left_ > 0;
    if (s->activeSelf() != show) s->SetActive(show);
}

KS_REFLECT(Captions) {
    t.Field("label", &Captions::label);
    t.Field("strip", &Captions::strip);
    t.Field("showSeconds", &Captions::showSeconds);
    t.Property("shown", &Captions::shown);
}
