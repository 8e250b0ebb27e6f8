// The ads manager: SDK start, the interstitial rules, the rewarded video with its real-time wait,
// the banner, and one handler per SDK callback. Handlers hold the manager weakly, so a callback
// that arrives late, twice or after a scene reload finds nothing to act on.
#include "services/AdsManager.h"

#include "audiofx/SoundManager.h"
#include "gameflow/GameManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Reachability.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "services/AnalyticEvent.h"
#include "shared/PopupMessagesKey.h"
#include "shared/SavedKeys.h"

namespace {
// Does nothing when no analytics object exists, so the ad flow does not depend on it.
void Report(AnalyticEvents name) {
    if (auto* analytics = AnalyticEvent::Instance.get()) analytics->PushEvent(name);
}
void SetActive(const ks::Ref<ks::GameObject>& object, bool active) {
    // An interface object that is not assigned or no longer exists is skipped.
    if (auto* o = object.get()) o->SetActive(active);
}
}  // namespace

// ---- plumbing -----------------------------------------------------------------------------

ks::AdMediation& AdsManager::Sdk() const {
    return world().Service<ks::Services>().ads();
}

ks::WallClock::TimePoint AdsManager::Now() const {
    return world().Service<ks::Services>().clock().Now();
}

// The manager's stops and restarts of game time go through here. stoppedTime_ records whether the
// last scale it set was zero, so OnDisable and OnDestroy restart time only if this manager stopped
// it.
void AdsManager::SetTimeScale(float scale) {
    world().time().SetTimeScale(scale);
    stoppedTime_ = scale == 0;
}

// The member pointer picks which id to read. Without the asset the result is an empty string, so
// callers need no null test of their own.
std::string AdsManager::Unit(const std::string AdsUnitInfo::*field) const {
    return adsUnitInfo ? (*adsUnitInfo).*field : std::string();
}

template <class Event, class Fn>
void AdsManager::Subscribe(Event& event, Fn fn) {
    ks::Ref<AdsManager> self(this);
    const int id = event.Add([self, fn](auto&&... args) {
        if (auto* me = self.get()) (me->*fn)(args...);
    });
    subscriptions_.removals.push_back([&event, id] { event.Remove(id); });
}

void AdsManager::Unsubscribe() {
    for (auto& remove : subscriptions_.removals) remove();
    // Emptying the list keeps a second call from removing the same ids twice.
    subscriptions_.removals.clear();
}

bool AdsManager::IntersLoaded() const {
    return Sdk().IsInterstitialReady(Unit(&AdsUnitInfo::InterstitialAdUnitId));
}

bool AdsManager::VideoRewardLoaded() const {
    return Sdk().IsRewardedAdReady(Unit(&AdsUnitInfo::RewardedAdUnitId));
}

std::string AdsManager::LastShowInterInLoseText() const {
    return world().Service<ks::Services>().clock().FormatLocal(lastShowInterInLose);
}

// ---- lifecycle ----------------------------------------------------------------------------

void AdsManager::Awake() {
    // A second manager destroys itself and leaves Instance on the first, so there is one owner of
    // the counters and SDK subscriptions.
    if (Instance && Instance.get() != this) {
        world().Destroy(this);
        return;
    }
    Instance = this;
}

void AdsManager::Start() {
    // Gives the first loss a starting point: its elapsed time is measured from here.
    lastShowInterInLose = Now();
}

void AdsManager::OnDisable() {
    // A wait or an interstitial cut short by hiding the manager must not leave the game frozen.
    if (stoppedTime_) SetTimeScale(1);
}

void AdsManager::OnDestroy() {
    Unsubscribe();
    if (stoppedTime_) SetTimeScale(1);
}

// ---- start --------------------------------------------------------------------------------

