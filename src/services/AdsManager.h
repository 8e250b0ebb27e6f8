// Talks to the ad mediation SDK: keeps an interstitial and a rewarded video loaded, shows the
// banner, the interstitials after wins and by the lose-frequency rule, and the rewarded video
// that pays for a skip.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/services/AdTypes.h"
#include "platform/services/WallClock.h"
#include "services/AdsUnitInfo.h"

namespace ks {
class AdMediation;
}
class GameManager;

class AdsManager : public ks::Component {
    KS_COMPONENT(AdsManager, ks::Component)

  public:
    static constexpr float kRewardWaitSeconds = 3.0f;
    static constexpr float kRewardPollSeconds = 0.02f;
    static constexpr int kInterstitialFromSeason = 3;

    static inline ks::Ref<AdsManager> Instance;

    std::shared_ptr<AdsUnitInfo> adsUnitInfo;
    ks::Ref<GameManager> gameManager;
    bool isBannerShowing = false;
    ks::Ref<ks::GameObject> turnOffRequestingAdsButton;
    ks::Ref<ks::GameObject> requestingAdsBanner;
    int intersAdsToCounter = 0;
    int maxLoseNumber = 3;
    int maxTimeBetweenTwoLose = 45;
    ks::WallClock::TimePoint lastShowInterInLose{};
    std::function<void()> rewardDisplayedAction;

    [[nodiscard]] bool IntersLoaded() const;
    [[nodiscard]] bool VideoRewardLoaded() const;
    [[nodiscard]] std::string LastShowInterInLoseText() const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StartInitAds();
    void ShowInterstitialImmediate();
    void CheckAndShowInterstitial();
    void CheckAndShowRewardedAd(std::function<void()> rewardDisplayedAction);
    void SetRemoteConfigValue(int maxLoseNumber, int maxTimeBetweenTwoLose);
    void CloseTurnOffRequestBanner();
    void ToggleBannerVisibility();
    void DestroyBannerAds();
    void ShowMediationDebugger();

    void InitializeInterstitialAds();
    void LoadInterstitial();
    void ShowInterstitial(bool isResetInterCounter);
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void ShowRewardAd();
    void RequestRewardOneMoreTime();
    void ActiveRequestingAdsBanner();
    ks::Routine WaitForVideoRewardLoading();
    ks::Routine DelayRewardDisplayAction();
    void InitializeBannerAds();

    // SDK callbacks.
    void OnSdkInitialized(const ks::SdkConfiguration& config);
    void OnInterstitialLoaded(const std::string& adUnitId, const ks::AdInfo& info);
    void OnInterstitialLoadFailed(const std::string& adUnitId, ks::AdErrorCode code);
    void OnInterstitialDisplayFailed(const std::string& adUnitId, ks::AdErrorCode code,
                                     const ks::AdInfo& info);
    void OnInterstitialHidden(const std::string& adUnitId, const ks::AdInfo& info);
    void OnInterstitialRevenuePaid(const std::string& adUnitId, const ks::AdInfo& info);
    void OnRewardedAdLoaded(const std::string& adUnitId, const ks::AdInfo& info);
    void OnRewardedAdLoadFailed(const std::string& adUnitId, ks::AdErrorCode code);
    void OnRewardedAdDisplayFailed(const std::string& adUnitId, ks::AdErrorCode code,
                                   const ks::AdInfo& info);
    void OnRewardedAdDisplayed(const std::string& adUnitId, const ks::AdInfo& info);
    void OnRewardedAdClicked(const std::string& adUnitId, const ks::AdInfo& info);
    void OnRewardedAdHidden(const std::string& adUnitId, const ks::AdInfo& info);
    void OnRewardedAdReceivedReward(const std::string& adUnitId, const ks::AdReward& reward,
                                    const ks::AdInfo& info);
    void OnRewardedAdRevenuePaid(const std::string& adUnitId, const ks::AdInfo& info);
    void OnBannerLoaded(const std::string& adUnitId, const ks::AdInfo& info);
    void OnBannerLoadFailed(const std::string& adUnitId, ks::AdErrorCode code);
    void OnBannerClicked(const std::string& adUnitId, const ks::AdInfo& info);
    void OnBannerRevenuePaid(const std::string& adUnitId, const ks::AdInfo& info);

  private:
    ks::AdMediation& Sdk() const;
    ks::WallClock::TimePoint Now() const;
    void SetTimeScale(float scale);
    void Unsubscribe();
    [[nodiscard]] std::string Unit(const std::string AdsUnitInfo::*field) const;

    // Removals of this manager's SDK handlers, so a destroyed manager leaves nothing behind. A
    // copy of the manager is subscribed to nothing.
    struct Subscriptions {
        Subscriptions() = default;
        Subscriptions(const Subscriptions&) {}
        Subscriptions& operator=(const Subscriptions&) { return *this; }
        std::vector<std::function<void()>> removals;
    };
    template <class Event, class Fn>
    void Subscribe(Event& event, Fn fn);
    Subscriptions subscriptions_;
    bool interstitialSubscribed_ = false;
    bool rewardedSubscribed_ = false;
    bool bannerSubscribed_ = false;
    bool stoppedTime_ = false;       // this manager set the time scale to 0 and owes a 1
    bool rewardOwed_ = false;        // a rewarded video was shown and has not paid yet
    bool rewardOnScreen_ = false;    // a rewarded video is displayed and not yet closed
    ks::RoutineHandle waitRoutine_;  // the running rewarded-video wait
};
