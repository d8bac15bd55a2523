#include "cli/BundleCommand.h"

#include <nlohmann/json.hpp>

#include "app/AppClasses.h"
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
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!runtime::packBundle(description, bytes, &why)) return runtime::Error{source.string() + ": " + why};
    runtime::World world;
    registerAppClasses(world.classes());
    auto bundle = runtime::Bundle::load(world, bytes, source.string(), &why);
    if (!bundle) return runtime::Error{"the app would refuse this bundle: " + why};
    bundle->unload();
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    return runtime::AtomicFile::write(out, runtime::AtomicFile::Bytes(bytes));
}

}  // namespace tarvena