void AdsManager::StartInitAds() {
    // The pointer is fetched here and kept. Until it is set, both interstitial checks return at
    // once and the reward popups are not shown, so the game manager should exist before this call.
    gameManager = GameManager::Instance.get();
    // An empty list means that nothing has been subscribed yet, so a repeated call does not add a
    // second handler. Subscribing comes before Initialize so that the completion event finds its
    // handler.
    if (subscriptions_.removals.empty())
        Subscribe(Sdk().sdkInitialized, &AdsManager::OnSdkInitialized);
    Sdk().SetSdkKey(adsUnitInfo ? adsUnitInfo->SdkKey : std::string());
    Sdk().Initialize();
}

void AdsManager::OnSdkInitialized(const ks::SdkConfiguration&) {
    ks::Log::Info("Ad SDK initialized");
    // Rewarded videos are prepared even for a player who has removed ads, because the player asks
    // for them. The interstitial and banner are left out in that case, and a missing game manager
    // counts as ads not removed.
    InitializeRewardedAds();
    if (!gameManager || !gameManager->isRemoveAds) {
        InitializeInterstitialAds();
        InitializeBannerAds();
    }
}

// ---- interstitial -------------------------------------------------------------------------

void AdsManager::InitializeInterstitialAds() {
    // The flag lets this method be called again for a fresh load without doubling the handlers.
    // They are added before the load so that its result is not missed.
    if (!interstitialSubscribed_) {
        auto& e = Sdk().interstitialEvents;
        Subscribe(e.loaded, &AdsManager::OnInterstitialLoaded);
        Subscribe(e.loadFailed, &AdsManager::OnInterstitialLoadFailed);
        Subscribe(e.displayFailed, &AdsManager::OnInterstitialDisplayFailed);
        Subscribe(e.hidden, &AdsManager::OnInterstitialHidden);
        Subscribe(e.revenuePaid, &AdsManager::OnInterstitialRevenuePaid);
        interstitialSubscribed_ = true;
    }
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    Sdk().LoadInterstitial(Unit(&AdsUnitInfo::InterstitialAdUnitId));
}

// Skips the loss counter and the time test, but still respects removed ads and the starting
// season.
void AdsManager::ShowInterstitialImmediate() {
    if (!gameManager) return;
    if (!gameManager->isRemoveAds && gameManager->seasonIndex >= kInterstitialFromSeason)
        ShowInterstitial(true);
}

void AdsManager::CheckAndShowInterstitial() {
    if (!gameManager) return;
    if (gameManager->isRemoveAds || gameManager->seasonIndex < kInterstitialFromSeason) return;
    // Counts calls that pass the season and remove-ads tests. With maxLoseNumber = 3, the first
    // two can show an ad only through the time rule, and the third shows one if it is loaded. If
    // it is not, the counter stays at 3 and the next call tries again.
    intersAdsToCounter += 1;
    const ks::WallClock::TimePoint now = Now();
    if (intersAdsToCounter < maxLoseNumber) {
        // Measures the gap since the previous counted call, not since the last ad, because the
        // time is renewed at the end of each such call. With a limit of 60, losses at 0, 40 and 80
        // seconds have gaps of 40 and do not meet it.
        const double elapsed = ks::WallClock::SecondsBetween(lastShowInterInLose, now);
        ks::Log::Info("Time = " + std::to_string(elapsed));
        if (elapsed >= maxTimeBetweenTwoLose) ShowInterstitial(true);
    } else if (IntersLoaded()) {
        ShowInterstitial(true);
    }
    lastShowInterInLose = now;
}

