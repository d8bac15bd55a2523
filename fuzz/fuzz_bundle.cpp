// Bundle loader against arbitrary bytes: refuse or load, never crash, never leave objects behind.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "app/AppClasses.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleCodec.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/World.h"
#include "platform/image/SpriteFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runtime::World world;
    tarvena::registerAppClasses(world.classes());
    // Pictures a bundle carries are decoded as a drawing run decodes them; no folder to read from.
    world.provide<runtime::SpriteReader>(std::make_shared<runtime::SpriteFolder>(std::filesystem::path()));
    // An odd first byte: the rest is a payload in a valid container, so the fuzzer gets past
    // the checksum into the decoder and the loader.
    std::vector<std::uint8_t> wrapped;
    std::span<const std::uint8_t> bytes(data, size);
    if (size > 0 && (data[0] & 1)) {
        wrapped = runtime::BundleCodec::wrap(bytes.subspan(1));
        bytes = wrapped;
    }
    auto loaded = runtime::Bundle::load(world, bytes, "fuzz");
    if (loaded) {
        auto& bundle = *loaded;
        if (auto* main = bundle->mainAsset()) world.instantiate(*main);
        bundle->unload();
        world.frame(0.016);
    } else if (world.objectCount() != 0 || loaded.error().message.empty()) {
        __builtin_trap();  // a refused bundle left objects behind, or did not say why
    }
    return 0;
}
