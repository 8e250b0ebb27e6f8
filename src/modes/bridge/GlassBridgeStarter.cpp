// Begins the bridge mode whenever its template is shown.
#include "modes/bridge/GlassBridgeStarter.h"

#include "modes/bridge/GlassBridgeController.h"
#include "platform/core/Reflection.h"

void GlassBridgeStarter::OnEnable() {
    if (GlassBridgeController* c = controller.get()) c->InitState();
}

KS_REFLECT(GlassBridgeStarter) {
    t.Field("controller", &GlassBridgeStarter::controller);
}
