// A ragdoll bot: walks forward on its own and, at every light change of the referee, decides
// by the bots' percent tables whether it keeps walking, stops in time or stops too late.
#pragma once

#include <memory>
#include <vector>

#include "characters/MoveData.h"
#include "characters/MoveRightData.h"
#include "characters/MoveWrongData.h"
#include "ragdoll/CharacterHumanBase.h"

class BotHumanController : public CharacterHumanBase {
    KS_COMPONENT(BotHumanController, CharacterHumanBase)

  public:
    bool isPauseMove = false;
    float maxScaleSpeed = 0;
    std::shared_ptr<MoveData> currentMoveData;
    std::shared_ptr<MoveRightData> currentRightMoveData;
    std::shared_ptr<MoveWrongData> currentWrongMoveData;
    std::vector<MoveData> moveDatas;
    std::vector<MoveRightData> moveRightDatas;
    std::vector<MoveWrongData> moveWrongDatas;

    void Start() override;
    void Update() override;
    bool MoveCondition() override;
    void OnStartMove() override;
    void OnContinueMove() override;
    void OnPauseMove() override;
    void OnFrighten() override;
    void Win() override;
    void ResetState() override;

    void MoveRight();
    void InitMovePercentData();
    void SetBotMoveState(bool _isMoving);
    void HandleNotMove();
    void HandleMoveRight();
    void HandleStillMoveAfterScan();
    void HandleStopThenMove();
    void HandleScanAroundToPushIt();
    void HandleAlmostFall();
    void DelayStopFromPause();

  private:
    void RandomPercentMoveRightData();
    void RandomPercentMoveWrongData();
    void Walk();
    void StartSlowDown();
    ks::Routine DelayToContinueMove();
    ks::Routine DelayStopFromMoveRight(float T);
    ks::Routine DelayStopThenMove();
    ks::Routine DelayStopAlmostFall();

    // Copies of the table rows handed out by the draws; a copied bot makes its own.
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
