// The ad network we ship: ads that load after a set latency with a set fill, shown as
// full-screen overlays the viewer closes or watches, a banner strip, all in-process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/services/AdMediation.h"

namespace ks {

class World;
class Reachability;

class LocalAdNetwork final : public AdMediation {
  public:
    // A load that would take longer than this fails with Timeout when this much time is up.
    static constexpr float kLoadTimeoutSeconds = 30.0f;

    LocalAdNetwork(World& world, const Reachability& reachability);

    // ---- behaviour (settings and the protocol's "ads" op) -------------------------------
    void SetFill(float fill);            // clamped to 0..1
    void SetLoadSeconds(float seconds);  // clamped to 0..kLoadTimeoutSeconds + 1
    void SetFailDisplay(bool failDisplay);
    void SetRewardedSeconds(float seconds);  // length of a rewarded video
    void Seed(uint64_t seed);
    [[nodiscard]] float fill() const { return fill_; }
    [[nodiscard]] float loadSeconds() const { return loadSeconds_; }
    [[nodiscard]] bool failDisplay() const { return failDisplay_; }
    // When set (window host), a rewarded countdown that runs out counts as watched.
    void SetCountdownEndsVideo(bool on) { countdownEndsVideo_ = on; }

    // ---- AdMediation --------------------------------------------------------------------
    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    [[nodiscard]] bool IsInitialized() const override { return initialized_; }
    [[nodiscard]] SdkConfiguration GetSdkConfiguration() const override;
    void ShowMediationDebugger() override;

    void LoadInterstitial(const std::string& adUnitId) override;
    [[nodiscard]] bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    [[nodiscard]] bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    // ---- the viewer (window host buttons and the protocol's "ad" op) --------------------
    [[nodiscard]] const AdOverlay& overlay() const { return overlay_; }
    // Closes the full-screen ad: an interstitial is hidden; a rewarded video closed before its
    // end is hidden without a reward. False when nothing is on screen.
    bool ViewerClose();
    // Watches the rewarded video to its end: reward, then hidden. False when none is shown.
    bool ViewerWatch();
    // Taps the ad on screen (or the banner when no full-screen ad is up).
    bool ViewerClick();

    // Frame start: finishes loads that are due and runs the rewarded countdown.
    void Tick();

  private:
    enum class Format { Interstitial, Rewarded, Banner };
    enum class UnitState { Empty, Loading, Ready };
    struct Unit {
        Format format = Format::Interstitial;
        UnitState state = UnitState::Empty;
        double dueTime = 0;  // unscaled seconds at which a load finishes
        AdInfo info;
    };

    Unit& UnitFor(const std::string& adUnitId, Format format);
    [[nodiscard]] const Unit* FindUnit(const std::string& adUnitId, Format format) const;
    AdFormatEvents& EventsOf(Format format);
    void Load(const std::string& adUnitId, Format format);
    void FinishLoad(Unit& unit);
    void Show(const std::string& adUnitId, Format format);
    void EndFullScreen(bool rewarded);
    bool DrawFill();
    // Raises `raise` on the main thread: later this frame when called from the frame loop,
    // next frame when called from the game, so never inside the call that caused it.
    void Deliver(std::function<void()> raise);

    World& world_;
    const Reachability& reachability_;
    std::map<std::string, Unit> units_;  // key: format letter + unit id
    AdOverlay overlay_;
    std::string bannerUnit_;
    bool bannerShown_ = false;
    bool bannerRevenuePaid_ = false;
    bool hasKey_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    bool ticking_ = false;
    float fill_ = 1.0f;
    float loadSeconds_ = 0.5f;
    bool failDisplay_ = false;
    float rewardedSeconds_ = 5.0f;
    bool countdownEndsVideo_ = false;
    uint64_t rngState_ = 0;
};

}  // namespace ks
