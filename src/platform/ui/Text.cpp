/*
 * Lists the label's fields by name for reflection; the label has no other code here.
 */
#include "platform/ui/Text.h"

#include "platform/core/Reflection.h"

namespace ks {

KS_REFLECT(Text) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace ks
