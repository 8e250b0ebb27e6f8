// The ad SDK key and the three ad unit ids. The content fills it from the service settings; the
// key is a secret of the build and is therefore never reflected, printed or logged.
#pragma once

#include <string>

#include "platform/core/ReflectionDecl.h"

struct AdsUnitInfo {
    KS_RECORD(AdsUnitInfo)

  public:
    std::string SdkKey;
    std::string BannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID_HERE";
    std::string InterstitialAdUnitId = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";
    std::string RewardedAdUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";

    // Whether a key has been given, for inspection without revealing it.
    [[nodiscard]] bool HasSdkKey() const { return !SdkKey.empty(); }
};
