// Remote tunables: stored fallbacks, defaults handed to the service, fetch, activation and the
// push into the ads manager. Service answers arrive on the main thread and may outlive the scene.
#include "services/RemoteConfig.h"

#include <charconv>
#include <map>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "services/AdsManager.h"
#include "shared/SavedKeys.h"

// Leaves out untouched unless the whole text is a number, so callers can trust it only after a
// true result.
bool RemoteConfig::ParseDecimal(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
    if (*begin == '+') ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Stopping before the end means trailing text: "45s" parses 45 and is still refused. A value
    // too big for int is reported through ec.
    if (ec != std::errc() || ptr != end || begin == end) return false;
    out = value;
    return true;
}

namespace {

// True when `value` is within low..high; otherwise logs why it is refused, with the range.
bool InRange(const std::string& what, int value, int low, int high, const char* fallback) {
    // Both ends count as inside: with 1..100, 1 and 100 pass while 0 and 101 are refused. The
    // fallback argument is only log text; the caller has to carry out what it says.
    if (value >= low && value <= high) return true;
    ks::Log::Warning(what + " = " + std::to_string(value) + " is outside " + std::to_string(low) +
                     ".." + std::to_string(high) + "; " + fallback);
    return false;
}

}  // namespace

// Fills the two old values, from the store or else from the defaults, and checks each on its own.
// A stored lose number of 0 is below 1 and becomes 3, while a valid stored time beside it is kept.
// Run this before FetchOrSetDefaultValue, since both fields start at 0.
void RemoteConfig::LoadingOldRemoteConfigStored() {
    auto& store = world().Service<ks::SettingsService>().store();
    oldMaxTimeBetweenTwoLose =
        store.GetInt(SavedKeys::LastMaxTimeBetweenTwoLose, defaultValue_maxTimeBetweebTwoLose);
    oldMaxLoseNumber = store.GetInt(SavedKeys::LastMaxLoseNumber, defaultValue_maxLoseNumber);
    // A value stored before the ranges were checked falls back to the default.
    if (!InRange("Stored " + SavedKeys::LastMaxTimeBetweenTwoLose, oldMaxTimeBetweenTwoLose,
                 kMinTimeBetweenTwoLose, kMaxTimeBetweenTwoLose, "using the default"))
        oldMaxTimeBetweenTwoLose = defaultValue_maxTimeBetweebTwoLose;
    if (!InRange("Stored " + SavedKeys::LastMaxLoseNumber, oldMaxLoseNumber, kMinLoseNumber,
                 kMaxLoseNumber, "using the default"))
        oldMaxLoseNumber = defaultValue_maxLoseNumber;
}

// Uses the stored pair twice: as the service's defaults and as the ads manager's values until
// remote ones are activated. The fetch is chained to the answer about the defaults, and that
// answer's outcome is ignored, so a failure there does not stop the fetch.
void RemoteConfig::FetchOrSetDefaultValue() {
    std::map<std::string, std::string> defaults{
        {maxTimeBetweenTwoLoseKey, std::to_string(oldMaxTimeBetweenTwoLose)},
        {maxLoseNumberKey, std::to_string(oldMaxLoseNumber)},
    };
    ks::Ref<RemoteConfig> self(this);
    world().Service<ks::Services>().remoteConfig().SetDefaultsAsync(std::move(defaults),
                                                                    [self](ks::AsyncOutcome) {
                                                                        if (auto* me = self.get())
                                                                            me->GetFetchDataAsync();
                                                                    });
    // The lose number goes first and the seconds second. Both are plain ints, so swapped arguments
    // would compile unnoticed.
    if (auto* ads = AdsManager::Instance.get())
        ads->SetRemoteConfigValue(oldMaxLoseNumber, oldMaxTimeBetweenTwoLose);
}

void RemoteConfig::GetFetchDataAsync() {
    ks::Log::Info("Fetching data...");
    // The callback holds a Ref instead of the bare pointer, because this component may be
    // destroyed before the answer comes; get() then gives null and the answer is dropped.
    ks::Ref<RemoteConfig> self(this);
    world().Service<ks::Services>().remoteConfig().FetchAsync(0, [self](ks::AsyncOutcome outcome) {
        if (auto* me = self.get()) me->FetchComplete(outcome);
    });
}

