#include "platform/bundle/BundlePacker.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/bundle/BundleCodec.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/SceneLoader.h"

namespace runtime {

bool packBundle(const nlohmann::json& source, std::vector<std::uint8_t>& out, std::string* error) {
    return BundleCodec::encode(source, out, error);
}

bool packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out,
                    std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    nlohmann::json description;
    try {
        description = readJsonFile(source);
    } catch (const SceneError& e) {
        return fail(e.what());
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!packBundle(description, bytes, &why)) return fail(source.string() + ": " + why);
    std::filesystem::path temporary = out;
    temporary += ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return fail("cannot write " + temporary.string());
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) return fail("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, out, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return fail("cannot write " + out.string());
    }
    return true;
}

}  // namespace runtime
