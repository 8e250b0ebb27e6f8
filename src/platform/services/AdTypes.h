// The values ad mediation hands to the game: error codes, ad and reward details, the SDK
// configuration, banner placement, and what an ad network currently has on screen.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace ks {

enum class AdErrorCode {
    Unspecified,
    NoFill,          // the network had no ad for this request
    NetworkError,    // no internet connection
    DisplayFailed,   // the ad could not be put on screen
    NotReady,        // shown before it was loaded
    Timeout,         // the load took too long
    InvalidAdUnit,   // empty ad unit id
    NotInitialized,  // used before the SDK finished initialising
};
const char* AdErrorCodeName(AdErrorCode code);

struct AdInfo {
    std::string adUnitId;
    std::string networkName;
    double revenue = 0;  // of one impression, in the currency of the account
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool initialized = false;
    std::string countryCode;
    bool testMode = false;
};

enum class BannerPosition { TopCenter, BottomCenter };

enum class AdOverlayKind { None, Interstitial, Rewarded };

// What the window host draws over the game: a full-screen ad (an interstitial with a close
// button, a rewarded video with its countdown) and the banner strip.
struct AdOverlay {
    AdOverlayKind kind = AdOverlayKind::None;
    std::string adUnitId;
    float secondsLeft = 0;  // rewarded video: real seconds until it may be closed with a reward
    bool bannerVisible = false;
    bool bannerLoaded = false;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    Color bannerBackground = Color::Black();
};
const char* AdOverlayKindName(AdOverlayKind kind);

}  // namespace ks
