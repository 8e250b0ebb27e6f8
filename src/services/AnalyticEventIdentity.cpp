/*
 * Builds the analytics identity from the settings store: a 64-bit install id kept as two ints, and
 * a session number raised by one per call. An id of 0 means none, so it is never handed out.
 */
#include "services/AnalyticEventIdentity.h"

#include <algorithm>
#include <climits>
#include <random>

#include "platform/storage/SettingsStore.h"
#include "shared/SavedKeys.h"

namespace {

// SplitMix64: one good 64-bit value from any seed, without touching the game's generator.
uint64_t Mix(uint64_t x) {
    // Each step can be undone, so different inputs never share a result.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

uint64_t NewInstallId(bool headless, uint64_t seed) {
    if (headless) return Mix(seed ^ 0x4b6e6f636b6f7574ULL);
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

ks::AnalyticsIdentity AnalyticEventIdentity::Begin(ks::SettingsStore& store, bool headless,
                                                   uint64_t seed) {
    uint64_t id = 0;
    if (store.HasKey(SavedKeys::InstallIdHigh) && store.HasKey(SavedKeys::InstallIdLow)) {
        // The casts through uint32_t stop sign extension: a low half of 0xFFFFFFFF is stored as -1
        // and would otherwise overwrite the high half with ones.
        id = (static_cast<uint64_t>(static_cast<uint32_t>(store.GetInt(SavedKeys::InstallIdHigh)))
              << 32) |
             static_cast<uint32_t>(store.GetInt(SavedKeys::InstallIdLow));
    }
    if (id == 0) {
        id = NewInstallId(headless, seed);
        if (id == 0) id = 1;
        store.SetInt(SavedKeys::InstallIdHigh, static_cast<int>(static_cast<uint32_t>(id >> 32)));
        store.SetInt(SavedKeys::InstallIdLow, static_cast<int>(static_cast<uint32_t>(id)));
    }
    // A negative stored count restarts at session 1; at INT_MAX the count stays put instead of
    // overflowing.
    const int before = std::max(0, store.GetInt(SavedKeys::SessionCount, 0));
    const int session = before == INT_MAX ? INT_MAX : before + 1;
    store.SetInt(SavedKeys::SessionCount, session);
    return {ks::AnalyticsIdentity::InstallText(id), session};
}
