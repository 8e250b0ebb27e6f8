#include "look/CrackMarks.h"

#include <cmath>

#include "look/PaintedMesh.h"
#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr ks::Color kCrack{0.22f, 0.12f, 0.06f, 1};
constexpr float kTwoPi = 6.2831853f;
constexpr float kAboveTop = 0.068f;  // just over the candy's top face, in its own space

}  // namespace

void CrackMarks::Awake() {
    ks::World& w = world();
    // A canvas of its own beneath the main one, so every popup covers the warning.
    ks::GameObject* layer = w.CreateObject("CrackWarning", &gameObject());
    layer->AddComponent<ks::Canvas>()->sortingOrder = -1;
    ks::GameObject* label = w.CreateObject("Label", layer);
    auto* rect = label->AddComponent<ks::RectTransform>();
    rect->anchorMin = rect->anchorMax = ks::Vec2(0.5f, 0.41f);
    rect->sizeDelta = ks::Vec2(900, 120);
    auto* text = label->AddComponent<ks::Text>();
    text->text = "ONE CRACK LEFT!";
    text->fontSize = 76;
    text->color = ks::Color(1, 0.35f, 0.25f, 1);
    warning = layer;
    warningText = text;
    layer->SetActive(false);
}

void CrackMarks::Mark(CandyCutController& c, int crack) {
    Candy* candy = c.candy.get();
    const Needle* needle = c.needle.get();
    if (!candy || !needle) return;
    // A jagged line through the needle's point, in the candy's own space so it turns with it.
    const ks::Transform& ct = candy->transform();
    const ks::Vec3 at = ct.InverseTransformPoint(needle->transform().position());
    PaintedMesh m;
    const float seg = lineLength / 5, base = Scatter(crack, 30) * 180;
    const auto along = [](float degrees) {
        const float r = degrees * kTwoPi / 360;
        return ks::Vec3(std::cos(r), 0, std::sin(r));
    };
    ks::Vec3 p = ks::Vec3(at.x, kAboveTop, at.z) - along(base) * (lineLength * 0.5f);
    for (int i = 0; i < 5; ++i) {
        const float a = base + (Scatter(crack * 8 + i, 31) - 0.5f) * 70;
        const ks::Vec3 d = along(a);
        m.Box(p + d * (seg * 0.5f), ks::Vec3(seg * 1.1f, 0.004f, 0.012f), kCrack, -a);
        p += d * seg;
    }
    m.Attach(world(), "Crack" + std::to_string(crack), &candy->gameObject());
}

void CrackMarks::LateUpdate() {
    auto* c = GetComponent<CandyCutController>();
    const Needle* needle = c ? c->needle.get() : nullptr;
    const int cracks = needle ? needle->breakNum : 0;
    if (cracks > cracks_ && c) Mark(*c, cracks);
    cracks_ = cracks;
    ks::GameObject* layer = warning.get();
    if (!layer) return;
    const bool warn = needle && !needle->isLose && needle->maxBreakNum - cracks == 1;
    if (layer->activeSelf() != warn) layer->SetActive(warn);
    if (!warn) {
        time_ = 0;
        return;
    }
    time_ += world().time().unscaledDeltaTime();
    if (ks::Text* t = warningText.get())
        t->color.a = 0.65f + 0.35f * std::sin(time_ * pulseHertz * kTwoPi);
}

KS_REFLECT(CrackMarks) {
    t.Field("lineLength", &CrackMarks::lineLength);
    t.Field("pulseHertz", &CrackMarks::pulseHertz);
    t.Field("warning", &CrackMarks::warning);
    t.Field("warningText", &CrackMarks::warningText);
}
