// The review flow we ship: headless, a launch completes at once with no error; in the window
// host it raises a small rating dialog and completes when the player dismisses it. Like a real
// store it keeps a quota: at most one dialog a run and kShowsPerYear in any 365 days, stored in
// the data folder; a launch beyond the quota completes without a dialog, as a store's does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services/ReviewService.h"

namespace ks {

class World;
class WallClock;
class SettingsStore;

class LocalReviewService final : public ReviewService {
  public:
    static constexpr int kShowsPerYear = 3;
    static constexpr int kDaysPerYear = 365;
    static constexpr const char* kQuotaFile = "review.json";

    explicit LocalReviewService(World& world);
    ~LocalReviewService() override;

    // Where the quota is kept (empty: for this run only) and the clock that dates the dialogs.
    void KeepQuotaIn(const std::string& dataDir, const WallClock& clock);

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
    [[nodiscard]] int Today() const;
    [[nodiscard]] bool QuotaAllows() const;
    void RecordShow();

    World& world_;
    const WallClock* clock_ = nullptr;
    std::unique_ptr<SettingsStore> quota_;
    bool shownThisRun_ = false;
    bool useDialog_ = false;
    int lastTicket_ = 0;
    int issuedTicket_ = 0;  // the one request whose ticket may be launched
    int lastRating_ = 0;
    int launches_ = 0;
    std::function<void(ReviewErrorCode)> pendingLaunch_;
};

}  // namespace ks
