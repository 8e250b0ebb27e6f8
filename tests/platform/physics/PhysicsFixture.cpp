/*
 * Describes the two test components to reflection, so their listed fields can be reached by name.
 */
#include "PhysicsFixture.h"
#include "platform/core/Reflection.h"

namespace ks::test {

KS_REFLECT(Listener) {
    // Only the counters are listed; the first-contact values and the raw pointers stay plain
    // members.
    t.Field("enters", &Listener::enters)
        .Field("stays", &Listener::stays)
        .Field("exits", &Listener::exits)
        .Field("triggerEnters", &Listener::triggerEnters)
        .Field("triggerExits", &Listener::triggerExits);
}

KS_REFLECT(Driver) {
    t.Field("velocity", &Driver::velocity);
}

}  // namespace ks::test
