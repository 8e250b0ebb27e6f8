/*
 * Owns the service implementations and switches them between headless and window behaviour. The
 * constructor builds everything, applies default settings and registers the automation operations;
 * Configure then pushes the host's settings into the existing objects instead of rebuilding them,
 * so references from the accessors stay valid. After that the frame hook ticks the ad network and
 * the unload hook clears its handlers.
 */
#include "platform/services/Services.h"

#include "platform/services/GamepadVibration.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/InterfaceReachability.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalReviewService.h"
#include "platform/services/ServiceOps.h"
#include "platform/services/SimulatedWallClock.h"
#include "platform/services/SystemWallClock.h"

namespace ks {

// Made in dependency order (clock and reachability first, as the others read them), and
// destroyed in reverse by the member order.
Services::Services(World& world)
    : world_(world),
      systemClock_(std::make_unique<SystemWallClock>()),
      simulatedClock_(std::make_unique<SimulatedWallClock>(world.time())),
      reachability_(std::make_unique<InterfaceReachability>()),
      ads_(std::make_unique<LocalAdNetwork>(world, *reachability_)),
      analytics_(std::make_unique<LocalAnalytics>(world, *simulatedClock_, *reachability_)),
      remoteConfig_(std::make_unique<HttpRemoteConfig>(world, *simulatedClock_)),
      review_(std::make_unique<LocalReviewService>(world)),
      vibration_(std::make_unique<GamepadVibration>()) {
    clock_ = simulatedClock_.get();
    Configure(ServiceSettings{});
    ServiceOps::Register(world, *this);
}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
Services::~Services() = default;

void Services::Configure(const ServiceSettings& settings) {
    settings_ = settings;
    const bool headless = settings.headless;
    // Chosen before the calls below that hand *clock_ on. The cast gives both branches a common
    // pointer type, as neither clock class derives from the other.
    clock_ = headless ? static_cast<WallClock*>(simulatedClock_.get()) : systemClock_.get();
    reachability_->SetSimulated(headless);

    ads_->Seed(settings.seed);
    ads_->SetFill(settings.adsFill);
    ads_->SetLoadSeconds(settings.adsLoadSeconds);
    ads_->SetFailDisplay(settings.adsFailDisplay);
    ads_->SetRewardedSeconds(settings.adsRewardedSeconds);
    ads_->SetCountdownEndsVideo(!headless);

    // Analytics and remote configuration were constructed with the simulated clock, so window mode
    // has to replace it here.
    analytics_->SetClock(*clock_);
    analytics_->Configure(settings.dataDir, settings.analyticsUrl);
    analytics_->SetDeterministic(settings.headless);
    remoteConfig_->SetClock(*clock_);
    remoteConfig_->SetUrl(settings.remoteConfigUrl);

    review_->SetUseDialog(!headless);
    review_->KeepQuotaIn(settings.dataDir, *clock_);
    vibration_->SetEnabled(!headless);
}

AdMediation& Services::ads() {
    return *ads_;
}
Analytics& Services::analytics() {
    return *analytics_;
}
RemoteConfigService& Services::remoteConfig() {
    return *remoteConfig_;
}
ReviewService& Services::review() {
    return *review_;
}
Reachability& Services::reachability() {
    return *reachability_;
}
// A reference taken before Configure switches mode keeps naming the earlier clock.
WallClock& Services::clock() {
    return *clock_;
}
Vibration& Services::vibration() {
    return *vibration_;
}

void Services::OnFrameStart(World&) {
    ads_->Tick();
}

// The scene's handlers go with its objects; later callbacks reach whoever subscribes next.
void Services::OnSceneUnload(World&) {
    ads_->ClearHandlers();
}

}  // namespace ks
