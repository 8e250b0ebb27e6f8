/*
 * Empties the handler lists of the ad events, format by format.
 */
#include "platform/services/AdMediation.h"

namespace ks {

void AdFormatEvents::Clear() {
    loaded.Clear();
    loadFailed.Clear();
    displayed.Clear();
    displayFailed.Clear();
    clicked.Clear();
    hidden.Clear();
    revenuePaid.Clear();
}

// Not virtual: called through an AdFormatEvents reference, only the base events are cleared and
// rewardReceived keeps its handlers.
void RewardedEvents::Clear() {
    AdFormatEvents::Clear();
    rewardReceived.Clear();
}

void AdMediation::ClearHandlers() {
    sdkInitialized.Clear();
    interstitialEvents.Clear();
    rewardedEvents.Clear();
    bannerEvents.Clear();
}

}  // namespace ks
