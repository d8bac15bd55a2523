/*
 * Turns a bundle description into a framed CBOR payload and back. Encoding checks the description,
 * serialises it, checks the size and puts a header with the payload's checksum in front. Decoding
 * runs from the cheapest test to the dearest: size, magic, version, stated sizes, checksum, then a
 * parse through LimitedSax, and last the same shape check that encoding uses. The first fault
 * found ends the work and comes back as an Error, and nothing is kept between calls.
 */
#include "platform/bundle/BundleCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "platform/files/Crc32.h"
#include "platform/files/LittleEndian.h"

namespace runtime {

using nlohmann::json;

namespace {

// Builds the document like the library's own DOM builder, but refuses nesting, texts and
// declared list sizes past the limits before they are built (the CBOR reader recurses per level).
class LimitedSax {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;
    // Root and limits are held by reference: the parsed document is written into the one and the
    // other is read at every check, so both must outlive this object.
    LimitedSax(json& root, const BundleLimits& limits) : dom_(root, false), limits_(limits) {}

    // The first reason for stopping; later ones do not overwrite it.
    std::string problem;

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    // A handler that returns false makes the reader stop, and the && keeps a refused text from
    // reaching the DOM builder.
    bool string(json::string_t& v) { return text(v) && dom_.string(v); }
    // A model's bytes; the file's size bounds them.
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return open(n) && dom_.start_object(n); }
    bool key(json::string_t& v) { return text(v) && dom_.key(v); }
    bool end_object() {
        // Takes back the level that open() added, so depth_ counts the containers open now and
        // siblings do not add up.
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return open(n) && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (problem.empty()) problem = fmt::format("payload is not valid CBOR ({})", e.what());
        return false;
    }

private:
    Dom dom_;
    const BundleLimits& limits_;
    std::size_t depth_ = 0;

    bool refuse(std::string what) {
        if (problem.empty()) problem = std::move(what);
        return false;
    }
    bool text(const json::string_t& v) {
        if (v.size() > limits_.maxStringBytes)
            return refuse(
                fmt::format("a text of {} bytes is longer than {}", v.size(), limits_.maxStringBytes));
        return true;
    }
    // Runs before the DOM builder makes the container. The largest std::size_t is the library's
    // mark for a container of undeclared length, so it skips the size test.
    bool open(std::size_t declared) {
        // With the default of 64, the 64th open level passes and the 65th is refused. The
        // description is level 1, "templates" 2, a template 3, and each generation of children
        // adds two, so a child 30 generations down sits at level 63.
        if (++depth_ > limits_.maxDepth)
            return refuse(fmt::format("nesting deeper than {} levels", limits_.maxDepth));
        // A declared size can never exceed the bytes that would have to follow it.
        if (declared != static_cast<std::size_t>(-1) && declared > limits_.maxFileBytes)
            return refuse(fmt::format("a list or map declares {} entries", declared));
        return true;
    }
};

// Walks an object and its "children" depth first, adding to the caller's count. A template with
// two childless children counts as 3. The `where` text stays the same all the way down, so a fault
// deep in the tree is reported under its template's name.
Result<void> countObjects(const json& node, std::size_t& count, const BundleLimits& limits,
                          const std::string& where) {
    if (!node.is_object()) return Error{where + ": each object must be a map"};
    if (++count > limits.maxObjects) return Error{fmt::format("more than {} objects", limits.maxObjects)};
    auto it = node.find("children");
    if (it == node.end()) return {};
    if (!it->is_array()) return Error{where + ": \"children\" must be a list"};
    for (auto& c : *it)
        if (auto counted = countObjects(c, count, limits, where); !counted) return counted;
    return {};
}

// Checks each kind's list for what all entries share, a "name" and an optional "length" that is
// not negative, and then for what models need besides.
Result<void> checkResources(const json& r) {
    if (!r.is_object()) return Error{"\"resources\" must be a map"};
    static const std::set<std::string> kinds{"audio",      "video",       "materials", "sprites",
                                             "animations", "controllers", "meshes",    "models"};
    for (auto& [kind, list] : r.items()) {
        if (!kinds.count(kind)) return Error{"unknown resource kind \"" + kind + "\""};
        if (!list.is_array()) return Error{"resources." + kind + " must be a list"};
        for (auto& e : list) {
            // The order matters: operator[] on a const json must not be asked for a key that is
            // absent, so contains() comes first.
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string())
                return Error{"each entry of resources." + kind + " needs a \"name\""};
            if (auto len = e.find("length"); len != e.end() && (!len->is_number() || len->get<double>() < 0))
                return Error{"resources." + kind + ": \"length\" must be a number of seconds"};
            // Exactly two keys, "name" and "data": a model that still has its "file" key, or any
            // extra one, is refused.
            if (kind == "models" && !(e.size() == 2 && e.contains("data") && e["data"].is_binary()))
                return Error{"resources.models: each model carries its file's bytes as \"data\""};
        }
    }
    return {};
}

}  // namespace

