/*
 * Registers the marker component with reflection, without fields or methods.
 */
#include "gameflow/CommonDefine.h"

KS_REFLECT(CommonDefine) {}
