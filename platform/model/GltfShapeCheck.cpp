/*
 * Parses the JSON description and returns an error at the first rule it breaks, or an empty result
 * if it passes. The checks run in order: the walks over nesting, list lengths, buffers and images
 * come first, and checkBufferViews goes last because it indexes into buffers and images without
 * testing their types again. The parsed tree is dropped on return, so callers get only the
 * verdict.
 */
#include "platform/model/GltfShapeCheck.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

namespace runtime {

using nlohmann::json;

namespace {

// Stops at the first level past `limit`, so the walk itself never goes deeper than that.
bool deeperThan(const json& j, std::size_t limit) {
    // Only objects and arrays use up a level. With a limit of 2, {"a":[1]} passes, while
    // {"a":[[]]} is refused at the inner list, where the limit has reached 0.
    if (!j.is_object() && !j.is_array()) return false;
    if (limit == 0) return true;
    for (const auto& child : j)
        if (deeperThan(child, limit - 1)) return true;
    return false;
}

// A non-negative integer member, or `fallback` when it is absent; nullopt when it is anything else.
std::optional<std::uint64_t> count(const json& entry, const char* key, std::uint64_t fallback) {
    auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    // Negative numbers, strings and fractions, even 1.0, are not unsigned integers to the parser.
    if (!it->is_number_unsigned()) return std::nullopt;
    return it->get<std::uint64_t>();
}

Result<void> checkBufferViews(const json& d, std::size_t binaryBytes) {
    const json* buffers = d.contains("buffers") ? &d["buffers"] : nullptr;
    if (buffers && buffers->size() > 1) return Error{"a binary model has one buffer at most"};
    std::uint64_t bufferBytes = 0;
    if (buffers && !buffers->empty()) {
        auto length = count((*buffers)[0], "byteLength", 0);
        // The declared length may be shorter than the chunk; views are then held to the declared
        // length.
        if (!length || *length > binaryBytes)
            return Error{"the buffer is longer than the file's binary chunk"};
        bufferBytes = *length;
    }
    // Static, so the reference below can bind to an empty list when the key is absent.
    static const json none = json::array();
    auto found = d.find("bufferViews");
    const json& views = found == d.end() ? none : *found;
    if (!views.is_array()) return Error{"\"bufferViews\" must be a list"};
    for (const auto& v : views) {
        if (!v.is_object()) return Error{"each buffer view must be an object"};
        // The ~0ull fallbacks make a missing "buffer" or "byteLength" fail the tests below, while
        // a missing offset counts as 0.
        auto buffer = count(v, "buffer", ~0ull), offset = count(v, "byteOffset", 0),
             length = count(v, "byteLength", ~0ull);
        if (!buffer || *buffer != 0 || bufferBytes == 0) return Error{"a buffer view names no buffer"};
        // The offset is tested first so that the subtraction cannot wrap, and offset + length is
        // never formed because it could overflow. In a buffer of 100 bytes, offset 90 with length
        // 20 is refused, as 20 > 10.
        if (!offset || !length || *offset > bufferBytes || *length > bufferBytes - *offset)
            return Error{"a buffer view reaches past the end of its buffer"};
    }
    if (auto images = d.find("images"); images != d.end())
        for (const auto& i : *images) {
            auto view = count(i, "bufferView", ~0ull);
            if (!view || *view >= views.size()) return Error{"an image names no buffer view"};
        }
    return {};
}

}  // namespace

Result<void> GltfShapeCheck::check(std::span<const std::uint8_t> bytes, std::size_t binaryBytes,
                                   const ModelLimits& limits) {
    // The last argument turns exceptions off: malformed text gives a discarded value instead.
    const json d = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (d.is_discarded()) return Error{"the description is not valid JSON"};
    if (!d.is_object()) return Error{"the description must be a JSON object"};
    if (deeperThan(d, limits.maxJsonDepth))
        return Error{fmt::format("the description nests deeper than {} levels", limits.maxJsonDepth)};
    // Only lists directly under the root are measured here; primitives sit inside meshes and are
    // summed separately below.
    for (const auto& [key, value] : d.items())
        if (value.is_array() && value.size() > limits.maxListEntries)
            return Error{fmt::format("\"{}\" lists {} entries, more than {}", key, value.size(),
                                     limits.maxListEntries)};
    if (auto required = d.find("extensionsRequired"); required != d.end() && !required->empty())
        return Error{"the model needs extensions this reader does not have"};
    for (const char* list : {"buffers", "images"}) {
        auto it = d.find(list);
        if (it == d.end()) continue;
        if (!it->is_array()) return Error{fmt::format("\"{}\" must be a list", list)};
        for (const auto& entry : *it)
            if (!entry.is_object() || entry.contains("uri"))
                return Error{fmt::format("{} must lie inside the file: no \"uri\"", list)};
    }
    // The limit is on the total over all meshes, so many small meshes count like one large one.
    std::size_t primitives = 0;
    if (auto meshes = d.find("meshes"); meshes != d.end() && meshes->is_array())
        for (const auto& mesh : *meshes)
            if (auto p = mesh.find("primitives"); p != mesh.end() && p->is_array()) primitives += p->size();
    if (primitives > limits.maxPrimitives)
        return Error{fmt::format("{} primitives, more than {}", primitives, limits.maxPrimitives)};
    if (auto accessors = d.find("accessors"); accessors != d.end() && accessors->is_array())
        for (const auto& a : *accessors)
            if (a.is_object() && a.contains("sparse")) return Error{"sparse accessors are not read"};
    return checkBufferViews(d, binaryBytes);
}

}  // namespace runtime
