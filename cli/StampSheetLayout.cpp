/*
 * Fills rows greedily from the top of the page, then centres each finished row and moves down.
 * Sizes are checked while a row is filled, but the page height only once all rows are placed.
 */
#include "cli/StampSheetLayout.h"

#include <algorithm>

namespace tarvena {

runtime::Result<std::vector<SheetBox>> StampSheetLayout::place(const std::vector<SheetBox>& sizes,
                                                               double pageWidth, double pageHeight) {
    const double usable = pageWidth - 2 * kMargin;
    std::vector<SheetBox> boxes(sizes);
    double y = kMargin + kTitleRoom;
    std::size_t first = 0;
    while (first < boxes.size()) {
        // Take stamps into the row while they fit.
        std::size_t end = first;
        double width = 0, height = 0;
        while (end < boxes.size()) {
            // A gap counts from the second stamp on. With 40 mm stamps on a 210 mm page (186
            // usable) the width grows 40, 94, 148; a fourth would make 202, so the row closes at
            // three and starts at x = 31.
            const double wider = width + (end > first ? kGap : 0) + boxes[end].width;
            // The first stamp of a row never breaks out here, so each row takes at least one or
            // fails below, and the outer loop always advances.
            if (end > first && wider > usable) break;
            if (boxes[end].width <= 0 || boxes[end].height <= 0)
                return runtime::Error{"cannot lay out the stamp sheet: a stamp has no size"};
            if (wider > usable)
                return runtime::Error{"cannot lay out the stamp sheet: a stamp is wider than the page"};
            width = wider;
            height = std::max(height, boxes[end].height);
            ++end;
        }
        double x = (pageWidth - width) / 2;
        for (std::size_t i = first; i < end; ++i) {
            // Stamps of a row share its middle line.
            boxes[i].x = x;
            boxes[i].y = y + (height - boxes[i].height) / 2;
            x += boxes[i].width + kGap;
        }
        y += height + kRowGap;
        first = end;
    }
    // The gap added after the last row doesn't count. An empty list passes as well and gives no
    // boxes.
    if (y - kRowGap > pageHeight - kMargin)
        return runtime::Error{"cannot lay out the stamp sheet: the stamps do not fit on one page"};
    return boxes;
}

}  // namespace tarvena
