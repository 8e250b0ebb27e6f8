// Once a candy attempt is won or lost its controls are done: taps leave the pointer where it
// stands, the tap hint is gone, and neither the hint nor the bar can draw over the popups.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CandySceneFixture.h"
#include "modes/candy/Needle.h"
#include "platform/ui/Canvas.h"

namespace candytest {
namespace {

// The canvas an object is drawn with: its own or its nearest ancestor's.
const ks::Canvas* CanvasOf(ks::GameObject* o) {
    for (; o; o = o->ParentObject())
        if (const auto* canvas = o->GetComponent<ks::Canvas>()) return canvas;
    return nullptr;
}

struct EndCase {
    const char* name;
    // Brings the cut to its end; runs with the cut under way and the hint still up.
    std::function<void(CandyStage&)> end;
    bool lost;
};

TEST(CandyAttemptOver, TapsLeaveThePointerAloneAndNoCandyControlStandsOverThePopup) {
    const EndCase cases[] = {
        {"time-out without a tap",
         [](CandyStage& s) {
             s.gm->timeRemaining = 0;
             s.tw.Seconds(2.1);
         },
         true},
        {"candy broken by mashing",
         [](CandyStage& s) {
             for (int i = 0; i < 300 && !s.c->candy->isBreakAll; ++i) s.Tap();
         },
         true},
        {"outline finished",
         [](CandyStage& s) {
             s.c->needle->baseSpeedMove = 200;  // one push finishes the lap in a frame or two
             s.Tap();
             s.tw.Frames(3);
         },
         false},
    };
    for (const EndCase& end : cases) {
        SCOPED_TRACE(end.name);
        CandyStage s;
        s.Load();
        s.ChooseAndWaitForTheCut("Triangle");
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(s.c->tutorialObj->activeSelf());
        end.end(s);
        ASSERT_TRUE(end.lost ? s.c->needle->isLose : s.c->needle->isWin);
        // From the end on, every tap finds the pointer where the last one left it.
        const float x = s.c->triangle->position().x;
        const float p = s.c->posInForceBar;
        for (int i = 0; i < 20; ++i) s.Tap();
        EXPECT_FLOAT_EQ(s.c->triangle->position().x, x);
        EXPECT_FLOAT_EQ(s.c->posInForceBar, p);
        s.tw.Seconds(2.5);
        ks::GameObject* popup = end.lost ? s.gm->losePopup.get() : s.gm->winPopup.get();
        ASSERT_TRUE(popup->activeInHierarchy());
        EXPECT_FALSE(s.c->tutorialObj->activeInHierarchy()) << "the hint is gone at the end";
        // Lost, it goes with the attempt; won, it leaves the candy's close-up to the candy.
        EXPECT_FALSE(s.c->forceBar->activeSelf()) << "the bar is gone at the end";
        // The bar is drawn in the world, under every canvas; the hint's canvas is under the
        // popup's.
        EXPECT_EQ(s.c->forceBar->GetComponentInChildren<ks::Canvas>(), nullptr);
        const ks::Canvas* hintCanvas = CanvasOf(s.c->tutorialObj.get());
        const ks::Canvas* popupCanvas = CanvasOf(popup);
        ASSERT_NE(hintCanvas, nullptr);
        ASSERT_NE(popupCanvas, nullptr);
        EXPECT_LT(hintCanvas->sortingOrder, popupCanvas->sortingOrder);
    }
}

}  // namespace
}  // namespace candytest
