// A canvas on a 1080x1920 screen (one canvas unit per pixel) and helpers to add rectangles,
// buttons and taps, for the UI tests.
#pragma once

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace ks::test {

struct UiFixture {
    TestWorld tw;
    Input& input = tw->Service<Input>();
    GameObject* canvas = nullptr;

    UiFixture() {
        canvas = tw.Make("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // A rectangle of `size` whose centre sits `center` canvas units from the canvas' bottom-left.
    RectTransform* Rect(const char* name, Vec2 center, Vec2 size, GameObject* parent = nullptr) {
        auto* rt = tw.Make(name, parent ? parent : canvas)->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(center);
        return rt;
    }

    // A button with an image, counting its clicks into `clicks`.
    Button* MakeButton(const char* name, Vec2 center, Vec2 size, int& clicks) {
        GameObject& o = Rect(name, center, size)->gameObject();
        o.AddComponent<Image>();
        auto* b = o.AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    // Screen pixels of a canvas point on this 1:1 canvas (the screen's y runs down).
    static Vec2 Screen(Vec2 canvasPoint) { return {canvasPoint.x, 1920 - canvasPoint.y}; }

    void Tap(Vec2 canvasPoint) {
        input.SetPointer(true, Screen(canvasPoint));
        input.SetPointer(false, Screen(canvasPoint));
        tw.Frame();
    }
};

}  // namespace ks::test
