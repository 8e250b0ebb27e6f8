// Marks a test build (events logged locally, not sent) and shows or hides the development
// objects.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Toggle;
}

class SwitchAabTest : public ks::Component {
    KS_COMPONENT(SwitchAabTest, ks::Component)

  public:
    static inline ks::Ref<SwitchAabTest> Instance;

    bool isTestGame = false;
    std::vector<ks::Ref<ks::GameObject>> testGameObjs;
    ks::Ref<ks::GameObject> attribution;  // the install-attribution component's object; unread

    void Awake() override;
    void TogleDevelopMode(ks::Toggle* toggle);
    // The same from an on/off value (the toggle's listener and the protocol use it).
    void SetDevelopMode(bool on);
};
