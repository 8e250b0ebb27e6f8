/*
 * Runs a two-step review flow: a request hands out a ticket, and a launch spends it and may show a
 * dialog. Callbacks are posted for a following frame, never run inside the call that takes them.
 * The launch checks the ticket first, then the quota kept as day numbers in a settings store, and
 * records the show before completing or waiting for DismissDialog.
 */
#include "platform/services/LocalReviewService.h"

#include <chrono>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/services/WallClock.h"
#include "platform/storage/SettingsStore.h"

namespace ks {
namespace {

std::string SlotKey(int slot) {
    return "Shown" + std::to_string(slot);
}

}  // namespace

LocalReviewService::LocalReviewService(World& world)
    : world_(world), quota_(std::make_unique<SettingsStore>()) {}

// Defined here because the header only forward-declares SettingsStore, and unique_ptr needs the
// full type to delete it.
LocalReviewService::~LocalReviewService() = default;

// Dates in the previous store are not carried over, so this belongs before the first launch. The
// clock is kept by pointer and must outlive its use here.
void LocalReviewService::KeepQuotaIn(const std::string& dataDir, const WallClock& clock) {
    clock_ = &clock;
    SettingsStoreOptions options;
    options.fileName = kQuotaFile;
    quota_ = std::make_unique<SettingsStore>(dataDir, std::move(options));
}

// Days since 1970 by the clock the game reads; 0 without one.
int LocalReviewService::Today() const {
    if (!clock_) return 0;
    using Days = std::chrono::duration<int64_t, std::ratio<86400>>;
    return static_cast<int>(
        std::chrono::duration_cast<Days>(clock_->Now().time_since_epoch()).count());
}

bool LocalReviewService::QuotaAllows() const {
    if (shownThisRun_) return false;
    const int today = Today();
    int recent = 0;
    for (int slot = 0; slot < kShowsPerYear; ++slot) {
        if (!quota_->HasKey(SlotKey(slot))) continue;
        // With today at 20000, a show on day 19636 is 364 days old and counts; one on day 19635 is
        // 365 days old and does not.
        const int day = quota_->GetInt(SlotKey(slot));
        // A date ahead of the clock (the clock was set back) still counts as recent.
        if (today - day < kDaysPerYear) ++recent;
    }
    return recent < kShowsPerYear;
}

// The slot of the oldest (or a free) date takes today.
void LocalReviewService::RecordShow() {
    shownThisRun_ = true;
    int oldest = 0;
    for (int slot = 0; slot < kShowsPerYear; ++slot) {
        // A free slot wins at once. Otherwise dates 100, 50 and 70 give slot 1. Once QuotaAllows
        // has agreed, the slot chosen is free or out of the window, so no recent date is lost.
        if (!quota_->HasKey(SlotKey(slot))) {
            oldest = slot;
            break;
        }
        if (quota_->GetInt(SlotKey(slot)) < quota_->GetInt(SlotKey(oldest))) oldest = slot;
    }
    quota_->SetInt(SlotKey(oldest), Today());
}

void LocalReviewService::RequestReviewFlow(
    std::function<void(ReviewErrorCode, ReviewTicket)> done) {
    // Ids start at 1, leaving 0 to mean that no ticket is open. A new request makes the previous
    // ticket useless.
    issuedTicket_ = ++lastTicket_;
    const ReviewTicket ticket{issuedTicket_};
    world_.mainThread().PostForFrame(
        [done = std::move(done), ticket] {
            if (done) done(ReviewErrorCode::NoError, ticket);
        },
        world_.time().frameCount() + 1);
}

void LocalReviewService::LaunchReviewFlow(ReviewTicket ticket,
                                          std::function<void(ReviewErrorCode)> done) {
    const int64_t next = world_.time().frameCount() + 1;
    // A ticket is good for one launch, and only the newest request's ticket is.
    if (!ticket.valid() || ticket.id != issuedTicket_ || pendingLaunch_) {
        world_.mainThread().PostForFrame(
            [done = std::move(done)] {
                if (done) done(ReviewErrorCode::InvalidRequest);
            },
            next);
        return;
    }
    // The ticket is spent before the quota is looked at, so a launch without a dialog uses it up
    // as well.
    issuedTicket_ = 0;
    if (!QuotaAllows()) {
        // The request logic stays the game's; how often a dialog appears is the store's.
        Log::Info("Review: the quota is used up; the flow completes without a dialog");
        world_.mainThread().PostForFrame(
            [done = std::move(done)] {
                if (done) done(ReviewErrorCode::NoError);
            },
            next);
        return;
    }
    RecordShow();
    ++launches_;
    if (useDialog_) {
        // An empty callback becomes one that does nothing, because a non-empty pendingLaunch_ is
        // what marks the dialog as up.
        pendingLaunch_ = done ? std::move(done) : [](ReviewErrorCode) {};
        return;
    }
    world_.mainThread().PostForFrame(
        [done = std::move(done)] {
            if (done) done(ReviewErrorCode::NoError);
        },
        next);
}

bool LocalReviewService::DismissDialog(int stars) {
    if (!pendingLaunch_) return false;
    lastRating_ = stars < 0 ? 0 : (stars > 5 ? 5 : stars);
    if (lastRating_ > 0) Log::Info("Review: rated " + std::to_string(lastRating_) + " of 5");
    auto done = std::move(pendingLaunch_);
    // A moved-from std::function may still hold something, so it is cleared by hand; otherwise the
    // dialog could seem to be up still.
    pendingLaunch_ = nullptr;
    world_.mainThread().PostForFrame([done = std::move(done)] { done(ReviewErrorCode::NoError); },
                                     world_.time().frameCount() + 1);
    return true;
}

}  // namespace ks
