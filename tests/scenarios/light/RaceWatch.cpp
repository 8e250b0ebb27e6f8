/*
 * Plays a light race frame by frame and turns what it sees into figures a test can check. The
 * constructor loads the scene and lets it settle, Start must then set the race going, and Run
 * counts overlaps once before it steps the world and calls Watch after each frame. Watch compares
 * each contestant with the flags kept from the frame before, so that a win or a shot is counted
 * when it happens and not again on later frames. Those flags last as long as the watcher, not just
 * one Run.
 */
#include "RaceWatch.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "characters/BotController.h"
#include "characters/CharacterManager.h"
#include "characters/PlayerBase.h"
#include "content/GameScene.h"
#include "gameflow/GameManager.h"
#include "modes/light/AdminController.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace ks::test {

namespace {
// Centres closer than this over the ground count as overlapping; exactly this far apart does not.
constexpr float kBodyWidth = 0.6f;
}

struct RaceWatch::Seen {
    struct Flags {
        bool moving = false;
        bool falling = false;
        bool shot = false;
        bool won = false;
        bool deadWinner = false;
    };
    // Matched to the crowd's list by index, so the list must keep its order during a race.
    std::vector<Flags> flags;
};

RaceWatch::RaceWatch(uint64_t seed) : tw_(std::make_unique<TestWorld>(seed)), seen_(new Seen) {
    LoadGameScene(tw_->world(), launch_);
    tw_->Frames(30);
    gm_ = GameManager::Instance.get();
    player_ = PlayerBase::Instance.get();
    crowd_ = CharacterManager::Instance.get();
}

// Defined here because the header only declares Seen, and unique_ptr needs the complete type to
// delete it.
RaceWatch::~RaceWatch() = default;

void RaceWatch::Start(Player player) {
    if (!gm_ || !player_ || !crowd_) return;
    const bool autopilot = player == Player::Autopilot;
    // An inactive player is skipped by both the overlap count and Watch, so the figures then cover
    // the bots alone.
    if (player == Player::Absent) player_->gameObject().SetActive(false);
    gm_->StartGameFromTut();
    tw_->Frames(2);
    if (autopilot) {
        if (const auto* op = tw_->world().Service<ProtocolOps>().Find("autopilot")) {
            Json answer;
            std::string error;
            (*op)(Json{{"op", "autopilot"}, {"on", true}}, answer, error);
        }
    }
}

void RaceWatch::CountOverlaps(RaceFigures& figures) {
    const auto& all = crowd_->allCharacters;
    for (size_t i = 0; i < all.size(); ++i) {
        // Starting at i + 1 counts each pair once: three bodies all touching one another give 3.
        for (size_t j = i + 1; j < all.size(); ++j) {
            CharacterBase* a = all[i].get();
            CharacterBase* b = all[j].get();
            if (!a || !b || !a->gameObject().activeInHierarchy() ||
                !b->gameObject().activeInHierarchy())
                continue;
            // Height is ignored: bodies 0.3 apart in x and 0.4 in z are 0.5 apart, which counts.
            const Vec3 d = a->transform().position() - b->transform().position();
            if (std::sqrt(d.x * d.x + d.z * d.z) < kBodyWidth) figures.overlapsAtStart += 1;
        }
    }
}

