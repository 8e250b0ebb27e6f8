/*
 * Maps each review error code to a literal of the same spelling; a value outside the enum falls
 * past the switch and reads as InternalError.
 */
#include "platform/services/ReviewService.h"

namespace ks {

const char* ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::NotAvailable:
            return "NotAvailable";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

}  // namespace ks
