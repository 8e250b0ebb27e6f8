/*
 * Turns game events into name strings for the analytics service and sets off the start of the live
 * services. Awake keeps one instance and gives the service its identity before any event can go
 * out. Start loads the stored tunables, then asks for the dependency check, whose answer arrives
 * later and begins the remote fetch. The push methods differ only in how they build the name; all
 * of them end in Send.
 */
#include "services/AnalyticEvent.h"

#include "gameflow/GameManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "platform/storage/SettingsService.h"
#include "services/AnalyticEventIdentity.h"
#include "services/RemoteConfig.h"
#include "services/SwitchAabTest.h"
#include "shared/ModeName.h"

void AnalyticEvent::Awake() {
    if (Instance && Instance.get() != this) {
        world().Destroy(this);
        return;
    }
    Instance = this;
    // Before any event: the install and this run's session stamp all of them. A reloaded scene
    // is the same session.
    auto& services = world().Service<ks::Services>();
    // Begin raises the stored session count on every call, so it must run only while the service
    // has no identity.
    if (!services.analytics().hasIdentity())
        services.analytics().SetIdentity(
            AnalyticEventIdentity::Begin(world().Service<ks::SettingsService>().store(),
                                         services.settings().headless, services.settings().seed));
}

void AnalyticEvent::Start() {
    remoteConfig = GetComponent<RemoteConfig>();
    // The stored values must be in place before InitAnalytic, because its answer hands them on as
    // defaults.
    if (auto* rc = remoteConfig.get()) rc->LoadingOldRemoteConfigStored();
    InitAnalytic();
}

void AnalyticEvent::InitAnalytic() {
    ks::Ref<AnalyticEvent> self(this);
    world().Service<ks::Services>().analytics().CheckAndFixDependencies(
        [self](ks::DependencyStatus status) {
            AnalyticEvent* me = self.get();
            if (!me) return;  // the scene went while the check ran
            // On any other status this stops before the fetch, so the stored tunables are not
            // pushed to the ads manager from here either.
            if (status != ks::DependencyStatus::Available) {
                ks::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                               ks::DependencyStatusName(status));
                return;
            }
            me->world().Service<ks::Services>().analytics().DefaultInstance();
            if (auto* rc = me->remoteConfig.get()) rc->FetchOrSetDefaultValue();
        });
}

void AnalyticEvent::Send(const std::string& name) {
    ks::Log::Debug(name);
    // The name is already logged at this point, so a test build still shows it. With no switch
    // assigned the event is sent.
    if (auto* sw = switchAabTest.get(); sw && sw->isTestGame) return;
    world().Service<ks::Services>().analytics().LogEvent(name);
}

void AnalyticEvent::PushEvent(AnalyticEvents eventName) {
    Send(ks::EnumName(eventName));
}

void AnalyticEvent::PushEventModeName(AnalyticEvents eventName) {
    // Without a game manager the mode counts as 0: WIN_ then goes out as WIN_Light, while
    // modeIndex 1 gives WIN_Candy.
    const int mode = gameManager ? gameManager->modeIndex : 0;
    Send(ks::EnumName(eventName) + ks::EnumName(static_cast<ModeName>(mode)));
}

void AnalyticEvent::PushEventWithSuffix(AnalyticEvents eventName, std::string suffix) {
    if (suffix.empty()) return;
    Send(ks::EnumName(eventName) + suffix);
}

KS_REFLECT(AnalyticEvent) {
    t.Field("switchAabTest", &AnalyticEvent::switchAabTest);
    t.Field("gameManager", &AnalyticEvent::gameManager);
    t.Field("remoteConfig", &AnalyticEvent::remoteConfig);
    t.Method("PushEvent", &AnalyticEvent::PushEvent);
    t.Method("PushEventModeName", &AnalyticEvent::PushEventModeName);
    t.Method("PushEventWithSuffix", &AnalyticEvent::PushEventWithSuffix);
    t.Method("InitAnalytic", &AnalyticEvent::InitAnalytic);
}
