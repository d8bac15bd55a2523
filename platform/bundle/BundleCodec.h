#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/BundleFormat.h"

namespace runtime {

// Turns a bundle description into the container's bytes and back. Decoding checks the header,
// the checksum, the limits and the description's shape; it needs no world and creates nothing.
class BundleCodec {
public:
    // False (with the reason in `error`) when the description is not a bundle: it needs "main"
    // naming one of its "templates", each with a unique "name".
    static bool encode(const nlohmann::json& description, std::vector<std::uint8_t>& out, std::string* error);
    // The container around a payload as it stands (tools and fuzzing build odd bundles with it).
    static std::vector<std::uint8_t> wrap(std::span<const std::uint8_t> payload);
    // The checked description, or nothing with the reason in `error`.
    static std::optional<nlohmann::json> decode(std::span<const std::uint8_t> bytes,
                                                const BundleLimits& limits, std::string* error);
    // Shape checks shared by both directions: keys, templates, names, resources, object count.
    static bool checkDescription(const nlohmann::json& description, const BundleLimits& limits,
                                 std::string* error);
};

}  // namespace runtime
