/*
 * Builds one mesh of raised marks for a bar when the component wakes. Awake walks the children,
 * measures each usable band, adds its marks to a shared PaintedMesh and attaches the result to the
 * bar's own object. The bands are read once, so later changes to them do not alter the pattern.
 */
#include "look/BandPattern.h"

#include <algorithm>
#include <string_view>

#include "look/PaintedMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

void BandPattern::Awake() {
    PaintedMesh m;
    // The floor keeps the loop over x advancing and the division by step defined when spacing is
    // zero or negative.
    const float step = std::max(spacing, 0.01f);
    int band = 0;
    for (size_t i = 0; i < gameObject().ChildCount(); ++i) {
        ks::GameObject& child = gameObject().ChildAt(i);
        if (std::string_view(child.name()).substr(0, 4) != "Band") continue;
        const auto* filter = child.GetComponent<ks::MeshFilter>();
        const auto* renderer = child.GetComponent<ks::MeshRenderer>();
        if (!filter || !filter->sharedMesh || !renderer || !renderer->sharedMaterial) continue;
        ks::Vec3 lo, hi;
        filter->sharedMesh->GetBounds(lo, hi);
        const ks::Vec3 at = child.transform().localPosition();
        // Adding just the local position puts the bounds in the bar's space for a child without
        // rotation or scale of its own.
        lo += at;
        hi += at;
        const ks::Color base = renderer->sharedMaterial->color;
        const ks::Color ink{base.r * shade, base.g * shade, base.b * shade, 1};
        // Lifted 0.002 above the face so the marks do not flicker against it.
        const float top = hi.y + 0.002f, depth = hi.z - lo.z, mid = (lo.z + hi.z) * 0.5f;
        // Counted after the checks above, so a skipped child does not use up a pattern.
        const int kind = band++ % 3;
        // Marks sit at the middle of each step. A band from 0 to 0.2 with step 0.05 gets them at
        // 0.025, 0.075, 0.125 and 0.175; the quarter-step margin absorbs rounding at the far end.
        for (float x = lo.x + step * 0.5f; x < hi.x - step * 0.25f; x += step) {
            if (kind == 0) {  // dots in two rows
                for (float z : {mid - depth * 0.22f, mid + depth * 0.22f})
                    m.Disc(ks::Vec3(x, top, z), ks::Vec2(step * 0.22f), ink, 8);
            } else if (kind == 1) {  // slanted stripes
                m.Box(ks::Vec3(x, top, mid), ks::Vec3(step * 0.25f, 0.002f, depth * 0.9f), ink, 30);
            } else {  // a zig-zag: strokes leaning one way then the other
                // The quotient is about 0.5, 1.5, 2.5, so truncation gives 0, 1, 2 well away from
                // a rounding edge.
                const bool up = static_cast<int>((x - lo.x) / step) % 2 == 0;
                m.Box(ks::Vec3(x, top, mid), ks::Vec3(step * 0.2f, 0.002f, depth * 0.8f), ink,
                      up ? 35.0f : -35.0f);
            }
        }
    }
    if (!m.empty()) m.Attach(world(), "BandPattern", &gameObject());
}

KS_REFLECT(BandPattern) {
    t.Field("shade", &BandPattern::shade);
    t.Field("spacing", &BandPattern::spacing);
}
