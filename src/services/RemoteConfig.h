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

    // A decimal integer that fits 32 bits, optional sign, nothing else; false otherwise.
    static bool ParseDecimal(const std::string& text, int& out);

  private:
    void ApplyActivated();
};