void AdsManager::ShowInterstitial(bool isResetInterCounter) {
    // Does not test for removed ads itself: ShowInterstitialImmediate and CheckAndShowInterstitial
    // do so first, and a new caller needs the same test.
    if (IntersLoaded()) {
        ks::Log::Info("Interstitial Showing");
        Sdk().ShowInterstitial(Unit(&AdsUnitInfo::InterstitialAdUnitId));
        Report(AnalyticEvents::ADS_INTER_SHOWED);
        // Reset only on the path that shows an ad, so an attempt without a loaded one keeps the
        // count of losses.
        if (isResetInterCounter) intersAdsToCounter = 0;
        // Game time stands still until the hidden or display-failed handler sets it back to 1.
        // Both subscriptions therefore matter to the game and not just to the ads.
        SetTimeScale(0);
    } else {
        ks::Log::Info("Interstitial Ad not ready");
        // Prepares an ad for a later call; this call does not wait for it. The missed chance is
        // also used to bring up the banner if it is not showing.
        LoadInterstitial();
        if (!isBannerShowing) InitializeBannerAds();
    }
}

// Nothing to do on load, because readiness is asked from the SDK through IntersLoaded. A failed
// load is not repeated here; the next ShowInterstitial that finds no ad requests one.
void AdsManager::OnInterstitialLoaded(const std::string&, const ks::AdInfo&) {}
void AdsManager::OnInterstitialLoadFailed(const std::string&, ks::AdErrorCode) {}

void AdsManager::OnInterstitialDisplayFailed(const std::string&, ks::AdErrorCode code,
                                             const ks::AdInfo&) {
    ks::Log::Info(std::string("Interstitial failed to display with error code: ") +
                  ks::AdErrorCodeName(code));
    // Requests another ad and lets the game run again, since no hidden event can be counted on for
    // an ad that did not open.
    LoadInterstitial();
    SetTimeScale(1);
}

void AdsManager::OnInterstitialHidden(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Interstitial dismissed");
    SetTimeScale(1);
    // The ad just closed is used up, so the next one is requested while the game goes on.
    LoadInterstitial();
}

void AdsManager::OnInterstitialRevenuePaid(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Interstitial revenue paid");
    (void)Sdk().GetSdkConfiguration();
}

// ---- rewarded video -----------------------------------------------------------------------

void AdsManager::InitializeRewardedAds() {
    // As with interstitials, handlers are added once while each call still requests a load.
    if (!rewardedSubscribed_) {
        auto& e = Sdk().rewardedEvents;
        Subscribe(e.loaded, &AdsManager::OnRewardedAdLoaded);
        Subscribe(e.loadFailed, &AdsManager::OnRewardedAdLoadFailed);
        Subscribe(e.displayFailed, &AdsManager::OnRewardedAdDisplayFailed);
        Subscribe(e.displayed, &AdsManager::OnRewardedAdDisplayed);
        Subscribe(e.clicked, &AdsManager::OnRewardedAdClicked);
        Subscribe(e.hidden, &AdsManager::OnRewardedAdHidden);
        Subscribe(e.rewardReceived, &AdsManager::OnRewardedAdReceivedReward);
        Subscribe(e.revenuePaid, &AdsManager::OnRewardedAdRevenuePaid);
        rewardedSubscribed_ = true;
    }
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
    ks::Log::Info("Reward Loading...");
    Sdk().LoadRewardedAd(Unit(&AdsUnitInfo::RewardedAdUnitId));
}

void AdsManager::CheckAndShowRewardedAd(std::function<void()> action) {
    if (auto* sound = SoundManager::Instance.get()) sound->PlayButtonSound();
    // Stored before the video's state is known, because all the later paths to a reward end in
    // DelayRewardDisplayAction, which reads it from here. A newer request replaces the action of
    // an older one.
    rewardDisplayedAction = std::move(action);
    if (VideoRewardLoaded()) {
        ks::Log::Info("Reward Showing");
        ShowRewardAd();
        return;
    }
    const bool online = world().Service<ks::Services>().reachability().IsInternetReachable();
    // Asks again because a video may have finished loading since the first test. If so, even an
    // offline player goes on to the wait routine, which tests for a loaded video before its first
    // pause.
    if (!online && !VideoRewardLoaded()) {
        if (gameManager) gameManager->ShowConfirmToClose(PopupMessagesKey::NotConnectInternet);
        return;
    }
    ks::Log::Info("Reward Ad not ready -> Request One more time");
    RequestRewardOneMoreTime();
}

