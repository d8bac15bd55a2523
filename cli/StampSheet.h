#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace tarvena {

// A stamp placed on the printed sheet; lengths in millimetres from the page's top-left corner.
struct SheetStamp {
    std::string name;
    runtime::Picture design;
    double x = 0, y = 0, width = 0, height = 0;
};

struct StampSheet {
    double pageWidth = 210, pageHeight = 297;  // A4
    std::string title;
    std::vector<SheetStamp> stamps;
};

// Draws the sheet as a PDF: each design at its size, its name under it and crop marks at its
// corners. Lives in the print module, which alone links the PDF library, so only
// `print-stamps` loads it.
class StampSheetPrinter {
public:
    virtual ~StampSheetPrinter() = default;
    virtual runtime::Result<std::vector<std::uint8_t>> pdf(const StampSheet& sheet) = 0;
};

}  // namespace tarvena

// The print module's one entry.
extern "C" tarvena::StampSheetPrinter* tarvena_stamp_sheet_printer();
