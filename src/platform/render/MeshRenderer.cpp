/*
 * Registers the type with reflection and lists no fields of its own.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace ks {

KS_REFLECT(MeshRenderer) {}

}  // namespace ks