void AdsManager::ShowRewardAd() {
    Report(AnalyticEvents::ADS_REWARD_CLICKED);
    // Set before the SDK call so that the debt is already on record when callbacks arrive.
    // OnRewardedAdReceivedReward pays nothing without it.
    rewardOwed_ = true;
    Sdk().ShowRewardedAd(Unit(&AdsUnitInfo::RewardedAdUnitId));
}

void AdsManager::RequestRewardOneMoreTime() {
    LoadRewardedAd();
    // Sets up the panel and frozen time before the old wait is stopped. A stopped routine does not
    // reach its own clean-up, and the new wait takes over this state and undoes it.
    ActiveRequestingAdsBanner();
    // A second request while one waits restarts the wait rather than running two.
    if (waitRoutine_) StopRoutine(waitRoutine_);
    waitRoutine_ = StartRoutine(WaitForVideoRewardLoading());
}

void AdsManager::ActiveRequestingAdsBanner() {
    // Hidden for the length of the wait; both ways out of WaitForVideoRewardLoading show it again.
    SetActive(turnOffRequestingAdsButton, false);
    if (auto* panel = requestingAdsBanner.get()) {
        panel->SetActive(true);
        panel->transform().SetAsLastSibling();
    }
    SetTimeScale(0);
}

ks::Routine AdsManager::WaitForVideoRewardLoading() {
    // Counts real time: the game's time stands still meanwhile. The timer adds the real time
    // between polls, so the wait lasts kRewardWaitSeconds whatever the frame rate.
    const ks::Wait::RealSeconds poll(kRewardPollSeconds);
    double timer = 0;
    double last = world().time().unscaledTime();
    bool shown = false;
    while (timer < kRewardWaitSeconds) {
        if (VideoRewardLoaded()) {
            // Time must run again before the video opens, because ShowRewardAd does not touch the
            // time scale, unlike ShowInterstitial.
            SetTimeScale(1);
            SetActive(requestingAdsBanner, false);
            ShowRewardAd();
            shown = true;
            SetActive(turnOffRequestingAdsButton, true);
            break;
        }
        co_await poll;
        const double now = world().time().unscaledTime();
        // Adds what really passed, not the nominal poll length. With a limit of 5 and polls
        // returning at 2, 4 and 6 seconds, the timer reads 2, 4, 6 and the loop ends.
        timer += now - last;
        last = now;
    }
    // Cleared on both ways out so that a later request does not try to stop a routine that has
    // already finished.
    waitRoutine_ = {};
    if (!shown) {
        // Time ran out: the game is released, another load is requested for the next try, and the
        // player is told. No video was opened by this wait, so the stored action is not run.
        SetTimeScale(1);
        LoadRewardedAd();
        Report(AnalyticEvents::ADS_REWARD_ERROR);
        SetActive(requestingAdsBanner, false);
        if (gameManager) gameManager->ShowConfirmToClose(PopupMessagesKey::HaveNotVideoAds);
        SetActive(turnOffRequestingAdsButton, true);
    }
}

// Takes back the panel and the stopped time set by ActiveRequestingAdsBanner. The button stays
// hidden until a wait ends and shows it.
void AdsManager::CloseTurnOffRequestBanner() {
    SetActive(requestingAdsBanner, false);
    SetTimeScale(1);
    SetActive(turnOffRequestingAdsButton, false);
}

ks::Routine AdsManager::DelayRewardDisplayAction() {
    // Waits a frame so that the game's action runs from the routine and not inside the SDK's
    // reward callback. The test below covers a request made without an action.
    co_await ks::Wait::NextFrame();
    if (rewardDisplayedAction) rewardDisplayedAction();
}

void AdsManager::OnRewardedAdLoaded(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Reward Loaded");
    ks::Log::Info("Rewarded ad loaded");
}

