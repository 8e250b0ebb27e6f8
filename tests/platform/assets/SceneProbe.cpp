/*
 * Registers SceneProbe's fields and methods under the names that scene files and connections use.
 * Fields holding meshes go through Asset, and hits is read-only, so a file that sets it is
 * refused. lastOn and countAtAwake are not registered and stay out of files.
 */
#include "SceneProbe.h"
#include "platform/core/Reflection.h"

namespace ks::test {

KS_REFLECT(SceneProbe) {
    t.Field("count", &SceneProbe::count);
    t.Field("speed", &SceneProbe::speed);
    t.Field("label", &SceneProbe::label);
    t.Field("offset", &SceneProbe::offset);
    t.Field("tint", &SceneProbe::tint);
    t.Field("mood", &SceneProbe::mood);
    t.Field("table", &SceneProbe::table);
    t.Field("target", &SceneProbe::target);
    t.Field("peer", &SceneProbe::peer);
    t.Field("others", &SceneProbe::others);
    t.Field("material", &SceneProbe::material);
    t.Asset("mesh", &SceneProbe::mesh);
    t.Asset("meshes", &SceneProbe::meshes);
    t.ReadOnly("hits", &SceneProbe::hits);
    t.Method("Hit", &SceneProbe::Hit);
    t.Method("Flip", &SceneProbe::Flip);
    t.Method("AddHits", &SceneProbe::AddHits);
}

}  // namespace ks::test
