// Settings of the live services, from the command line and the environment: where data lives,
// the remote-configuration and analytics endpoints, and the ad network's key, units and
// behaviour. Secrets (the SDK key) are never logged.
#pragma once

#include <string>

namespace ks {

struct ServiceSettings {
    std::string dataDir;          // --data-dir / KNOCKOUT_DATA_DIR; empty: the XDG default
    std::string remoteConfigUrl;  // --remote-config-url / KNOCKOUT_REMOTE_CONFIG_URL
    std::string analyticsUrl;     // --analytics-url / KNOCKOUT_ANALYTICS_URL
    std::string adSdkKey;          // KNOCKOUT_AD_SDK_KEY
    std::string adBannerUnit = "ENTER_BANNER_AD_UNIT_ID_HERE";              // KNOCKOUT_AD_BANNER_UNIT
    std::string adInterstitialUnit = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";  // KNOCKOUT_AD_INTERSTITIAL_UNIT
    std::string adRewardedUnit = "ENTER_REWARD_AD_UNIT_ID_HERE";            // KNOCKOUT_AD_REWARDED_UNIT
    float adsFill = 1.0f;         // --ads-fill: chance in 0..1 that a load finds an ad
    float adsLoadSeconds = 0.5f;  // --ads-load-seconds: real seconds a load takes
    bool adsFailDisplay = false;  // shows fail to display
    bool headless = false;        // simulated wall clock and reachability
};

}  // namespace ks
