#include "services/AdsUnitInfo.h"
#include "platform/core/Reflection.h"

// The SDK key is left out on purpose: it is a secret and must not be readable by name.
KS_REFLECT_RECORD(AdsUnitInfo) {
    t.Field("BannerAdUnitId", &AdsUnitInfo::BannerAdUnitId);
    t.Field("InterstitialAdUnitId", &AdsUnitInfo::InterstitialAdUnitId);
    t.Field("RewardedAdUnitId", &AdsUnitInfo::RewardedAdUnitId);
    t.Method("HasSdkKey", &AdsUnitInfo::HasSdkKey);
}
