// The review flow we ship: headless, a launch completes at once with no error; in the window
// host it raises a small rating dialog and completes when the player dismisses it.
#pragma once

#include <functional>

#include "platform/services/ReviewService.h"

namespace ks {

class World;

class LocalReviewService final : public ReviewService {
  public:
    explicit LocalReviewService(World& world) : world_(world) {}

    // Window host: launches wait for the rating dialog.
    void SetUseDialog(bool useDialog) { useDialog_ = useDialog; }

    void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewTicket)> done) override;
    void LaunchReviewFlow(ReviewTicket ticket, std::function<void(ReviewErrorCode)> done) override;

    // What the window host draws: a launched flow waiting for the player.
    [[nodiscard]] bool dialogRequested() const { return static_cast<bool>(pendingLaunch_); }
    // The player chose a rating (1..5) or dismissed the dialog (0). False when none is up.
    bool DismissDialog(int stars);
    [[nodiscard]] int lastRating() const { return lastRating_; }
    [[nodiscard]] int launches() const { return launches_; }

  private:
    World& world_;
    bool useDialog_ = false;
    int lastTicket_ = 0;
    int issuedTicket_ = 0;  // the one request whose ticket may be launched
    int lastRating_ = 0;
    int launches_ = 0;
    std::function<void(ReviewErrorCode)> pendingLaunch_;
};

}  // namespace ks
