/*
 * Keeps one instance and switches a list of development objects on or off together, from a toggle
 * or a plain bool. Showing them leaves isTestGame alone; that flag is what AnalyticEvent reads to
 * hold events back.
 */
#include "services/SwitchAabTest.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Toggle.h"

void SwitchAabTest::Awake() {
    if (Instance && Instance.get() != this) {
        world().Destroy(this);
        return;
    }
    Instance = this;
}

void SwitchAabTest::TogleDevelopMode(ks::Toggle* toggle) {
    if (toggle) SetDevelopMode(toggle->isOn());
}

void SwitchAabTest::SetDevelopMode(bool on) {
    for (auto& ref : testGameObjs)
        if (auto* o = ref.get()) o->SetActive(on);
}

KS_REFLECT(SwitchAabTest) {
    t.Field("isTestGame", &SwitchAabTest::isTestGame);
    t.Field("testGameObjs", &SwitchAabTest::testGameObjs);
    t.Field("attribution", &SwitchAabTest::attribution);
    t.Method("TogleDevelopMode", &SwitchAabTest::TogleDevelopMode);
    t.Method("SetDevelopMode", &SwitchAabTest::SetDevelopMode);
}
