/*
 * Registers the marker component for reflection, with no fields or methods.
 */
#include "gameflow/CommonDefine.h"
#include "platform/core/Reflection.h"

KS_REFLECT(CommonDefine) {}
