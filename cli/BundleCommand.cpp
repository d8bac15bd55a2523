#include "cli/BundleCommand.h"

#include <nlohmann/json.hpp>

#include "app/AppClasses.h"
#include "cli/InstallPaths.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundlePacker.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/files/AtomicFile.h"

namespace tarvena {

runtime::Result<void> packAppBundle(const std::filesystem::path& source, const std::filesystem::path& out) {
    auto read = runtime::readJsonFile(source);
    if (!read) return read.error();
    const nlohmann::json& description = *read;
    const auto install = InstallPaths::detect();
    auto bytes = runtime::packBundle(description, install.models, install.streamingAssets.parent_path());
    if (!bytes) return runtime::Error{"cannot pack " + source.string() + ": " + bytes.error().message};
    runtime::World world;
    registerAppClasses(world.classes());
    // Checked as the app loads it, with the app's classes: the message is the app's refusal.
    auto bundle = runtime::Bundle::load(world, *bytes, source.string());
    if (!bundle) return bundle.error();
    (*bundle)->unload();
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    return runtime::AtomicFile::write(out, runtime::AtomicFile::Bytes(*bytes));
}

}  // namespace tarvena
