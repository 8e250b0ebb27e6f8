/*
 * Adds a picture to each button tile of a panel and moves the tile's label to make room. It all
 * happens in one pass in Awake, so tiles added to the panel later get no picture. The sprite is
 * chosen from the tile's object name, which makes that name part of the data.
 */
#include "look/CandyTileIcons.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void CandyTileIcons::Awake() {
    ks::GameObject& panel = gameObject();
    // Gathered first: the pictures are added as children while the tiles are walked.
    const size_t tiles = panel.ChildCount();
    for (size_t i = 0; i < tiles; ++i) {
        ks::GameObject& tile = panel.ChildAt(i);
        // Children without a button, such as a heading, are left untouched.
        if (!tile.GetComponent<ks::Button>()) continue;
        if (ks::Transform* label = tile.transform().Find("Label"))
            if (auto* rect = label->gameObject().GetComponent<ks::RectTransform>()) {
                // With both anchors on one point, sizeDelta is the label's actual size instead of
                // an offset from its parent's.
                rect->anchorMin = rect->anchorMax = ks::Vec2(0.5f);
                rect->sizeDelta = ks::Vec2(380, 80);
                rect->SetAnchoredPosition(labelOffset);
            }
        ks::GameObject* icon = world().CreateObject("Shape", &tile);
        auto* rect = icon->AddComponent<ks::RectTransform>();
        rect->sizeDelta = ks::Vec2(iconSize);
        rect->SetAnchoredPosition(iconOffset);
        auto* image = icon->AddComponent<ks::Image>();
        // A tile named "Star" asks for the sprite "CandyStar".
        image->sprite = "Candy" + tile.name();
        // Lets a tap on the picture reach the tile's button.
        image->raycastTarget = false;
    }
}

KS_REFLECT(CandyTileIcons) {
    t.Field("iconSize", &CandyTileIcons::iconSize);
    t.Field("iconOffset", &CandyTileIcons::iconOffset);
    t.Field("labelOffset", &CandyTileIcons::labelOffset);
}
