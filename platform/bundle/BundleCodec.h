#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/BundleFormat.h"
#include "platform/files/Result.h"

namespace runtime {

// Turns a bundle description into the container's bytes and back. Decoding checks the header,
// the checksum, the limits and the description's shape; it needs no world and creates nothing.
// A refusal's message is the reason alone: the codec does not know what the bundle is called, its
// callers name it ("cannot load bundle NAME: REASON").
class BundleCodec {
public:
    // The container's bytes, or why the description is not a bundle: it needs "main" naming one of
    // its "templates", each with a unique "name".
    static Result<std::vector<std::uint8_t>> encode(const nlohmann::json& description);
    // The container around a payload as it stands (tools and fuzzing build odd bundles with it).
    static std::vector<std::uint8_t> wrap(std::span<const std::uint8_t> payload);
    // The checked description, or why the bytes are not a bundle.
    static Result<nlohmann::json> decode(std::span<const std::uint8_t> bytes, const BundleLimits& limits);
    // Shape checks shared by both directions: keys, templates, names, resources, object count.
    static Result<void> checkDescription(const nlohmann::json& description, const BundleLimits& limits);
};

}  // namespace runtime
