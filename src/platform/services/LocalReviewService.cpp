#include "platform/services/LocalReviewService.h"

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"

namespace ks {

void LocalReviewService::RequestReviewFlow(
    std::function<void(ReviewErrorCode, ReviewTicket)> done) {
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
    issuedTicket_ = 0;
    ++launches_;
    if (useDialog_) {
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
    pendingLaunch_ = nullptr;
    world_.mainThread().PostForFrame([done = std::move(done)] { done(ReviewErrorCode::NoError); },
                                     world_.time().frameCount() + 1);
    return true;
}

}  // namespace ks
