/*
 * Copies the listed dataset files one after another in a task that spans several frames, then
 * loads scene 7. For each file the task waits until the read is done and hands the request to
 * Save, which writes the content or logs why it could not. Save reports nothing back, so a failed
 * copy stops neither the next file nor the scene change.
 */
#include "app/ObbExtractor.h"

#include <array>
#include <filesystem>

#include "platform/core/World.h"
#include "platform/files/AtomicFile.h"
#include "platform/web/WorldWeb.h"

namespace tarvena {

namespace {
constexpr const char* kDatasetFolder = "ImageTargets";
constexpr std::array<const char*, 2> kDatasetFiles{"La_Cama_Sol.dat", "La_Cama_Sol.xml"};
}  // namespace

void ObbExtractor::Start() {
    startTask(ExtractObbDatasets());
}

runtime::Task ObbExtractor::ExtractObbDatasets() {
    for (std::size_t i = 0; i < kDatasetFiles.size(); ++i) {
        std::string source =
            world().paths().streamingAssets.string() + "/" + kDatasetFolder + "/" + kDatasetFiles[i];
        std::string outputPath =
            world().paths().persistentData.string() + "/" + kDatasetFolder + "/" + kDatasetFiles[i];
        std::filesystem::path directory = std::filesystem::path(outputPath).parent_path();
        // With an error code these calls do not throw on a file system error. The code is not
        // looked at here, because Save prepares the folder again and logs a failure.
        std::error_code ec;
        if (!std::filesystem::exists(directory, ec)) std::filesystem::create_directories(directory, ec);
        runtime::WebRequestPtr w = runtime::web(world()).readFile(source);
        // w owns the request across the wait; Save needs it finished, since it reads the error and
        // the text.
        co_await runtime::untilDone(*w);
        Save(*w, outputPath);
        co_await runtime::endOfFrame();
    }
    world().loadScene(7);
}

void ObbExtractor::Save(const runtime::WebRequest& w, const std::string& outputPath) {
    // A failed read must not replace a good copy from an earlier run with nothing.
    if (!w.error().empty()) {
        std::error_code ec;
        if (std::filesystem::exists(outputPath, ec))
            world().log().error("Could not read " + w.url() + " (" + w.error() +
                                "); kept the copy at: " + outputPath);
        else
            world().log().error("Failure!! - File does not exist at: " + outputPath);
        return;
    }
    auto saved = runtime::AtomicFile::createFolderFor(outputPath);
    // Runs only if the folder step succeeded, so saved holds the first error of the two steps.
    if (saved) saved = runtime::AtomicFile::write(outputPath, w.text());
    const bool written = static_cast<bool>(saved);
    const std::string error = written ? std::string() : saved.error().message;
    if (written) world().trace().emit("file", outputPath);
    std::error_code ec;
    // A write that reports success is still checked on disk before it is logged as saved.
    if (written && std::filesystem::exists(outputPath, ec))
        world().log().info("File successfully saved at: " + outputPath);
    else
        world().log().error("Failure!! - File does not exist at: " + outputPath +
                            (error.empty() ? "" : " (" + error + ")"));
}

}  // namespace tarvena
