// MeshCombiner: when its object starts, merges every mesh on the object and below it into one
// world-space mesh shown by the object's own mesh filter, hides the parts, and resets the
// object's transform so that the merged mesh shows in place. The object needs a mesh filter
// (and a renderer) of its own.
#pragma once

#include "platform/core/Component.h"

class MeshCombiner : public ks::Component {
    KS_COMPONENT(MeshCombiner, ks::Component)

  public:
    void Start() override;
};
