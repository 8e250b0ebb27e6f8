// The world's live services: one implementation of each interface, configured once by the host
// before the scene loads (unconfigured: headless defaults), handed to the game by accessor.
#pragma once

#include <memory>

#include "platform/core/World.h"
#include "platform/services/ServiceSettings.h"

namespace ks {

class AdMediation;
class Analytics;
class RemoteConfigService;
class ReviewService;
class Reachability;
class WallClock;
class Vibration;
class LocalAdNetwork;
class LocalAnalytics;
class HttpRemoteConfig;
class LocalReviewService;
class InterfaceReachability;
class SystemWallClock;
class SimulatedWallClock;
class GamepadVibration;

class Services final : public WorldService {
  public:
    explicit Services(World& world);
    ~Services() override;

    // Host, once, before the scene loads. Headless: simulated clock and reachability, instant
    // review, vibration logged only; window: the real ones, the rating dialog, gamepad rumble.
    void Configure(const ServiceSettings& settings);
    [[nodiscard]] const ServiceSettings& settings() const { return settings_; }

    AdMediation& ads();
    Analytics& analytics();
    RemoteConfigService& remoteConfig();
    ReviewService& review();
    Reachability& reachability();
    WallClock& clock();
    Vibration& vibration();

    // The shipped implementations, for the hosts (overlays, dialogs, protocol ops) and tests.
    LocalAdNetwork& adNetwork() { return *ads_; }
    LocalAnalytics& localAnalytics() { return *analytics_; }
    HttpRemoteConfig& httpRemoteConfig() { return *remoteConfig_; }
    LocalReviewService& localReview() { return *review_; }
    InterfaceReachability& interfaceReachability() { return *reachability_; }

    void OnFrameStart(World& world) override;
    void OnSceneUnload(World& world) override;

  private:
    World& world_;
    ServiceSettings settings_;
    std::unique_ptr<SystemWallClock> systemClock_;
    std::unique_ptr<SimulatedWallClock> simulatedClock_;
    WallClock* clock_ = nullptr;
    std::unique_ptr<InterfaceReachability> reachability_;
    std::unique_ptr<LocalAdNetwork> ads_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<HttpRemoteConfig> remoteConfig_;
    std::unique_ptr<LocalReviewService> review_;
    std::unique_ptr<GamepadVibration> vibration_;
};

}  // namespace ks
