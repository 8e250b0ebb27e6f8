// CandyTileIcons: puts a picture of each candy on its choice tile, above the tile's name. It sits
// on the choice panel and, when the panel is made, gives each tile (a child with a button) an
// image of the sprite "Candy<tile name>", so a tile shows the shape it offers, not only its word.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class CandyTileIcons : public ks::Component {
    KS_COMPONENT(CandyTileIcons, ks::Component)

  public:
    float iconSize = 170;           // canvas units
    ks::Vec2 iconOffset{0, 40};     // from the tile's centre
    ks::Vec2 labelOffset{0, -110};  // the name moves down under the picture

    void Awake() override;
};