// Stops at the first fault. "main" can only be matched after the loop over the templates has
// gathered their names, and "resources" may be left out.
Result<void> BundleCodec::checkDescription(const json& d, const BundleLimits& limits) {
    if (!d.is_object()) return Error{"the description must be a map"};
    for (auto& [k, v] : d.items())
        if (k != "main" && k != "templates" && k != "resources" && k != "name")
            return Error{"unknown key \"" + k + "\" (a bundle holds templates only)"};
    if (auto n = d.find("name"); n != d.end() && !n->is_string()) return Error{"\"name\" must be a text"};
    auto main = d.find("main");
    if (main == d.end() || !main->is_string() || main->get_ref<const std::string&>().empty())
        return Error{"\"main\" must name the main asset"};
    auto templates = d.find("templates");
    if (templates == d.end() || !templates->is_array() || templates->empty())
        return Error{"\"templates\" must be a list of at least one template"};
    std::set<std::string> names;
    // One count runs through all templates, so the object limit holds for the bundle as a whole
    // and not for each template.
    std::size_t count = 0;
    for (auto& t : *templates) {
        if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
            return Error{"each template needs a \"name\""};
        const auto& name = t["name"].get_ref<const std::string&>();
        if (!names.insert(name).second) return Error{"two templates are named \"" + name + "\""};
        if (auto counted = countObjects(t, count, limits, "template " + name); !counted) return counted;
    }
    if (!names.count(main->get_ref<const std::string&>()))
        return Error{"the main asset \"" + main->get<std::string>() + "\" is not among the templates"};
    if (auto r = d.find("resources"); r != d.end()) return checkResources(*r);
    return {};
}

Result<std::vector<std::uint8_t>> BundleCodec::encode(const json& description) {
    // Packing uses the default limits, whatever limits a later decode is given.
    BundleLimits limits;
    if (auto checked = checkDescription(description, limits); !checked) return checked.error();
    std::vector<std::uint8_t> payload = json::to_cbor(description);
    // The header counts towards the limit, as it does in decode: of 33554432 bytes at most
    // 33554400 can be payload.
    if (payload.size() + BundleFormat::kHeaderSize > limits.maxFileBytes)
        return Error{fmt::format("the bundle would be {} bytes, more than {}",
                                 payload.size() + BundleFormat::kHeaderSize, limits.maxFileBytes)};
    return wrap(payload);
}

// The fields must be written in the order and widths in which decode reads them. The payload is
// not checked here, only measured and summed.
std::vector<std::uint8_t> BundleCodec::wrap(std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    out.reserve(BundleFormat::kHeaderSize + payload.size());
    LittleEndianWriter w(out);
    w.bytes(BundleFormat::kMagic);
    w.put<std::uint32_t>(BundleFormat::kVersion);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(BundleFormat::kHeaderSize));
    w.put<std::uint64_t>(payload.size());
    w.put<std::uint32_t>(crc32(payload));
    w.put<std::uint32_t>(0);
    w.bytes(payload);
    return out;
}

Result<json> BundleCodec::decode(std::span<const std::uint8_t> b, const BundleLimits& limits) {
    if (b.size() > limits.maxFileBytes) {
        return Error{
            fmt::format("{} bytes is more than the {} a bundle may have", b.size(), limits.maxFileBytes)};
    }
    // Must come before the magic is compared and before the header size is subtracted from
    // b.size(): the first would read past a short input, the second would wrap round to a huge
    // number.
    if (b.size() < BundleFormat::kHeaderSize) {
        return Error{fmt::format("{} bytes is too short for a bundle", b.size())};
    }
    if (!std::equal(BundleFormat::kMagic.begin(), BundleFormat::kMagic.end(), b.begin())) {
        return Error{"not a bundle file (wrong magic)"};
    }
    // Covers the 24 header bytes after the magic; each get() below moves on by the width of its
    // type, so these reads cannot be reordered.
    LittleEndianReader header(
        b.subspan(BundleFormat::kMagic.size(), BundleFormat::kHeaderSize - BundleFormat::kMagic.size()));
    const auto version = header.get<std::uint32_t>();
    if (version != BundleFormat::kVersion) {
        return Error{fmt::format("bundle format version {} is not supported (this build reads {})", version,
                                 BundleFormat::kVersion)};
    }
    const auto headerSize = header.get<std::uint32_t>();
    const auto payloadSize = header.get<std::uint64_t>();
    const auto checksum = header.get<std::uint32_t>();
    // The payload must fill the rest of the file exactly: a file of 132 bytes has to state 32 and
    // 100. Both a cut file and one with bytes added at the end fail here.
    if (headerSize != BundleFormat::kHeaderSize || payloadSize != b.size() - BundleFormat::kHeaderSize) {
        return Error{fmt::format("sizes do not match the file: header {}, payload {}, file {} bytes",
                                 headerSize, payloadSize, b.size())};
    }
    auto payload = b.subspan(BundleFormat::kHeaderSize);
    // Done before parsing, so a damaged file is reported as damaged and not as some odd CBOR
    // fault.
    if (crc32(payload) != checksum) {
        return Error{"checksum mismatch: the bundle is damaged"};
    }
    json description;
    LimitedSax sax(description, limits);
    // The closing true asks for strict parsing: bytes left over after the first CBOR value make it
    // fail.
    const bool parsed =
        json::sax_parse(payload.begin(), payload.end(), &sax, json::input_format_t::cbor, true);
    if (!parsed) {
        return Error{sax.problem.empty() ? std::string("payload is not valid CBOR") : sax.problem};
    }
    // Valid CBOR can still have the wrong shape, so the description is returned only after this
    // check.
    if (auto checked = checkDescription(description, limits); !checked) return checked.error();
    return description;
}

}  // namespace runtime
