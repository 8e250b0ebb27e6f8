// The in-app review interface: request a review flow (an error code and a ticket), then launch it.
#pragma once

#include <functional>

namespace ks {

enum class ReviewErrorCode { NoError, NotAvailable, InvalidRequest, InternalError };
const char* ReviewErrorCodeName(ReviewErrorCode code);

struct ReviewTicket {
    int id = 0;  // 0: no flow
    [[nodiscard]] bool valid() const { return id != 0; }
};

class ReviewService {
  public:
    virtual ~ReviewService() = default;
    // Both complete on the main thread, in a later frame.
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewTicket)> done) = 0;
    virtual void LaunchReviewFlow(ReviewTicket ticket,
                                  std::function<void(ReviewErrorCode)> done) = 0;
};

}  // namespace ks
