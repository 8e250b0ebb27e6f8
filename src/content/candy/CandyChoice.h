// Takes the player's pick from the candy selection popup to the candy mode on screen. The mode's
// instance is made on its first visit, after the popup's buttons, so the pick goes to whichever
// candy mode is shown when a button is tapped. Sits on the popup object.
#pragma once

#include <string>

#include "platform/core/Component.h"

class CandyChoice : public ks::Component {
    KS_COMPONENT(CandyChoice, ks::Component)

  public:
    // The candy of that shape name ("Star") for the candy mode shown now, if any.
    void Choose(std::string shape);
};
