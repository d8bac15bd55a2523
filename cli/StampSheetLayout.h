#pragma once
#include <vector>

#include "platform/files/Result.h"

namespace tarvena {

struct SheetBox {
    double x = 0, y = 0, width = 0, height = 0;  // mm from the page's top-left corner
};

// Places stamps of given printed sizes on a page in rows, in the order given: a row takes stamps
// while they fit between the margins, each row centred, rows one under the other with room
// between stamps for crop marks and a name.
class StampSheetLayout {
public:
    static constexpr double kMargin = 12;     // the page's unprinted border and the title above
    static constexpr double kTitleRoom = 14;  // above the first row
    static constexpr double kGap = 14;        // between stamps side by side: two crop marks and air
    static constexpr double kRowGap = 18;     // between rows: crop marks and the name

    // The boxes in the order of `sizes` (each box's width and height as given), or why they do not
    // fit on one page.
    static runtime::Result<std::vector<SheetBox>> place(const std::vector<SheetBox>& sizes, double pageWidth,
                                                        double pageHeight);
};

}  // namespace tarvena
