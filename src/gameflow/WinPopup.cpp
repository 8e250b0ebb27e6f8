/*
 * Registers WinPopup for reflection, with no fields or methods.
 */
#include "gameflow/WinPopup.h"
#include "platform/core/Reflection.h"

KS_REFLECT(WinPopup) {}
