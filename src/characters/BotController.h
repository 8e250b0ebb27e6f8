// A computer-controlled contestant: runs straight ahead while the race lets it, and at every
// green light decides by its percent tables whether it plays by the rules this cycle.
#pragma once

#include <memory>
#include <vector>

#include "characters/CharacterBase.h"
#include "characters/MoveData.h"
#include "characters/MoveRightData.h"
#include "characters/MoveWrongData.h"

class BotController : public CharacterBase {
    KS_COMPONENT(BotController, CharacterBase)

  private:
    float maxScaleSpeed = 0;

  public:
    std::shared_ptr<MoveData> currentMoveData;
    std::shared_ptr<MoveRightData> currentRightMoveData;
    std::shared_ptr<MoveWrongData> currentWrongMoveData;
    std::vector<MoveData> moveDatas;
    std::vector<MoveRightData> moveRightDatas;
    std::vector<MoveWrongData> moveWrongDatas;

    void Start() override;
    void OnStartMove() override;
    void OnContinueMove() override;
    void OnPauseMove() override;
    void OnFrighten() override;
    bool MoveCondition() override;
    void Win(int rankId) override;
    void Update() override;

    void HandleNotMove();
    void HandleMoveRight();
    void HandleStillMoveAfterScan();
    void HandleStopThenMove();
    void HandleScanAroundToPushIt();
    void HandleAlmostFall();
    void SetBotMoveState(bool _isMoving);
    void DelayStopFromPause();
    void MoveRight();
    std::shared_ptr<MoveData> MoveDataRandomed();
    std::shared_ptr<MoveRightData> MoveRightDataRandomed();
    std::shared_ptr<MoveWrongData> MoveWrongDataRandomed();
    void RandomPercentMoveRightData();
    void RandomPercentMoveWrongData();
    void InitMovePercentData();

    [[nodiscard]] float GetMaxScaleSpeed() const { return maxScaleSpeed; }
    void SetMaxScaleSpeed(float value) { maxScaleSpeed = value; }

  private:
    ks::Routine DelaySetPauseMove(float seconds);
    ks::Routine StopThenMove();
    ks::Routine AlmostFall();
    void StartSlowDown();

    void PrimeDraws();

    // A copy of every row of a table, handed out by the draws while the row is unchanged. A
    // copied bot makes its own, so that no two bots share a drawn record.
    template <class R>
    struct DrawnRows {
        std::vector<std::shared_ptr<R>> rows;
        DrawnRows() = default;
        DrawnRows(const DrawnRows&) {}
        DrawnRows& operator=(const DrawnRows&) { return *this; }
    };
    DrawnRows<MoveData> drawnMoveDatas_;
    DrawnRows<MoveRightData> drawnMoveRightDatas_;
    DrawnRows<MoveWrongData> drawnMoveWrongDatas_;
};
