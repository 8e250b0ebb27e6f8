// Begins the bridge mode each time its template is shown: the first time it is made, and on
// every later visit when the game manager shows the kept instance again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GlassBridgeController;

class GlassBridgeStarter : public ks::Component {
    KS_COMPONENT(GlassBridgeStarter, ks::Component)

  public:
    ks::Ref<GlassBridgeController> controller;

    // Placed after the controller on the same object, so that the controller's own visit reset
    // has run when the mode begins.
    void OnEnable() override;
};
