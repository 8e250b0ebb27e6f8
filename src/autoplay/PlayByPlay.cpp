#include "autoplay/PlayByPlay.h"

#include <algorithm>
#include <string>

#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "gameflow/GameManager.h"
#include "modes/bridge/GlassBridgeController.h"
#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "shared/ModeName.h"

namespace {

const char* ModeWord(int modeIndex) {
    switch (static_cast<ModeName>(modeIndex)) {
        case ModeName::Light:
            return "light";
        case ModeName::Candy:
            return "candy";
        case ModeName::Bridge:
            return "bridge";
    }
    return "unknown";
}

// The accounts of one world, kept as they are enabled, so that the host's question after every
// frame costs no walk through the scene.
class Accounts final : public ks::WorldService {
  public:
    explicit Accounts(ks::World&) {}
    void OnSceneUnload(ks::World&) override { live.clear(); }
    std::vector<const PlayByPlay*> live;
};

}  // namespace

KS_REFLECT(PlayByPlay) {
    t.Field("gameManager", &PlayByPlay::gameManager)
        .Field("characterManager", &PlayByPlay::characterManager)
        .ReadOnly("results", &PlayByPlay::results)
        .ReadOnly("finished", &PlayByPlay::finished);
}

void PlayByPlay::OnEnable() {
    auto& accounts = world().Service<Accounts>().live;
    if (std::find(accounts.begin(), accounts.end(), this) == accounts.end())
        accounts.push_back(this);
    auto& bus = GameEvents(world());
    // Once the account has ended nothing more is told, however long the run goes on.
    onGreen_ = bus.Register(this, EventID::ContinueMove, [this](void*) {
        if (!finished) Say("Green light");
    });
    onRed_ = bus.Register(this, EventID::PauseMove, [this](void*) {
        // The referee also posts a pause when it is reset, in the frame its mode's result shows
        // or a new visit begins: the red light is told next frame, unless one of those came.
        if (!finished && !reported_ && modeShown_ == static_cast<int>(ModeName::Light))
            redPending_ = true;
    });
    onTimeUp_ = bus.Register(this, EventID::Frighten, [this](void*) {
        if (!finished) Say("Time is up");
    });
}

void PlayByPlay::OnDisable() {
    auto& bus = GameEvents(world());
    bus.Remove(this, EventID::ContinueMove, onGreen_);
    bus.Remove(this, EventID::PauseMove, onRed_);
    bus.Remove(this, EventID::Frighten, onTimeUp_);
}

void PlayByPlay::OnDestroy() {
    if (auto* accounts = world().FindService<Accounts>()) std::erase(accounts->live, this);
}

void PlayByPlay::Update() {
    if (finished) return;
    if (CharacterManager* cm = characterManager.get()) {
        const auto& all = cm->allCharacters;
        if (dead_.size() != all.size()) dead_.assign(all.size(), false);
        for (size_t i = 0; i < all.size(); ++i) {
            const CharacterBase* c = all[i].get();
            const bool dead = c && c->isDeath;
            if (dead && !dead_[i]) SayOut(*c);
            dead_[i] = dead;
        }
    }
    GameManager* gm = gameManager.get();
    if (!gm) return;
    if (startSeason_ < 0) startSeason_ = gm->seasonIndex;
    WatchResult(*gm);
    WatchMode(*gm);
    if (redPending_) {
        redPending_ = false;
        if (!reported_) Say("Red light");
    }
    WatchFinishLine();
    WatchBridge();
    WatchCandy();
    // The season steps on as the last mode is won; its result is told first.
    if (gm->seasonIndex > startSeason_ && reported_) {
        finished = true;
        Say("The season is won");
    } else if (results >= kMaxResults) {
        finished = true;
        Say("Stopping: the season is not won");
    }
}

