// The install and session that stamp every analytics event: the install id is made once and
// kept in the settings store, and every start of the game is the install's next session.
#pragma once

#include <cstdint>

#include "platform/services/Analytics.h"

namespace ks {
class SettingsStore;
}

class AnalyticEventIdentity {
  public:
    // Reads the install id (making and storing it the first time) and counts one more session.
    // A headless run makes the id from its seed, so that the same seed and script on a fresh
    // data folder give the same event ids.
    static ks::AnalyticsIdentity Begin(ks::SettingsStore& store, bool headless, uint64_t seed);
};
