// The two interstitial tunables from remote configuration, with the last received values kept
// in the key/value store as the fallback, pushed into the ads manager.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/services/RemoteConfigService.h"

class RemoteConfig : public ks::Component {
    KS_COMPONENT(RemoteConfig, ks::Component)

  public:
    std::string maxTimeBetweenTwoLoseKey = "MaxTimeBetweenTwoLose";
    std::string maxLoseNumberKey = "MaxLoseNumber";
    int defaultValue_maxTimeBetweebTwoLose = 45;
    int defaultValue_maxLoseNumber = 3;
    int oldMaxTimeBetweenTwoLose = 0;
    int oldMaxLoseNumber = 0;
    int maxLoseNumber = 0;
    int maxTimeBetweenTwoLose = 0;

    void LoadingOldRemoteConfigStored();
    void FetchOrSetDefaultValue();
    void GetFetchDataAsync();
    void FetchComplete(ks::AsyncOutcome operation);
    void SetNewConfig();

    // Sane ranges of the two tunables: a retry count of 0 or a time of 0 s would put an
    // interstitial after every counted retry, and absurd highs switch the rule off by accident.
    static constexpr int kMinLoseNumber = 1;
    static constexpr int kMaxLoseNumber = 100;
    static constexpr int kMinTimeBetweenTwoLose = 1;
    static constexpr int kMaxTimeBetweenTwoLose = 86400;  // a day

    // A decimal integer that fits 32 bits, optional sign, nothing else; false otherwise.
    static bool ParseDecimal(const std::string& text, int& out);

  private:
    void ApplyActivated();
};