void PlayByPlay::WatchMode(GameManager& gm) {
    ks::GameObject* mode = gm.currentModeObj.get();
    if (!mode || !mode->activeInHierarchy() || mode == mode_.get()) return;
    // After a win the old mode stays up while the next one loads: a visit begins only once the
    // mode shown is the one of the manager's index.
    const auto index = static_cast<size_t>(gm.modeIndex);
    if (gm.modeIndex < 0 || index >= gm.modesSpawned.size() || gm.modesSpawned[index] != mode)
        return;
    mode_ = mode;
    // The manager moves its index on as soon as a mode is won; the account names the mode shown.
    modeShown_ = gm.modeIndex;
    bridge_ = nullptr;
    cut_ = nullptr;
    landings_ = 0;
    finishTold_ = false;
    candyTold_ = false;
    cracks_ = 0;
    brokenTold_ = false;
    std::string line = "Season " + std::to_string(gm.seasonIndex) + ": the ";
    line += ModeWord(gm.modeIndex);
    line += " mode begins";
    Say(line.c_str());
    if (gm.modeIndex == static_cast<int>(ModeName::Bridge))
        bridge_ = mode->GetComponentInChildren<GlassBridgeController>();
    if (gm.modeIndex == static_cast<int>(ModeName::Candy))
        cut_ = mode->GetComponentInChildren<CandyCutController>();
}

void PlayByPlay::WatchCandy() {
    const CandyCutController* cut = cut_.get();
    if (!cut) return;
    const Candy* candy = cut->candy.get();
    if (candy && !candyTold_) {
        candyTold_ = true;
        // Candy objects are named "Candy" + the shape's name.
        std::string shape = candy->gameObject().name();
        if (shape.rfind("Candy", 0) == 0 && shape.size() > 5) shape.erase(0, 5);
        Say(("The player picks the " + shape + " candy").c_str());
    }
    const Needle* needle = cut->needle.get();
    if (needle && needle->breakNum > cracks_) {
        cracks_ = needle->breakNum;
        Say("The candy cracks");
    } else if (needle && needle->breakNum < cracks_) {
        cracks_ = needle->breakNum;
    }
    if (candy && candy->isBreakAll && !brokenTold_) {
        brokenTold_ = true;
        Say("The candy breaks");
    }
}

void PlayByPlay::WatchFinishLine() {
    const PlayerBase* player = PlayerBase::Instance.get();
    if (finishTold_ || !player || modeShown_ != static_cast<int>(ModeName::Light)) return;
    if (!player->isWin) return;
    finishTold_ = true;
    Say("The player crosses the finish line");
}

void PlayByPlay::WatchBridge() {
    const GlassBridgeController* bridge = bridge_.get();
    if (!bridge || modeShown_ != static_cast<int>(ModeName::Bridge)) return;
    if (bridge->jumpIndex > landings_) {
        landings_ = bridge->jumpIndex;
        Say(("Safe landing on pair " + std::to_string(landings_)).c_str());
    } else if (bridge->jumpIndex < landings_) {
        landings_ = bridge->jumpIndex;
    }
}

void PlayByPlay::WatchResult(GameManager& gm) {
    const bool won = gm.winPopup && gm.winPopup->activeInHierarchy();
    const bool lost = gm.losePopup && gm.losePopup->activeInHierarchy();
    if (!won && !lost) {
        if (reported_) {
            // The popup has closed: the next mode, or the same one again, is a new visit.
            reported_ = false;
            redPending_ = false;
            mode_ = nullptr;
        }
        return;
    }
    if (reported_) return;
    reported_ = true;
    ++results;
    std::string line = "Result: the ";
    line += ModeWord(modeShown_);
    line += won ? " mode is won" : " mode is lost";
    Say(line.c_str());
}

void PlayByPlay::Say(const char* text) {
    std::printf("[%6.2f s] %s\n", world().time().time(), text);
    std::fflush(stdout);
}

void PlayByPlay::SayOut(const CharacterBase& c) {
    std::string who = c.gameObject().CompareTag("Player") ? "the player" : "a bot";
    if (c.nameText && !c.nameText->text.empty()) who += " (" + c.nameText->text + ")";
    // Only the light mode's referee shoots; elsewhere a contestant falls or runs out of time.
    const bool light = modeShown_ == static_cast<int>(ModeName::Light);
    Say(((light ? "Shot: " : "Out: ") + who).c_str());
}

bool PlayByPlay::AnyFinished(ks::World& world) {
    const auto* accounts = world.FindService<Accounts>();
    if (!accounts) return false;
    for (const PlayByPlay* p : accounts->live)
        if (p->finished && !p->IsDestroyed()) return true;
    return false;
}
