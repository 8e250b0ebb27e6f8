/*
 * Turns the three remote configuration enums into fixed text, one switch per enum, each returning
 * a string literal that the caller never frees.
 */
#include "platform/services/RemoteConfigService.h"

namespace ks {

const char* AsyncOutcomeName(AsyncOutcome outcome) {
    switch (outcome) {
        case AsyncOutcome::Completed:
            return "Completed";
        case AsyncOutcome::Failed:
            return "Failed";
        case AsyncOutcome::Cancelled:
            return "Cancelled";
    }
    // Reached only by a value outside the enum, such as one made by a cast; leaving default out of
    // the switch lets compilers warn when a new enumerator has no case.
    return "Failed";
}

const char* LastFetchStatusName(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::NoFetchYet:
            return "NoFetchYet";
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "NoFetchYet";
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::None:
            return "None";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
        case FetchFailureReason::Other:
            return "Other";
    }
    return "Other";
}

}  // namespace ks
