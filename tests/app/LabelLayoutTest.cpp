// The name tags' layout: far tags fade, a crowd keeps its nearest tags and fades the ones they
// would cover, the player's tag always shows, and alphas ease rather than jump.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/LabelLayout.h"

namespace {

int keys[8];

LabelLayout::Label Tag(int i, float x, float y, float height, float depth, bool player = false) {
    return {&keys[i], x, y, 4 * height, height, depth, player};
}

float AlphaOf(LabelLayout& layout, int i) {
    for (const LabelLayout::Label& l : layout.labels())
        if (l.key == &keys[i]) return l.alpha;
    ADD_FAILURE() << "label " << i << " was not laid out";
    return -1;
}

struct FadeCase {
    float height;
    float alpha;
};

TEST(LabelLayoutTest, TagsFadeWithTheirSizeOnScreen) {
    LabelLayout layout;
    const std::vector<FadeCase> cases = {{40, 1}, {26, 1},     {20, 0.5f}, {14, 0}, {6, 0},
                                         {90, 1}, {115, 0.5f}, {140, 0},   {400, 0}};
    layout.Begin();
    for (size_t i = 0; i < cases.size(); ++i)
        layout.Add(
            Tag(static_cast<int>(i), 2000.0f * static_cast<float>(i), 0, cases[i].height, 10));
    layout.Layout(0);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(AlphaOf(layout, static_cast<int>(i)), cases[i].alpha, 1e-4f)
            << "a tag " << cases[i].height << " pixels tall";
}

TEST(LabelLayoutTest, EvenThePlayersTagGivesWayWhenTheCameraIsAtItsFace) {
    LabelLayout layout;
    layout.Begin();
    layout.Add(Tag(0, 100, 100, 60, 2, true));   // close, still legible
    layout.Add(Tag(1, 500, 100, 115, 1, true));  // half gone
    layout.Add(Tag(2, 900, 100, 300, 0.5f, true));
    layout.Layout(0);
    EXPECT_FLOAT_EQ(AlphaOf(layout, 0), 1);
    EXPECT_NEAR(AlphaOf(layout, 1), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(AlphaOf(layout, 2), 0) << "a tag filling the screen is not drawn";
}

TEST(LabelLayoutTest, ACrowdKeepsItsNearestTagsAndThePlayers) {
    LabelLayout layout;
    layout.Begin();
    layout.Add(Tag(0, 100, 100, 30, 20));       // far, overlapped by the nearer one
    layout.Add(Tag(1, 110, 105, 30, 8));        // nearest of the pile
    layout.Add(Tag(2, 105, 95, 30, 30, true));  // the player's, farthest of all
    layout.Add(Tag(3, 600, 100, 30, 25));       // alone
    layout.Layout(0);
    EXPECT_FLOAT_EQ(AlphaOf(layout, 2), 1) << "the player's tag always shows";
    EXPECT_FLOAT_EQ(AlphaOf(layout, 0), 0) << "a tag covered by nearer ones fades";
    EXPECT_FLOAT_EQ(AlphaOf(layout, 1), 0) << "even the nearest bot gives way to the player";
    EXPECT_FLOAT_EQ(AlphaOf(layout, 3), 1) << "a tag with room keeps it";
}

TEST(LabelLayoutTest, AlphasEaseAndForgetTagsThatAreGone) {
    LabelLayout layout;
    layout.fadeRate = 8;
    layout.Begin();
    layout.Add(Tag(0, 0, 0, 40, 10));
    layout.Layout(0);
    ASSERT_FLOAT_EQ(AlphaOf(layout, 0), 1);
    // A nearer tag walks over it: it fades over a few frames, not at once.
    layout.Begin();
    layout.Add(Tag(0, 0, 0, 40, 10));
    layout.Add(Tag(1, 5, 0, 40, 5));
    layout.Layout(1.0f / 60);
    const float first = AlphaOf(layout, 0);
    EXPECT_LT(first, 1);
    EXPECT_GT(first, 0.5f);
    for (int f = 0; f < 60; ++f) {
        layout.Begin();
        layout.Add(Tag(0, 0, 0, 40, 10));
        layout.Add(Tag(1, 5, 0, 40, 5));
        layout.Layout(1.0f / 60);
    }
    EXPECT_LT(AlphaOf(layout, 0), 0.01f);
    // Unseen for a purge, a tag starts again from nothing.
    layout.Purge();
    layout.Begin();
    layout.Purge();
    layout.Add(Tag(1, 5, 0, 40, 5));
    layout.Layout(1.0f / 60);
    EXPECT_LT(AlphaOf(layout, 1), 0.2f);
}

}  // namespace
