/*
 * Checks where stamps land on a printed page, in millimetres: how rows are filled and centred, how
 * stamps of unlike height line up, and which sets are refused. Sizes go in as boxes at 0,0, and
 * the placed boxes come back in the same order, or else an error with its reason.
 */
#include <gtest/gtest.h>

#include "cli/StampSheetLayout.h"

namespace {

using tarvena::SheetBox;
using tarvena::StampSheetLayout;

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool overlap(const SheetBox& a, const SheetBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(StampSheetLayout, RowsFillThePageWidthCentredWithRoomForMarks) {
    // Four 40 mm stamps do not fit between an A4 page's margins with their gaps; three do.
    const std::vector<SheetBox> sizes(7, SheetBox{0, 0, 40, 30});
    // Seven stamps make rows of three, three and one; the last stands alone at x = (210 - 40) / 2
    // = 85.
    auto boxes = StampSheetLayout::place(sizes, 210, 297);
    ASSERT_TRUE(boxes) << boxes.error().message;
    ASSERT_EQ(boxes->size(), 7u);
    const auto& b = *boxes;
    EXPECT_DOUBLE_EQ(b[0].y, b[2].y);
    EXPECT_GT(b[3].y, b[2].y + 30);
    EXPECT_DOUBLE_EQ(b[0].x, 210 - (b[2].x + 40));  // centred
    EXPECT_DOUBLE_EQ(b[6].x, (210 - 40) / 2);       // a row of one, centred too
    for (std::size_t i = 0; i < b.size(); ++i) {
        EXPECT_DOUBLE_EQ(b[i].width, 40);
        EXPECT_GE(b[i].x, StampSheetLayout::kMargin);
        EXPECT_LE(b[i].x + b[i].width, 210 - StampSheetLayout::kMargin);
        for (std::size_t j = i + 1; j < b.size(); ++j) {
            // Apart by at least the room for two crop marks.
            SheetBox grown{b[i].x - StampSheetLayout::kGap / 2, b[i].y - StampSheetLayout::kGap / 2,
                           b[i].width + StampSheetLayout::kGap, b[i].height + StampSheetLayout::kGap};
            EXPECT_FALSE(overlap(grown, b[j])) << i << " and " << j;
        }
    }
}

TEST(StampSheetLayout, StampsOfARowShareItsMiddleLine) {
    auto boxes = StampSheetLayout::place({{0, 0, 40, 30}, {0, 0, 30, 40}}, 210, 297);
    ASSERT_TRUE(boxes);
    // Half of each height is added to its top, so the 30 mm stamp starts 5 mm lower than the 40 mm
    // one.
    EXPECT_DOUBLE_EQ((*boxes)[0].y + 15, (*boxes)[1].y + 20);
}

TEST(StampSheetLayout, WhatDoesNotFitIsRefused) {
    struct Case {
        const char* what;
        std::vector<SheetBox> sizes;
        const char* reason;
    };
    // 200 mm is less than the page's 210 but more than its margins leave. The stamp without size
    // comes second, after a good one. Thirty stamps 60 mm wide go three to a row at most, and ten
    // rows of 30 mm already pass 297.
    const Case cases[] = {
        {"wider than the page", {{0, 0, 200, 30}}, "wider than the page"},
        {"no size", {{0, 0, 40, 30}, {0, 0, 0, 30}}, "has no size"},
        {"too many rows", std::vector<SheetBox>(30, SheetBox{0, 0, 60, 30}), "do not fit on one page"},
    };
    for (const auto& c : cases) {
        auto boxes = StampSheetLayout::place(c.sizes, 210, 297);
        ASSERT_FALSE(boxes) << c.what;
        EXPECT_NE(boxes.error().message.find(c.reason), std::string::npos)
            << c.what << ": " << boxes.error().message;
    }
}

}  // namespace
