/*
 * Turns a stamp dataset and a folder of design pictures into a PDF file. The designs are decoded
 * and paired with their printed sizes, the layout gives each a place on the page, and a printer
 * from a separately loaded module renders the sheet. The output is written last, so a failure
 * before that leaves the file at that path untouched.
 */
#include "cli/PrintStampsCommand.h"

#include "cli/Failure.h"
#include "cli/ModuleLoader.h"
#include "cli/StampSheet.h"
#include "cli/StampSheetLayout.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"
#include "platform/vision/StampDataset.h"

namespace tarvena {

namespace {

// 16 MiB for one design file; the decoder is given its own limit on the picture's sides.
constexpr std::size_t kMaxDesignBytes = 16u << 20;

// Fills the stamps and the sizes in one pass, so that index i means the same target in both. One
// design that cannot be read fails the whole sheet.
runtime::Result<StampSheet> sheetOf(const runtime::StampDataset& dataset,
                                    const std::filesystem::path& designs) {
    StampSheet sheet;
    sheet.title = "Tarvena AR stamps: print at actual size (100%), cut along the marks";
    std::vector<SheetBox> sizes;
    for (const auto& target : dataset.targets) {
        const auto file = designs / (target.name + ".png");
        auto bytes = runtime::readFileBytes(file, kMaxDesignBytes);
        if (!bytes) return bytes.error();
        auto design = runtime::PictureDecoder::decode(
            *bytes, runtime::PictureLimits{runtime::StampDatasetFile::kMaxDesignSide});
        if (!design) return runtime::Error{"cannot read " + file.string() + ": " + design.error().message};
        sheet.stamps.push_back({target.name, std::move(*design)});
        // The dataset's sizes are the printed stamps' millimetres.
        sizes.push_back({0, 0, target.printedWidth, target.printedHeight});
    }
    auto boxes = StampSheetLayout::place(sizes, sheet.pageWidth, sheet.pageHeight);
    if (!boxes) return boxes.error();
    // Relies on place() returning its boxes in the order of the sizes it was given, since a box
    // carries no name.
    for (std::size_t i = 0; i < boxes->size(); ++i) {
        const auto& b = (*boxes)[i];
        auto& s = sheet.stamps[i];
        s.x = b.x, s.y = b.y, s.width = b.width, s.height = b.height;
    }
    return sheet;
}

}  // namespace

int printStamps(const std::filesystem::path& out, const std::filesystem::path& dataset,
                const std::filesystem::path& designs, std::ostream& err) {
    auto decoded = runtime::StampDatasetFile::read(dataset);
    if (!decoded) return reportFailure(err, decoded.error());
    auto sheet = sheetOf(*decoded, designs);
    if (!sheet) return reportFailure(err, sheet.error());
    // Loaded only after the inputs have been read, so a bad dataset or design is reported without
    // the module.
    auto printer = ModuleLoader::make<StampSheetPrinter>("print", "tarvena_stamp_sheet_printer");
    if (!printer) return reportFailure(err, printer.error());
    auto pdf = (*printer)->pdf(*sheet);
    if (!pdf) return reportFailure(err, pdf.error());
    if (auto written = runtime::AtomicFile::write(out, runtime::AtomicFile::Bytes(*pdf)); !written)
        return reportFailure(err, written.error());
    return 0;
}

}  // namespace tarvena