void RaceWatch::Watch(RaceFigures& f) {
    const auto& all = crowd_->allCharacters;
    seen_->flags.resize(all.size());
    const AdminController* admin = AdminController::GetInstance();
    const bool timeOut = admin && admin->state == AdminController::State::TimeOut;
    // Still -1 means not yet counted, so this runs only on the first time-out frame; a race
    // decided earlier keeps -1.
    if (timeOut && f.botsLeftAtTimeOut < 0) {
        f.botsLeftAtTimeOut = 0;
        for (const auto& ref : all)
            if (CharacterBase* c = ref.get(); c && c->gameObject().activeInHierarchy() &&
                                              !c->gameObject().CompareTag("Player") && !c->isWin &&
                                              !c->isTempDeath)
                f.botsLeftAtTimeOut += 1;
    }
    for (size_t i = 0; i < all.size(); ++i) {
        CharacterBase* c = all[i].get();
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        Seen::Flags& was = seen_->flags[i];
        const Vec3 p = c->transform().position();
        f.lowestY = std::min(f.lowestY, p.y);
        f.widestX = std::max(f.widestX, std::fabs(p.x));
        f.furthestZ = std::max(f.furthestZ, p.z);
        if (Rigidbody* body = c->rigid.get()) {
            const float speed = math::Length(body->velocity());
            if (speed > f.fastestSpeed) {
                f.fastestSpeed = speed;
                std::ostringstream who;
                who << c->gameObject().name() << (c->isDeath ? " dead" : "")
                    << (c->isFalling ? " tumbling" : "") << (c->isWin ? " won" : "")
                    << (c->isMoving ? " running" : "") << " at z " << p.z;
                f.fastestWho = who.str();
            }
        }
        const bool bot = !c->gameObject().CompareTag("Player");
        if (!bot && c->isTempDeath && !was.shot) {
            std::ostringstream how;
            // The flags from the frame before tell what the player was doing when shot. The time
            // is that of the frame's start, as Run adds to it after Watch.
            how << (was.moving ? "running" : "") << (was.falling ? " tumbling" : "") << " at "
                << p.x << "," << p.z << " t " << f.seconds;
            f.playerShotHow = how.str();
        }
        if (c->isTempDeath && !was.shot && bot) {
            // Time-out is tested first, so a bot shot then counts as executed even if it was
            // running.
            if (timeOut)
                f.botsExecuted += 1;
            else if (was.moving || was.falling)
                f.botsShotRunning += 1;
            else
                f.botsShotStanding += 1;
            const auto* b = static_cast<BotController*>(c);
            // Counted on top of the running or standing figure, not instead of it.
            if (!timeOut && b->currentMoveData && b->currentMoveData->moveType == MoveType::Right)
                f.ruleKeepersShot += 1;
        }
        if (c->isWin && !was.won && bot) f.botsFinished += 1;
        const bool deadWinner = c->isWin && c->isDeath;
        // Death and victory may come in either order; the first frame with both counts, for the
        // player too.
        if (deadWinner && !was.deadWinner) f.deadWinners += 1;
        // Must come last, since the checks above need the previous frame's values.
        was = {c->isMoving, c->isFalling, c->isTempDeath, c->isWin, deadWinner};
    }
}

RaceFigures RaceWatch::Run(double limit, double after) {
    RaceFigures f;
    if (!gm_ || !player_ || !crowd_) return f;
    CountOverlaps(f);
    const int frames = static_cast<int>(limit / TestWorld::kFrame);
    // Negative until there is an outcome, then the frames still to run: with 2, two more frames
    // are stepped after the deciding one.
    int left = -1;
    for (int frame = 0; frame < frames; ++frame) {
        tw_->Frame();
        Watch(f);
        f.seconds += TestWorld::kFrame;
        if (left < 0 && (gm_->isWin || gm_->isGameOver)) {
            left = static_cast<int>(after / TestWorld::kFrame);
            // Taken on the deciding frame, so later changes don't alter it; if the limit comes
            // first, both stay false and Describe says "neither".
            f.playerWon = player_->isWin;
            f.playerShot = player_->isTempDeath;
        }
        if (left == 0) break;
        if (left > 0) left -= 1;
    }
    return f;
}

std::string Describe(const RaceFigures& f) {
    std::ostringstream out;
    out << "fastest " << f.fastestSpeed << " (" << f.fastestWho << "), lowest y " << f.lowestY
        << ", widest x " << f.widestX << ", furthest z " << f.furthestZ << ", bots finished "
        << f.botsFinished << ", shot running " << f.botsShotRunning << ", shot standing "
        << f.botsShotStanding << " (rule keepers shot " << f.ruleKeepersShot
        << "), left at time-out " << f.botsLeftAtTimeOut << ", executed " << f.botsExecuted
        << ", dead winners " << f.deadWinners << ", overlaps at start " << f.overlapsAtStart
        << ", player "
        << (f.playerWon    ? "won"
            : f.playerShot ? "shot " + f.playerShotHow
                           : "neither")
        << " after " << f.seconds << " s";
    return out.str();
}

}  // namespace ks::test
