/*
 * Runs UiRect::place over a table of anchors, pivots, positions and sizes, all inside one parent
 * rectangle, and compares the four resulting numbers. Anchors are fractions of the parent, and the
 * size is added to the span between them, so a negative size insets a stretched rect.
 */
#include <gtest/gtest.h>

#include "platform/core/UiRect.h"

using runtime::Rect;
using runtime::UiRect;

TEST(UiRect, PlacesItselfWithinItsParent) {
    // The parent has an offset origin and unequal sides, so a forgotten origin or a swapped axis
    // shows up against the table.
    const Rect parent{100, 50, 400, 800};
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;
    };
    // In "grown past its anchors" the width is half of 400 plus 20, or 220, and the pivot sits at
    // x 300, so the left edge is 300 - 110 = 190. Turned inside out, 400 - 1000 counts as 0 before
    // the pivot is applied, leaving x at 300.
    const Case cases[] = {
        {"the default fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 800}},
        {"pinned to the top left, pivot at its own top left",
         {0, 0},
         {0, 0},
         {0, 0},
         {24, 24},
         {96, 64},
         {124, 74, 96, 64}},
        {"pinned to the top right, pivot at its own top right",
         {1, 0},
         {1, 0},
         {1, 0},
         {-24, 24},
         {96, 64},
         {380, 74, 96, 64}},
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {200, 400, 200, 100}},
        {"stretched across, inset by its size",
         {0, 0},
         {1, 0},
         {0, 0},
         {24, 10},
         {-48, 90},
         {124, 60, 352, 90}},
        {"a left column of the parent's height",
         {0, 0},
         {0, 1},
         {0, 0},
         {0, 160},
         {440, -160},
         {100, 210, 440, 640}},
        {"grown past its anchors",
         {0.25f, 0.25f},
         {0.75f, 0.75f},
         {0.5f, 0.5f},
         {0, 0},
         {20, 40},
         {190, 230, 220, 440}},
        {"a size that turns it inside out leaves it empty",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-1000, -1000},
         {300, 450, 0, 0}},
    };
    for (const Case& c : cases) {
        UiRect r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.position = c.position;
        r.size = c.size;
        const Rect got = r.place(parent);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_FLOAT_EQ(got.height, c.expected.height) << c.what;
    }
}