// No retry from here, which avoids a loop of failing loads. The next request, or the time-out of a
// wait, asks again.
void AdsManager::OnRewardedAdLoadFailed(const std::string&, ks::AdErrorCode) {}

void AdsManager::OnRewardedAdDisplayFailed(const std::string&, ks::AdErrorCode code,
                                           const ks::AdInfo&) {
    ks::Log::Info(std::string("Rewarded ad failed to display with error code: ") +
                  ks::AdErrorCodeName(code));
    // A second request that fails because a video is already up must not cancel what that
    // video owes.
    if (!rewardOnScreen_) rewardOwed_ = false;
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdDisplayed(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Rewarded ad displayed");
    // Lets OnRewardedAdDisplayFailed tell a failed extra request from a failure of the video that
    // owes the reward.
    rewardOnScreen_ = true;
}

void AdsManager::OnRewardedAdClicked(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Rewarded ad clicked");
}

void AdsManager::OnRewardedAdHidden(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Rewarded ad dismissed");
    // Closed: a video that was not watched to its end pays nothing later.
    rewardOnScreen_ = false;
    rewardOwed_ = false;
    // The closed video is used up, so another is requested early and the next request may be able
    // to skip the wait.
    LoadRewardedAd();
}

void AdsManager::OnRewardedAdReceivedReward(const std::string&, const ks::AdReward&,
                                            const ks::AdInfo&) {
    ks::Log::Info("Rewarded ad received reward");
    // Placed before the debt test, so even a repeated callback leaves the game running.
    SetTimeScale(1);
    // One video pays once: a repeated reward callback would otherwise skip a second mode.
    if (!rewardOwed_) return;
    rewardOwed_ = false;
    // A watched video also puts off the next interstitial. With maxLoseNumber = 3 and a count of
    // 2, the next loss counts as 1 instead of reaching 3.
    intersAdsToCounter = 0;
    Report(AnalyticEvents::ADS_REWARD_COMPLETED);
    StartRoutine(DelayRewardDisplayAction());
}

void AdsManager::OnRewardedAdRevenuePaid(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Rewarded ad revenue paid");
    (void)Sdk().GetSdkConfiguration();
}

// ---- banner -------------------------------------------------------------------------------

void AdsManager::InitializeBannerAds() {
    // Guards the handlers alone: a repeated call creates and shows the banner again.
    // ShowInterstitial makes such a call when it has no ad ready and isBannerShowing is false.
    if (!bannerSubscribed_) {
        auto& e = Sdk().bannerEvents;
        Subscribe(e.loaded, &AdsManager::OnBannerLoaded);
        Subscribe(e.loadFailed, &AdsManager::OnBannerLoadFailed);
        Subscribe(e.clicked, &AdsManager::OnBannerClicked);
        Subscribe(e.revenuePaid, &AdsManager::OnBannerRevenuePaid);
        bannerSubscribed_ = true;
    }
    const std::string unit = Unit(&AdsUnitInfo::BannerAdUnitId);
    Sdk().CreateBanner(unit, ks::BannerPosition::BottomCenter);
    Sdk().SetBannerBackgroundColor(unit, ks::Color::Black());
    Sdk().ShowBanner(unit);
    isBannerShowing = true;
}

void AdsManager::ToggleBannerVisibility() {
    const std::string unit = Unit(&AdsUnitInfo::BannerAdUnitId);
    // Goes by the manager's own flag, not by asking the SDK, so the flag has to flip together with
    // the call.
    if (isBannerShowing)
        Sdk().HideBanner(unit);
    else
        Sdk().ShowBanner(unit);
    isBannerShowing = !isBannerShowing;
}

void AdsManager::DestroyBannerAds() {
    Sdk().HideBanner(Unit(&AdsUnitInfo::BannerAdUnitId));
}

void AdsManager::ShowMediationDebugger() {
    Sdk().ShowMediationDebugger();
}

void AdsManager::OnBannerLoaded(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Banner ad loaded");
}

void AdsManager::OnBannerLoadFailed(const std::string&, ks::AdErrorCode code) {
    ks::Log::Info(std::string("Banner ad failed to load with error code: ") +
                  ks::AdErrorCodeName(code));
}

void AdsManager::OnBannerClicked(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Banner ad clicked");
}

void AdsManager::OnBannerRevenuePaid(const std::string&, const ks::AdInfo&) {
    ks::Log::Info("Banner ad revenue paid");
    (void)Sdk().GetSdkConfiguration();
}

// ---- remote tunables ----------------------------------------------------------------------

void AdsManager::SetRemoteConfigValue(int maxLose, int maxTime) {
    // The new limits apply from the next CheckAndShowInterstitial. A maxLose of 1 or less sends
    // each counted loss straight to the count rule, so the time limit no longer matters. Both
    // values are also written to the settings store.
    maxLoseNumber = maxLose;
    maxTimeBetweenTwoLose = maxTime;
    auto& store = world().Service<ks::SettingsService>().store();
    store.SetInt(SavedKeys::LastMaxLoseNumber, maxLose);
    store.SetInt(SavedKeys::LastMaxTimeBetweenTwoLose, maxTime);
}

KS_REFLECT(AdsManager) {
    using AM = AdsManager;
    t.Field("adsUnitInfo", &AM::adsUnitInfo);
    t.Field("gameManager", &AM::gameManager);
    t.Field("isBannerShowing", &AM::isBannerShowing);
    t.Field("turnOffRequestingAdsButton", &AM::turnOffRequestingAdsButton);
    t.Field("requestingAdsBanner", &AM::requestingAdsBanner);
    t.Field("intersAdsToCounter", &AM::intersAdsToCounter);
    t.Field("maxLoseNumber", &AM::maxLoseNumber);
    t.Field("maxTimeBetweenTwoLose", &AM::maxTimeBetweenTwoLose);
    // Registered as a property because the field holds a time point, while the getter gives it as
    // local-time text. The two readiness entries below are also computed when read.
    t.Property("lastShowInterInLose", &AM::LastShowInterInLoseText);
    t.Field("rewardDisplayedAction", &AM::rewardDisplayedAction);
    t.Property("IntersLoaded", &AM::IntersLoaded);
    t.Property("VideoRewardLoaded", &AM::VideoRewardLoaded);
    t.Method("StartInitAds", &AM::StartInitAds);
    t.Method("ShowInterstitialImmediate", &AM::ShowInterstitialImmediate);
    t.Method("CheckAndShowInterstitial", &AM::CheckAndShowInterstitial);
    t.Method("CheckAndShowRewardedAd", &AM::CheckAndShowRewardedAd);
    t.Method("SetRemoteConfigValue", &AM::SetRemoteConfigValue);
    t.Method("CloseTurnOffRequestBanner", &AM::CloseTurnOffRequestBanner);
    t.Method("ToggleBannerVisibility", &AM::ToggleBannerVisibility);
    t.Method("DestroyBannerAds", &AM::DestroyBannerAds);
    t.Method("ShowMediationDebugger", &AM::ShowMediationDebugger);
    t.Method("InitializeInterstitialAds", &AM::InitializeInterstitialAds);
    t.Method("LoadInterstitial", &AM::LoadInterstitial);
    t.Method("ShowInterstitial", &AM::ShowInterstitial);
    t.Method("InitializeRewardedAds", &AM::InitializeRewardedAds);
    t.Method("LoadRewardedAd", &AM::LoadRewardedAd);
    t.Method("ShowRewardAd", &AM::ShowRewardAd);
    t.Method("RequestRewardOneMoreTime", &AM::RequestRewardOneMoreTime);
    t.Method("ActiveRequestingAdsBanner", &AM::ActiveRequestingAdsBanner);
}
