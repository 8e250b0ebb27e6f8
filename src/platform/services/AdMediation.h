// The ad mediation interface the ads manager talks to: key, initialisation, and the
// interstitial, rewarded and banner formats with their callbacks.
#pragma once

#include <string>

#include "platform/services/AdTypes.h"
#include "platform/services/ServiceEvent.h"

namespace ks {

// Callbacks of one ad format. Every one is raised on the main thread, in a frame after the
// call that caused it, never inside that call.
struct AdFormatEvents {
    ServiceEvent<const std::string&, const AdInfo&> loaded;
    ServiceEvent<const std::string&, AdErrorCode> loadFailed;
    ServiceEvent<const std::string&, const AdInfo&> displayed;
    ServiceEvent<const std::string&, AdErrorCode, const AdInfo&> displayFailed;
    ServiceEvent<const std::string&, const AdInfo&> clicked;
    ServiceEvent<const std::string&, const AdInfo&> hidden;
    ServiceEvent<const std::string&, const AdInfo&> revenuePaid;
    void Clear();
};

struct RewardedEvents : AdFormatEvents {
    ServiceEvent<const std::string&, const AdReward&, const AdInfo&> rewardReceived;
    void Clear();
};

class AdMediation {
  public:
    virtual ~AdMediation() = default;

    ServiceEvent<const SdkConfiguration&> sdkInitialized;
    AdFormatEvents interstitialEvents;
    RewardedEvents rewardedEvents;
    AdFormatEvents bannerEvents;  // loaded, loadFailed, clicked, revenuePaid

    // Drops every handler: the scene that subscribed is going.
    void ClearHandlers();

    virtual void SetSdkKey(const std::string& key) = 0;
    // Completes later with sdkInitialized; every call does, also once initialised, so that a
    // manager that subscribes after the first start learns the state too.
    virtual void Initialize() = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    [[nodiscard]] virtual SdkConfiguration GetSdkConfiguration() const = 0;
    virtual void ShowMediationDebugger() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    [[nodiscard]] virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    [[nodiscard]] virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
};

}  // namespace ks
