/*
 * Lists the image's fields for reflection and takes the rectangle's size from the SpriteTable,
 * changing nothing when the sprite or the RectTransform is not found.
 */
#include "platform/ui/Image.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteTable.h"

namespace ks {

KS_REFLECT(Image) {
    t.Field("color", &Image::color);
    t.Field("sprite", &Image::sprite);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("fillAmount", &Image::fillAmount);
    t.Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetNativeSize() {
    Vec2 size;
    if (!world().Service<SpriteTable>().Find(sprite, size)) {
        Log::Warning("Image '" + gameObject().name() + "': no size known for sprite '" + sprite +
                     "'; size kept");
        return;
    }
    auto* rt = GetComponent<RectTransform>();
    if (!rt) {
        Log::Warning("Image '" + gameObject().name() + "' has no RectTransform to resize");
        return;
    }
    // The native size is the rectangle's size, whatever its anchors span.
    rt->anchorMax = rt->anchorMin;
    // With both anchors at one point the span is zero, so sizeDelta alone is the size; anchors 0
    // and 1 in a 400-wide parent would make a 64-wide sprite 464 wide.
    rt->sizeDelta = size;
}

}  // namespace ks