// The outcome passed in only selects a log line. Whether the values are activated depends on the
// last fetch status that the service itself reports.
void RemoteConfig::FetchComplete(ks::AsyncOutcome operation) {
    switch (operation) {
        case ks::AsyncOutcome::Cancelled:
            ks::Log::Info("Fetch canceled.");
            break;
        case ks::AsyncOutcome::Failed:
            ks::Log::Info("Fetch encountered an error.");
            break;
        case ks::AsyncOutcome::Completed:
            ks::Log::Info("Fetch completed successfully!");
            break;
    }
    auto& services = world().Service<ks::Services>();
    const ks::RemoteConfigInfo info = services.remoteConfig().Info();
    switch (info.lastFetchStatus) {
        case ks::LastFetchStatus::Success: {
            ks::Ref<RemoteConfig> self(this);
            // Fetched values are read only after activation has answered, so ApplyActivated runs
            // from this callback and not directly after the call.
            services.remoteConfig().ActivateAsync([self](ks::AsyncOutcome) {
                if (auto* me = self.get()) me->ApplyActivated();
            });
            break;
        }
        case ks::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == ks::FetchFailureReason::Throttled)
                ks::Log::Info("Fetch throttled until " +
                              services.clock().FormatLocal(info.throttledEndTime));
            else if (info.lastFetchFailureReason == ks::FetchFailureReason::Error)
                ks::Log::Info("Fetch failed for unknown reason");
            break;
        case ks::LastFetchStatus::Pending:
            ks::Log::Info("Latest Fetch call still pending.");
            break;
        default:
            break;
    }
}

// Takes over the remote pair as a whole or not at all. Both texts are parsed and range-checked in
// locals before either field changes, so a lose number of 5 with a time of 0 alters nothing: 0 is
// below the minimum of 1 second.
void RemoteConfig::ApplyActivated() {
    auto& services = world().Service<ks::Services>();
    const ks::RemoteConfigInfo info = services.remoteConfig().Info();
    ks::Log::Info("Remote data loaded and ready (last fetch time " +
                  services.clock().FormatLocal(info.fetchTime) + ").");
    int lose = 0;
    int time = 0;
    const std::string loseText = services.remoteConfig().GetValue(maxLoseNumberKey);
    const std::string timeText = services.remoteConfig().GetValue(maxTimeBetweenTwoLoseKey);
    if (!ParseDecimal(loseText, lose) || !ParseDecimal(timeText, time)) {
        // Bad remote data: the values in force stay.
        ks::Log::Warning("Remote tunables are not decimal integers; keeping the values in force");
        return;
    }
    const char* keep = "keeping the values in force";
    // The || stops at the first refusal, so when both values are out of range only the lose number
    // is logged.
    if (!InRange("Remote " + maxLoseNumberKey, lose, kMinLoseNumber, kMaxLoseNumber, keep) ||
        !InRange("Remote " + maxTimeBetweenTwoLoseKey, time, kMinTimeBetweenTwoLose,
                 kMaxTimeBetweenTwoLose, keep))
        return;
    maxLoseNumber = lose;
    maxTimeBetweenTwoLose = time;
    SetNewConfig();
    ks::Log::Info("Data fetched......");
}

// Passes the two current fields on without a range check. They are 0 until ApplyActivated has set
// them, so call this only after that.
void RemoteConfig::SetNewConfig() {
    if (auto* ads = AdsManager::Instance.get())
        ads->SetRemoteConfigValue(maxLoseNumber, maxTimeBetweenTwoLose);
}

// The names are plain strings that the compiler does not match against the members, so a renamed
// field needs its string considered too. ApplyActivated is not listed; it is reached through
// FetchComplete.
KS_REFLECT(RemoteConfig) {
    using RC = RemoteConfig;
    t.Field("maxTimeBetweenTwoLoseKey", &RC::maxTimeBetweenTwoLoseKey);
    t.Field("maxLoseNumberKey", &RC::maxLoseNumberKey);
    t.Field("defaultValue_maxTimeBetweebTwoLose", &RC::defaultValue_maxTimeBetweebTwoLose);
    t.Field("defaultValue_maxLoseNumber", &RC::defaultValue_maxLoseNumber);
    t.Field("oldMaxTimeBetweenTwoLose", &RC::oldMaxTimeBetweenTwoLose);
    t.Field("oldMaxLoseNumber", &RC::oldMaxLoseNumber);
    t.Field("maxLoseNumber", &RC::maxLoseNumber);
    t.Field("maxTimeBetweenTwoLose", &RC::maxTimeBetweenTwoLose);
    t.Method("LoadingOldRemoteConfigStored", &RC::LoadingOldRemoteConfigStored);
    t.Method("FetchOrSetDefaultValue", &RC::FetchOrSetDefaultValue);
    t.Method("GetFetchDataAsync", &RC::GetFetchDataAsync);
    t.Method("FetchComplete", &RC::FetchComplete);
    t.Method("SetNewConfig", &RC::SetNewConfig);
}
