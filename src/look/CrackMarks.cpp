/*
 * Turns the needle's numbers into things on screen. Awake builds a warning label and a force
 * gauge, both hidden, and keeps references to the parts that change. After that LateUpdate polls
 * the needle each frame: a rise in its break count draws a crack on the candy, its force sizes the
 * gauge, and its remaining breaks decide whether the warning pulses. The controller is looked up
 * on this same object, and a missing controller or needle counts as no cracks, with gauge and
 * warning hidden.
 */
#include "look/CrackMarks.h"

#include <algorithm>
#include <cmath>

#include "look/PaintedMesh.h"
#include "modes/candy/Candy.h"
#include "modes/candy/CandyCutController.h"
#include "modes/candy/Needle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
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
    // The label is switched on and off rather than its canvas, because the gauge shares that
    // canvas and shows under different conditions.
    warning = label;
    warningText = text;
    label->SetActive(false);
    BuildGauge(*layer);
}

void CrackMarks::BuildGauge(ks::GameObject& layer) {
    ks::World& w = world();
    ks::GameObject* root = w.CreateObject("ForceGauge", &layer);
    auto* rect = root->AddComponent<ks::RectTransform>();
    rect->anchorMin = rect->anchorMax = ks::Vec2(0.5f, 0.225f);
    // The extra 8 leaves a rim of 4 on each side of the fill.
    rect->sizeDelta = gaugeSize + ks::Vec2(8);
    root->AddComponent<ks::Image>()->color = ks::Color(0.1f, 0.08f, 0.08f, 0.85f);
    ks::GameObject* fill = w.CreateObject("Fill", root);
    auto* fillRect = fill->AddComponent<ks::RectTransform>();
    fillRect->anchorMin = fillRect->anchorMax = ks::Vec2(0, 0.5f);
    // Pivot and anchor both sit at the left end, so a wider fill grows to the right only.
    fillRect->pivot = ks::Vec2(0, 0.5f);
    fillRect->sizeDelta = ks::Vec2(0, gaugeSize.y);
    fillRect->SetAnchoredPosition(ks::Vec2(4, 0));
    fill->AddComponent<ks::Image>()->color = ks::Color(0.3f, 0.8f, 0.35f, 1);
    // The marker: where the force cracks the candy, at the gauge's end.
    ks::GameObject* marker = w.CreateObject("CrackMarker", root);
    auto* markerRect = marker->AddComponent<ks::RectTransform>();
    markerRect->anchorMin = markerRect->anchorMax = ks::Vec2(1, 0.5f);
    markerRect->sizeDelta = ks::Vec2(10, gaugeSize.y + 30);
    // A full fill starts at 4 and is 600 wide, ending at 604; the backing is 608 wide, so 4 in
    // from its right end is the same spot.
    markerRect->SetAnchoredPosition(ks::Vec2(-4, 0));
    marker->AddComponent<ks::Image>()->color = ks::Color(1, 0.25f, 0.2f, 1);
    ks::GameObject* caption = w.CreateObject("CrackCaption", root);
    auto* captionRect = caption->AddComponent<ks::RectTransform>();
    captionRect->anchorMin = captionRect->anchorMax = ks::Vec2(1, 0.5f);
    captionRect->sizeDelta = ks::Vec2(200, 50);
    captionRect->SetAnchoredPosition(ks::Vec2(-4, -50));
    auto* words = caption->AddComponent<ks::Text>();
    words->text = "CRACK";
    words->fontSize = 34;
    words->color = ks::Color(1, 0.35f, 0.25f, 1);
    gauge = root;
    gaugeFill = fillRect;
    root->SetActive(false);
}

