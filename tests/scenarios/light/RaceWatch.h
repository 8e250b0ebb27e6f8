// Plays light races in the real scene and watches every contestant each frame: how fast any of
// them goes, where they end up, who finishes, who is shot and in what state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/GameLaunch.h"
#include "support/TestWorld.h"

class GameManager;
class PlayerBase;
class CharacterManager;

namespace ks::test {

struct RaceFigures {
    float fastestSpeed = 0;      // the largest speed of any contestant on the ground
    std::string fastestWho;      // the name of that contestant and its state then
    float lowestY = 1e9f;        // the lowest foot height of any contestant
    float widestX = 0;           // the largest |x| of any contestant
    float furthestZ = -1e9f;     // the furthest any contestant got along the course
    int botsFinished = 0;        // bots that won
    int botsShotRunning = 0;     // bots shot by the cone while running or tumbling
    int botsShotStanding = 0;    // bots shot by the cone while neither running nor tumbling
    int ruleKeepersShot = 0;     // bots shot by the cone in a cycle they meant to keep
    int botsLeftAtTimeOut = -1;  // bots neither finished nor shot when the time ran out
    int botsExecuted = 0;        // bots shot when the time ran out
    int deadWinners = 0;         // contestants that won while dead
    int overlapsAtStart = 0;     // pairs of bodies closer than a body's width when placed
    bool playerWon = false;
    bool playerShot = false;
    std::string playerShotHow;  // the player's state on the frame before it was shot
    double seconds = 0;         // how long the race ran
};

class RaceWatch {
  public:
    explicit RaceWatch(uint64_t seed);
    ~RaceWatch();

    enum class Player { Autopilot, StandsStill, Absent };
    // Starts the light race from its tutorial, the player run by the autopilot, standing still
    // on the start block, or taken off the course.
    void Start(Player player);
    // Steps frames until the attempt has an outcome and `after` seconds more have passed, or
    // `limit` seconds in all.
    RaceFigures Run(double limit, double after);

    TestWorld& tw() { return *tw_; }

  private:
    void Watch(RaceFigures& figures);
    void CountOverlaps(RaceFigures& figures);

    GameLaunch launch_;
    std::unique_ptr<TestWorld> tw_;
    GameManager* gm_ = nullptr;
    PlayerBase* player_ = nullptr;
    CharacterManager* crowd_ = nullptr;
    struct Seen;
    std::unique_ptr<Seen> seen_;
};

std::string Describe(const RaceFigures& f);

}  // namespace ks::test
