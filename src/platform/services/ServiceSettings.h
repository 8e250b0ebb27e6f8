// Settings of the live services, from the command line, the environment and the config file:
// where data lives, the remote-configuration and analytics endpoints, and the ad network's key,
// units and behaviour. Secrets (the SDK key) are never logged.
#pragma once

#include <cstdint>
#include <string>

namespace ks {

struct ServiceSettings {
    std::string dataDir;          // --data-dir / KNOCKOUT_DATA_DIR; empty: events kept in memory
    std::string remoteConfigUrl;  // --remote-config-url / KNOCKOUT_REMOTE_CONFIG_URL
    std::string analyticsUrl;     // --analytics-url / KNOCKOUT_ANALYTICS_URL
    std::string adSdkKey;         // KNOCKOUT_AD_SDK_KEY; a setting of the build, never logged
    std::string adBannerUnit = "ENTER_BANNER_AD_UNIT_ID_HERE";  // KNOCKOUT_AD_BANNER_UNIT
    std::string adInterstitialUnit =
        "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";                     // KNOCKOUT_AD_INTERSTITIAL_UNIT
    std::string adRewardedUnit = "ENTER_REWARD_AD_UNIT_ID_HERE";  // KNOCKOUT_AD_REWARDED_UNIT
    float adsFill = 1.0f;             // --ads-fill: chance in 0..1 that a load finds an ad
    float adsLoadSeconds = 0.5f;      // --ads-load-seconds: real seconds a load takes
    bool adsFailDisplay = false;      // shows fail to display
    float adsRewardedSeconds = 5.0f;  // length of a rewarded video, real seconds
    uint64_t seed = 0;     // the world seed (--seed): the ad network's fill draws follow it
    bool headless = true;  // simulated wall clock and reachability, instant review

    // Overrides fields from the KNOCKOUT_* environment variables that are set (numbers that do
    // not parse are refused with a warning and the field is kept).
    void ReadEnvironment();
    // Overrides fields from a JSON object keyed by the same variable names. False with `error`
    // when the file cannot be read or is not such an object; fields read before that are kept.
    bool ReadConfigFile(const std::string& path, std::string& error);
};

}  // namespace ks
