// Reports what the player does to the analytics service by bare event names, and starts the
// live services: stored tunables at once, the remote fetch after the dependency check.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/AnalyticEvents.h"

class GameManager;
class RemoteConfig;
class SwitchAabTest;

class AnalyticEvent : public ks::Component {
    KS_COMPONENT(AnalyticEvent, ks::Component)

  public:
    static inline ks::Ref<AnalyticEvent> Instance;

    ks::Ref<SwitchAabTest> switchAabTest;
    ks::Ref<GameManager> gameManager;
    ks::Ref<RemoteConfig> remoteConfig;

    void Awake() override;
    void Start() override;

    void PushEvent(AnalyticEvents eventName);
    void PushEventModeName(AnalyticEvents eventName);
    // An empty suffix stands for none: nothing is logged or sent.
    void PushEventWithSuffix(AnalyticEvents eventName, std::string suffix);
    void InitAnalytic();

  private:
    void Send(const std::string& name);
};
