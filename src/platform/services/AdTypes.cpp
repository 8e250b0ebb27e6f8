/*
 * Maps ad error codes and overlay kinds to fixed names. The results are string literals, so
 * callers never free them.
 */
#include "platform/services/AdTypes.h"

namespace ks {

const char* AdErrorCodeName(AdErrorCode code) {
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // code is added.
    switch (code) {
        case AdErrorCode::Unspecified:
            return "Unspecified";
        case AdErrorCode::NoFill:
            return "NoFill";
        case AdErrorCode::NetworkError:
            return "NetworkError";
        case AdErrorCode::DisplayFailed:
            return "DisplayFailed";
        case AdErrorCode::NotReady:
            return "NotReady";
        case AdErrorCode::Timeout:
            return "Timeout";
        case AdErrorCode::InvalidAdUnit:
            return "InvalidAdUnit";
        case AdErrorCode::NotInitialized:
            return "NotInitialized";
    }
    // Reached only by a value outside the listed codes, such as a cast 99.
    return "Unspecified";
}

const char* AdOverlayKindName(AdOverlayKind kind) {
    switch (kind) {
        case AdOverlayKind::None:
            return "None";
        case AdOverlayKind::Interstitial:
            return "Interstitial";
        case AdOverlayKind::Rewarded:
            return "Rewarded";
    }
    return "None";
}

}  // namespace ks
