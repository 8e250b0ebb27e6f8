/*
 * Registers the component with no fields or methods to reflect.
 */
#include "gameflow/WinPopup.h"

KS_REFLECT(WinPopup) {}
