/*
 * Prints timestamped lines about the running game to stdout. Lights and the time-up call arrive as
 * events on the game's bus, while deaths and the result are found by polling in Update. Every line
 * goes out through Say, and AnyFinished lets a caller ask whether a result has been printed.
 */
#include "content/PlayByPlay.h"

#include <string>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "gameflow/GameManager.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

KS_REFLECT(PlayByPlay) {
    t.Field("gameManager", &PlayByPlay::gameManager)
        .Field("characterManager", &PlayByPlay::characterManager)
        .ReadOnly("finished", &PlayByPlay::finished);
}

void PlayByPlay::OnEnable() {
    auto& bus = GameEvents(world());
    onGreen_ = bus.Register(this, EventID::ContinueMove, [this](void*) { Say("Green light"); });
    onRed_ = bus.Register(this, EventID::PauseMove, [this](void*) {
        // The referee also posts a pause when it is reset; only a game under way has a red light.
        GameManager* gm = gameManager.get();
        if (gm && !gm->isWin && !gm->isGameOver && !reported_) Say("Red light");
    });
    onTimeUp_ = bus.Register(this, EventID::Frighten, [this](void*) { Say("Time is up"); });
}

// The tokens come from OnEnable, so each Register there needs its matching Remove here.
void PlayByPlay::OnDisable() {
    auto& bus = GameEvents(world());
    bus.Remove(this, EventID::ContinueMove, onGreen_);
    bus.Remove(this, EventID::PauseMove, onRed_);
    bus.Remove(this, EventID::Frighten, onTimeUp_);
}

void PlayByPlay::Update() {
    if (CharacterManager* cm = characterManager.get()) {
        const auto& all = cm->allCharacters;
        // Flags and characters share indices. A change in the count clears all flags, so anyone
        // dead at that moment is announced in this same pass.
        if (dead_.size() != all.size()) dead_.assign(all.size(), false);
        for (size_t i = 0; i < all.size(); ++i) {
            const CharacterBase* c = all[i].get();
            const bool dead = c && c->isDeath;
            if (dead && !dead_[i]) SayShot(*c);
            // Storing the current state, not just deaths, lets a character who stands up again be
            // announced a second time.
            dead_[i] = dead;
        }
    }
    GameManager* gm = gameManager.get();
    // Shots are handled above this return, so they are still printed after the result.
    if (!gm || reported_) return;
    const bool won = gm->winPopup && gm->winPopup->activeInHierarchy();
    const bool lost = gm->losePopup && gm->losePopup->activeInHierarchy();
    if (!won && !lost) return;
    reported_ = true;
    finished = true;
    Say(won ? "Result: the mode is won" : "Result: the mode is lost");
}

void PlayByPlay::Say(const char* text) {
    std::printf("[%6.2f s] %s\n", world().time().time(), text);
    // Flushed per line so that piped output appears at once.
    std::fflush(stdout);
}

void PlayByPlay::SayShot(const CharacterBase& c) {
    std::string who = c.gameObject().CompareTag("Player") ? "the player" : "a bot";
    if (c.nameText && !c.nameText->text.empty()) who += " (" + c.nameText->text + ")";
    Say(("Shot: " + who).c_str());
}

bool PlayByPlay::AnyFinished(ks::World& world) {
    bool any = false;
    bool done = false;
    world.ForEachObject([&](ks::GameObject& o) {
        if (auto* p = o.GetComponent<PlayByPlay>()) {
            any = true;
            done = done || p->finished;
        }
    });
    // With several accounts, one finished is enough.
    return !any || done;
}