// The gauge shows only while the controller's force bar is visible, the needle has not lost and
// there is a positive limit to divide by. Passing null hides it.
void CrackMarks::ShowGauge(const CandyCutController* c) {
    ks::GameObject* root = gauge.get();
    ks::RectTransform* fill = gaugeFill.get();
    if (!root || !fill) return;
    const Needle* needle = c ? c->needle.get() : nullptr;
    const ks::GameObject* bar = c ? c->forceBar.get() : nullptr;
    const bool show = needle && bar && bar->activeInHierarchy() && needle->forceLimitToBreak > 0 &&
                      !needle->isLose;
    if (root->activeSelf() != show) root->SetActive(show);
    if (!show) return;
    // Force beyond the limit holds the gauge at full width. A force of 30 against a limit of 40
    // gives 0.75: a fill 450 wide, in amber.
    const float share = std::clamp(needle->forceValue / needle->forceLimitToBreak, 0.0f, 1.0f);
    fill->sizeDelta = ks::Vec2(gaugeSize.x * share, gaugeSize.y);
    // Green while safe, through amber to red near the crack.
    if (auto* image = fill->gameObject().GetComponent<ks::Image>())
        image->color = share < 0.6f    ? ks::Color(0.3f, 0.8f, 0.35f, 1)
                       : share < 0.85f ? ks::Color(0.95f, 0.7f, 0.2f, 1)
                                       : ks::Color(0.95f, 0.25f, 0.2f, 1);
}

// Draws crack number `crack` as five short boxes laid end to end. The number seeds Scatter, which
// sets the line's direction and jags. Without a candy or needle nothing is drawn.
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
    // Starts half a length back so that the needle's point falls near the middle. The needle's own
    // height is dropped in favour of the candy's top face.
    ks::Vec3 p = ks::Vec3(at.x, kAboveTop, at.z) - along(base) * (lineLength * 0.5f);
    for (int i = 0; i < 5; ++i) {
        // Each segment strays up to 35 degrees from the base direction. Five segments fit in a
        // block of 8 keys, so no two cracks share one.
        const float a = base + (Scatter(crack * 8 + i, 31) - 0.5f) * 70;
        const ks::Vec3 d = along(a);
        // The box is a tenth longer than its step, which closes the gaps at the bends. The angle
        // is negated because Box turns the opposite way to the cosine and sine in `along`.
        m.Box(p + d * (seg * 0.5f), ks::Vec3(seg * 1.1f, 0.004f, 0.012f), kCrack, -a);
        p += d * seg;
    }
    // Parented to the candy, so the line moves and goes away with it.
    m.Attach(world(), "Crack" + std::to_string(crack), &candy->gameObject());
}

void CrackMarks::LateUpdate() {
    auto* c = GetComponent<CandyCutController>();
    const Needle* needle = c ? c->needle.get() : nullptr;
    const int cracks = needle ? needle->breakNum : 0;
    // Several breaks within one frame draw a single line, numbered with the latest count.
    if (cracks > cracks_ && c) Mark(*c, cracks);
    // Stored when the count falls too, so after a fresh needle starts at zero its first crack is
    // drawn again.
    cracks_ = cracks;
    // Comes before the returns below, so the gauge is updated whether or not the warning shows.
    ShowGauge(c);
    ks::GameObject* layer = warning.get();
    if (!layer) return;
    // With a limit of 3, this holds while the break count is 2.
    const bool warn = needle && !needle->isLose && needle->maxBreakNum - cracks == 1;
    if (layer->activeSelf() != warn) layer->SetActive(warn);
    if (!warn) {
        // Each new warning then starts its pulse from the same point, an opacity near 0.65.
        time_ = 0;
        return;
    }
    // Unscaled time keeps the pulse going when game time is slowed or stopped. Opacity swings
    // between 0.3 and 1.
    time_ += world().time().unscaledDeltaTime();
    if (ks::Text* t = warningText.get())
        t->color.a = 0.65f + 0.35f * std::sin(time_ * pulseHertz * kTwoPi);
}

// gaugeSize should be set before Awake: the backing and marker take it once there, while ShowGauge
// reads it again for the fill.
KS_REFLECT(CrackMarks) {
    t.Field("lineLength", &CrackMarks::lineLength);
    t.Field("pulseHertz", &CrackMarks::pulseHertz);
    t.Field("warning", &CrackMarks::warning);
    t.Field("warningText", &CrackMarks::warningText);
    t.Field("gaugeSize", &CrackMarks::gaugeSize);
    t.Field("gauge", &CrackMarks::gauge);
    t.Field("gaugeFill", &CrackMarks::gaugeFill);
}
