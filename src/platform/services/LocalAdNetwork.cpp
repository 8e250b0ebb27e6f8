/*
 * Plays the part of an ad network inside the process, with timed loads, random fill and an overlay
 * state in place of real ads. Load gives a unit a due time, Tick finishes the loads that have come
 * due, Show turns a ready unit into the overlay's full-screen ad, and the Viewer calls click or
 * end it. Events go out through Deliver, so handlers run later from the main thread's queue and
 * not inside the call that caused them. Loads are refused until the start begun by Initialize has
 * completed.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/services/Reachability.h"

namespace ks {
namespace {

constexpr size_t kSdkKeyLength = 86;
constexpr float kBannerRetrySeconds = 10.0f;
constexpr const char* kNetworkName = "Local";

bool WellFormedKey(const std::string& key) {
    if (key.size() != kSdkKeyLength) return false;
    // The cast matters for bytes above 0x7f, which are negative where char is signed and would be
    // undefined input to isalnum.
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Takes the letters FormatLetter gives; anything but 'I' and 'R' earns the banner amount.
double RevenueOf(char format) {
    switch (format) {
        case 'I':
            return 0.01;
        case 'R':
            return 0.02;
        default:
            return 0.001;
    }
}

// Format's values must run 0, 1, 2 as interstitial, rewarded, banner. Reordering them would change
// both the unit keys and the revenue picked from the letter.
char FormatLetter(int format) {
    return "IRB"[format];
}

}  // namespace

LocalAdNetwork::LocalAdNetwork(World& world, const Reachability& reachability)
    : world_(world), reachability_(reachability) {
    Seed(0);
}

// ---- behaviour ------------------------------------------------------------------------------

void LocalAdNetwork::SetFill(float fill) {
    fill_ = std::clamp(fill, 0.0f, 1.0f);
}

void LocalAdNetwork::SetLoadSeconds(float seconds) {
    // The range reaches one second past the timeout so that a load can be set to time out: Load
    // then makes it due at the timeout itself, and FinishLoad reports Timeout.
    loadSeconds_ = std::clamp(seconds, 0.0f, kLoadTimeoutSeconds + 1.0f);
}

void LocalAdNetwork::SetFailDisplay(bool failDisplay) {
    failDisplay_ = failDisplay;
}

void LocalAdNetwork::SetRewardedSeconds(float seconds) {
    rewardedSeconds_ = std::max(seconds, 0.0f);
}

// Decorrelated from the world's own generator, which seeds from the same number, so that ad
// draws never shift the game's random sequence and vice versa.
void LocalAdNetwork::Seed(uint64_t seed) {
    rngState_ = seed ^ 0xA0761D6478BD642FULL;
}

bool LocalAdNetwork::DrawFill() {
    // splitmix64: one draw per finished load, whatever the fill, so the sequence does not depend
    // on the fill setting.
    uint64_t z = (rngState_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The shift leaves 53 bits and the divisor is 2^53, so u is at least 0 and below 1. With the
    // strict comparison below, a fill of 0 never fills and a fill of 1 always does.
    const double u = static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    return u < static_cast<double>(fill_);
}

// ---- SDK ------------------------------------------------------------------------------------

void LocalAdNetwork::SetSdkKey(const std::string& key) {
    // The key itself is not kept: the local network only needs to know it is well formed.
    hasKey_ = WellFormedKey(key);
}

void LocalAdNetwork::Initialize() {
    if (initializing_) return;  // the pending completion reaches every handler subscribed by then
    if (initialized_) {
        // A manager made after the first start (a scene reload) subscribed anew and waits for
        // this answer to set up its formats: every call completes, as a real SDK's does.
        Deliver([this] { sdkInitialized.Raise(GetSdkConfiguration()); });
        return;
    }
    initializing_ = true;
    // A bad key only warns; the start goes ahead all the same.
    if (!hasKey_) Log::Warning("Ad SDK key is missing or malformed; running the local ad network");
    Deliver([this] {
        // The flag turns true here and not in the call itself, so a Load made in between fails
        // with NotInitialized. It is set before the event is raised, so a handler can load
        // straight away.
        initialized_ = true;
        initializing_ = false;
        sdkInitialized.Raise(GetSdkConfiguration());
    });
}

SdkConfiguration LocalAdNetwork::GetSdkConfiguration() const {
    SdkConfiguration c;
    c.initialized = initialized_;
    c.countryCode = "ZZ";
    c.testMode = true;
    return c;
}

void LocalAdNetwork::ShowMediationDebugger() {
    char line[160];
    std::snprintf(line, sizeof line,
                  "Mediation debugger: initialised %s, SDK key %s, fill %.2f, load %.2f s, "
                  "display failure %s",
                  initialized_ ? "yes" : "no", hasKey_ ? "set" : "missing", fill_, loadSeconds_,
                  failDisplay_ ? "on" : "off");
    Log::Info(line);
    // Indexed by UnitState, so the order must match its values. In the keys below, the first
    // character is the format letter and the rest is the ad unit id.
    static const char* const kStates[] = {"empty", "loading", "ready"};
    for (const auto& [key, unit] : units_)
        Log::Info("Mediation debugger: unit " + key.substr(1) + " (" + key.substr(0, 1) + ") " +
                  kStates[static_cast<int>(unit.state)]);
}

// ---- units ----------------------------------------------------------------------------------

LocalAdNetwork::Unit& LocalAdNetwork::UnitFor(const std::string& adUnitId, Format format) {
    // The letter keeps one id used for two formats apart: "abc" becomes "Iabc" as an interstitial
    // and "Rabc" as a rewarded ad, each with its own state.
    const std::string key = FormatLetter(static_cast<int>(format)) + adUnitId;
    // The fields are filled in only for a new entry; a known unit comes back with its state as it
    // was.
    auto [it, made] = units_.try_emplace(key);
    if (made) {
        it->second.format = format;
        it->second.info.adUnitId = adUnitId;
        it->second.info.networkName = kNetworkName;
        it->second.info.revenue = RevenueOf(key[0]);
    }
    return it->second;
}

const LocalAdNetwork::Unit* LocalAdNetwork::FindUnit(const std::string& adUnitId,
                                                     Format format) const {
    // Looks up without creating, so asking whether an ad is ready adds no unit.
    auto it = units_.find(FormatLetter(static_cast<int>(format)) + adUnitId);
    return it == units_.end() ? nullptr : &it->second;
}

AdFormatEvents& LocalAdNetwork::EventsOf(Format format) {
    switch (format) {
        case Format::Interstitial:
            return interstitialEvents;
        case Format::Rewarded:
            return rewardedEvents;
        case Format::Banner:
            return bannerEvents;
    }
    return bannerEvents;
}

void LocalAdNetwork::Load(const std::string& adUnitId, Format format) {
    AdFormatEvents& events = EventsOf(format);
    if (adUnitId.empty() || !initialized_) {
        // A refused load is still answered, by a loadFailed event, and leaves no unit behind.
        const AdErrorCode code =
            adUnitId.empty() ? AdErrorCode::InvalidAdUnit : AdErrorCode::NotInitialized;
        Deliver([&events, adUnitId, code] { events.loadFailed.Raise(adUnitId, code); });
        return;
    }
    Unit& unit = UnitFor(adUnitId, format);
    // The repeated call raises no event of its own: a loading unit will answer once, and a ready
    // one has already done so.
    if (unit.state != UnitState::Empty) return;  // one load at a time; a loaded ad stays loaded
    unit.state = UnitState::Loading;
    unit.dueTime = world_.time().unscaledTime() + std::min(loadSeconds_, kLoadTimeoutSeconds);
}

void LocalAdNetwork::FinishLoad(Unit& unit) {
    // Unspecified stands for success here. The causes are tried in order, so a load that times out
    // or finds no network draws no random number. The settings are read now, not when the load
    // began, so a change made in between counts.
    AdErrorCode code = AdErrorCode::Unspecified;
    if (loadSeconds_ > kLoadTimeoutSeconds)
        code = AdErrorCode::Timeout;
    else if (!reachability_.IsInternetReachable())
        code = AdErrorCode::NetworkError;
    else if (!DrawFill())
        code = AdErrorCode::NoFill;

    AdFormatEvents& events = EventsOf(unit.format);
    const AdInfo info = unit.info;
    if (code != AdErrorCode::Unspecified) {
        unit.state = UnitState::Empty;
        if (unit.format == Format::Banner) {
            // Banners keep trying on their own, as long as they exist.
            unit.state = UnitState::Loading;
            // Tick finishes the retry like any other load. A load time of 2 seconds still waits 10
            // seconds between attempts, and each failed attempt raises loadFailed.
            unit.dueTime =
                world_.time().unscaledTime() + std::max(loadSeconds_, kBannerRetrySeconds);
        }
        Deliver([&events, info, code] { events.loadFailed.Raise(info.adUnitId, code); });
        return;
    }
    unit.state = UnitState::Ready;
    Deliver([&events, info] { events.loaded.Raise(info.adUnitId, info); });
    // A banner unit that CreateBanner has since replaced can still finish loading; it must not
    // mark the current banner as loaded.
    if (unit.format == Format::Banner && info.adUnitId == bannerUnit_) {
        overlay_.bannerLoaded = true;
        // Revenue is paid once for a created banner, when it is both loaded and shown. This branch
        // serves a banner shown before its load finished; ShowBanner serves the opposite order.
        if (bannerShown_ && !bannerRevenuePaid_) {
            bannerRevenuePaid_ = true;
            Deliver([this, info] { bannerEvents.revenuePaid.Raise(info.adUnitId, info); });
        }
    }
}

// ---- interstitial and rewarded --------------------------------------------------------------

void LocalAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Load(adUnitId, Format::Interstitial);
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    const Unit* u = FindUnit(adUnitId, Format::Interstitial);
    return u && u->state == UnitState::Ready;
}

void LocalAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    Show(adUnitId, Format::Interstitial);
}

void LocalAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    Load(adUnitId, Format::Rewarded);
}

bool LocalAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    const Unit* u = FindUnit(adUnitId, Format::Rewarded);
    return u && u->state == UnitState::Ready;
}

void LocalAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
    Show(adUnitId, Format::Rewarded);
}

void LocalAdNetwork::Show(const std::string& adUnitId, Format format) {
    AdFormatEvents& events = EventsOf(format);
    Unit& unit = UnitFor(adUnitId, format);
    const AdInfo info = unit.info;
    AdErrorCode code = AdErrorCode::Unspecified;
    // An id never loaded gets a new, empty unit from UnitFor and so fails as NotReady. That
    // failure leaves the state alone, so a load in progress goes on.
    if (unit.state != UnitState::Ready)
        code = AdErrorCode::NotReady;
    else if (overlay_.kind != AdOverlayKind::None || failDisplay_)
        code = AdErrorCode::DisplayFailed;
    if (code != AdErrorCode::Unspecified) {
        if (code == AdErrorCode::DisplayFailed) unit.state = UnitState::Empty;  // the ad is spent
        Deliver([&events, info, code] { events.displayFailed.Raise(info.adUnitId, code, info); });
        return;
    }
    // The ad is used up as soon as it is displayed; the next Show needs a new Load.
    unit.state = UnitState::Empty;
    const bool rewarded = format == Format::Rewarded;
    overlay_.kind = rewarded ? AdOverlayKind::Rewarded : AdOverlayKind::Interstitial;
    overlay_.adUnitId = adUnitId;
    overlay_.secondsLeft = rewarded ? rewardedSeconds_ : 0.0f;
    // One callback raises both events, so revenue follows the display with nothing queued between
    // them.
    Deliver([&events, info] {
        events.displayed.Raise(info.adUnitId, info);
        events.revenuePaid.Raise(info.adUnitId, info);
    });
}

void LocalAdNetwork::EndFullScreen(bool rewarded) {
    const bool wasRewarded = overlay_.kind == AdOverlayKind::Rewarded;
    // Copied before the overlay is cleared, since the lookup needs its ad unit id.
    AdInfo info =
        UnitFor(overlay_.adUnitId, wasRewarded ? Format::Rewarded : Format::Interstitial).info;
    // The overlay is free before the hidden event is raised, so a handler can show another ad from
    // there.
    overlay_.kind = AdOverlayKind::None;
    overlay_.adUnitId.clear();
    overlay_.secondsLeft = 0;
    if (!wasRewarded) {
        Deliver([this, info] { interstitialEvents.hidden.Raise(info.adUnitId, info); });
        return;
    }
    Deliver([this, info, rewarded] {
        // The reward comes before the hidden event, so a handler of the latter already knows
        // whether one was earned.
        if (rewarded)
            rewardedEvents.rewardReceived.Raise(info.adUnitId, AdReward{"Reward", 1}, info);
        rewardedEvents.hidden.Raise(info.adUnitId, info);
    });
}

// Closing a rewarded video with 2.5 seconds left raises only the hidden event; closing it at 0
// raises the reward first. False means there was no full-screen ad to close.
bool LocalAdNetwork::ViewerClose() {
    if (overlay_.kind == AdOverlayKind::None) return false;
    // A rewarded video closed after its countdown has run out was watched to the end.
    const bool finished = overlay_.kind == AdOverlayKind::Rewarded && overlay_.secondsLeft <= 0;
    EndFullScreen(finished);
    return true;
}

// Grants the reward whatever the countdown still shows. Tick also calls it when the countdown runs
// out and countdownEndsVideo_ is set.
bool LocalAdNetwork::ViewerWatch() {
    if (overlay_.kind != AdOverlayKind::Rewarded) return false;
    EndFullScreen(true);
    return true;
}

bool LocalAdNetwork::ViewerClick() {
    // A full-screen ad takes the click ahead of a visible banner, and stays open after it.
    if (overlay_.kind != AdOverlayKind::None) {
        const Format format =
            overlay_.kind == AdOverlayKind::Rewarded ? Format::Rewarded : Format::Interstitial;
        AdFormatEvents& events = EventsOf(format);
        const AdInfo info = UnitFor(overlay_.adUnitId, format).info;
        Deliver([&events, info] { events.clicked.Raise(info.adUnitId, info); });
        return true;
    }
    if (!overlay_.bannerVisible) return false;
    const AdInfo info = UnitFor(bannerUnit_, Format::Banner).info;
    Deliver([this, info] { bannerEvents.clicked.Raise(info.adUnitId, info); });
    return true;
}

// ---- banner ---------------------------------------------------------------------------------

void LocalAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    // Creating the same banner again only moves it and, if its unit is empty, loads it; the loaded
    // and paid marks start over only for a different id.
    if (bannerUnit_ != adUnitId) {
        bannerUnit_ = adUnitId;
        bannerRevenuePaid_ = false;
        overlay_.bannerLoaded = false;
    }
    overlay_.bannerPosition = position;
    Load(adUnitId, Format::Banner);
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    if (adUnitId == bannerUnit_) overlay_.bannerBackground = color;
}

void LocalAdNetwork::ShowBanner(const std::string& adUnitId) {
    if (adUnitId.empty() || adUnitId != bannerUnit_) {
        Log::Warning("ShowBanner: no banner was created for this ad unit");
        return;
    }
    // Showing may come before the load has finished; FinishLoad reads this flag to pay the revenue
    // then.
    bannerShown_ = true;
    overlay_.bannerVisible = true;
    const Unit* unit = FindUnit(adUnitId, Format::Banner);
    if (unit && unit->state == UnitState::Ready && !bannerRevenuePaid_) {
        bannerRevenuePaid_ = true;
        const AdInfo info = unit->info;
        Deliver([this, info] { bannerEvents.revenuePaid.Raise(info.adUnitId, info); });
    }
}

void LocalAdNetwork::HideBanner(const std::string& adUnitId) {
    if (adUnitId != bannerUnit_) return;
    // The unit and its paid mark stay as they are, so showing the same banner again earns nothing
    // more.
    bannerShown_ = false;
    overlay_.bannerVisible = false;
}

// ---- the frame ------------------------------------------------------------------------------

void LocalAdNetwork::Tick() {
    // Tells Deliver that events come from within the tick, which decides how they are queued.
    ticking_ = true;
    const double now = world_.time().unscaledTime();
    for (auto& [key, unit] : units_)
        if (unit.state == UnitState::Loading && unit.dueTime <= now) FinishLoad(unit);

    // Stopping at zero makes the end fire once, as later ticks fail this test: 0.01 seconds left
    // and a frame of 0.016 give 0, not a negative rest. A rewarded length of 0 skips the
    // countdown, and ViewerClose then counts the video as watched at once.
    if (overlay_.kind == AdOverlayKind::Rewarded && overlay_.secondsLeft > 0) {
        overlay_.secondsLeft =
            std::max(0.0f, overlay_.secondsLeft - world_.time().unscaledDeltaTime());
        if (overlay_.secondsLeft <= 0 && countdownEndsVideo_) ViewerWatch();
    }
    ticking_ = false;
}

void LocalAdNetwork::Deliver(std::function<void()> raise) {
    MainThreadQueue& queue = world_.mainThread();
    // Outside the tick the event is held for the next frame, so a call made in frame 10 is
    // answered in frame 11, after the caller has returned. Within the tick it is posted with no
    // frame to wait for.
    if (ticking_)
        queue.Post(std::move(raise));
    else
        queue.PostForFrame(std::move(raise), world_.time().frameCount() + 1);
}

}  // namespace ks
