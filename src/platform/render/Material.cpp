/*
 * Registers the material's fields by name with the reflection layer, so code holding only a name
 * can reach the member through its pointer.
 */
#include "platform/render/Material.h"

#include "platform/core/Reflection.h"

namespace ks {

KS_REFLECT_RECORD(Material) {
    t.Field("name", &Material::name);
    t.Field("color", &Material::color);
    t.Field("textureName", &Material::textureName);
    t.Field("textureScale", &Material::textureScale);
    t.Field("textureOffset", &Material::textureOffset);
    t.Field("transparent", &Material::transparent);
    t.Field("emissive", &Material::emissive);
}

}  // namespace ks
