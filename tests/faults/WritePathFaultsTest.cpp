// Every write path of the app under injected faults: each file call of a run in turn fails with
// EIO, ENOSPC or EFBIG, each write in turn is cut short, and the process is killed before and
// after each sync point. Whatever happens, every file is readable afterwards and holds one of the
// versions written to it, never an older one than the last write that reported success.
//
// A run writes each path `rounds` times. TARVENA_FAULT_ROUNDS raises it for a full measurement
// (the suite keeps it small); the totals are printed at the end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/TimelineWriter.h"
#include "platform/bundle/BundlePacker.h"
#include "platform/files/AtomicFile.h"
#include "platform/image/PictureDecoder.h"
#include "platform/image/PngFileWriter.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/VersionCache.h"
#include "tests/faults/FileFaults.h"

namespace tarvena::testing {
namespace {

namespace fs = std::filesystem;
using Kind = FileFaults::Kind;

int rounds() {
    const char* env = std::getenv("TARVENA_FAULT_ROUNDS");
    return env ? std::max(1, std::atoi(env)) : 3;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One write path: what version `v` of its content is, how to write it, and which version a
// folder holds now (nothing when the file is missing; "unreadable" when it is damaged).
struct WritePath {
    std::string name;
    // Writes version v into the folder; true when the write reported success.
    std::function<bool(const fs::path&, int v)> write;
    // The version on disk, -1 for none; an error text when the file is damaged or foreign.
    std::function<std::pair<int, std::string>(const fs::path&)> read;
};

std::string versionText(int v) {
    // Sizes vary, so that short writes and truncations fall in different places.
    return "version " + std::to_string(v) + " " +
           std::string(static_cast<std::size_t>(v * 977 % 5000), 'a' + v % 26);
}

int versionOf(const std::string& text, int most) {
    for (int v = 0; v <= most; ++v)
        if (text == versionText(v)) return v;
    return -2;
}

constexpr int kMostVersions = 1000;

std::vector<WritePath> writePaths() {
    std::vector<WritePath> paths;
    paths.push_back({"settings",
                     [](const fs::path& dir, int v) {
                         runtime::SettingsStore store(dir / "settings.json");
                         return store.setInt("Sesiones", v) && store.setString("Texto", versionText(v));
                     },
                     [](const fs::path& dir) -> std::pair<int, std::string> {
                         runtime::SettingsStore store(dir / "settings.json");
                         if (!store.loaded()) return {-2, store.loaded().error().message};
                         if (!store.has("Sesiones")) return {-1, {}};
                         const int v = store.getInt("Sesiones", -3);
                         // The two values of one version are written one after the other.
                         const int text = versionOf(store.getString("Texto"), kMostVersions);
                         if (text != v && text != v - 1) return {-2, "values of different versions"};
                         return {text, {}};
                     }});
    paths.push_back({"cache entry",
                     [](const fs::path& dir, int v) {
                         runtime::VersionCache cache(dir / "cache");
                         const std::string text = versionText(v);
                         return static_cast<bool>(cache.store(
                             "http://servidor/luna.bundle", v,
                             std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
                     },
                     [](const fs::path& dir) -> std::pair<int, std::string> {
                         runtime::VersionCache cache(dir / "cache");
                         int newest = -1;
                         std::error_code ec;
                         for (const auto& entry : fs::directory_iterator(dir / "cache", ec)) {
                             const std::string name = entry.path().filename().string();
                             if (!name.ends_with(".entry")) continue;
                             const int v = std::atoi(name.substr(name.find('-') + 1).c_str());
                             auto payload = cache.find("http://servidor/luna.bundle", v);
                             if (!payload) return {-2, "entry " + name + " is damaged"};
                             const int found =
                                 versionOf(std::string(payload->begin(), payload->end()), kMostVersions);
                             if (found != v) return {-2, "entry " + name + " holds another version"};
                             newest = std::max(newest, v);
                         }
                         return {newest, {}};
                     }});
    auto wholeFile = [](std::string file, std::function<bool(const fs::path&, int)> write,
                        std::function<int(const std::string&)> parse, std::string name) {
        return WritePath{std::move(name), std::move(write),
                         [file, parse](const fs::path& dir) -> std::pair<int, std::string> {
                             if (!fs::exists(dir / file)) return {-1, {}};
                             const int v = parse(readAll(dir / file));
                             if (v < 0) return {-2, file + " is neither an old nor the new version"};
                             return {v, {}};
                         }};
    };
    paths.push_back(wholeFile(
        "La_Cama_Sol.dat",
        [](const fs::path& dir, int v) {
            return static_cast<bool>(runtime::AtomicFile::write(dir / "La_Cama_Sol.dat", versionText(v)));
        },
        [](const std::string& text) { return versionOf(text, kMostVersions); }, "dataset copy"));
    paths.push_back(wholeFile(
        "captura.png",
        [](const fs::path& dir, int v) {
            runtime::Picture picture;
            picture.width = 16 + v % 7;
            picture.height = 9;
            picture.rgba.assign(static_cast<std::size_t>(picture.width) * 9 * 4,
                                static_cast<std::uint8_t>(v));
            return static_cast<bool>(runtime::writePngFile(dir / "captura.png", picture));
        },
        [](const std::string& bytes) {
            auto decoded = runtime::PictureDecoder::decodePng(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            if (!decoded) return -2;
            return static_cast<int>(decoded->rgba[0]);
        },
        "screenshot"));
    paths.push_back(wholeFile(
        "luna.bundle",
        [](const fs::path& dir, int v) {
            const nlohmann::json source = {
                {"name", "luna"},
                {"main", "Contenido"},
                {"templates", {{{"id", "c"}, {"name", "Contenido"}, {"tag", versionText(v)}}}}};
            std::ofstream(dir / "luna.json") << source.dump();
            return static_cast<bool>(runtime::packBundleFile(dir / "luna.json", dir / "luna.bundle"));
        },
        [](const std::string& bytes) {
            for (int v = 0; v <= kMostVersions; ++v) {
                const nlohmann::json source = {
                    {"name", "luna"},
                    {"main", "Contenido"},
                    {"templates", {{{"id", "c"}, {"name", "Contenido"}, {"tag", versionText(v)}}}}};
                auto packed = runtime::packBundle(source);
                if (packed && std::string(packed->begin(), packed->end()) == bytes) return v;
            }
            return -2;
        },
        "exported bundle"));
    paths.push_back(wholeFile(
        "recorrido.html",
        [](const fs::path& dir, int v) {
            return static_cast<bool>(writeTimeline(
                dir / "recorrido.html", {runtime::TraceEvent{0.5, "log", "info", versionText(v)}}, "run", 1));
        },
        [](const std::string& page) {
            for (int v = 0; v <= kMostVersions; ++v)
                // The version's trace line ends its string in the page's data.
                if (page.find(versionText(v) + "\"") != std::string::npos && page.ends_with("</html>\n"))
                    return v;
            return -2;
        },
        "exported timeline"));
    return paths;
}

struct Totals {
    std::size_t faults = 0;
    std::size_t crashes = 0;
    std::size_t unreadable = 0;
};

class WritePathFaults : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        root = base / ("tarvena-faults-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A fresh folder holding version 0 of the path's file.
    fs::path freshFolder(const WritePath& path) {
        const fs::path dir = root / "run";
        fs::remove_all(dir);
        fs::create_directories(dir);
        EXPECT_TRUE(path.write(dir, 0)) << path.name;
        return dir;
    }

    // Writes versions 1..rounds; returns the last version that reported success.
    static int writeRounds(const WritePath& path, const fs::path& dir, int count) {
        int lastOk = 0;
        for (int v = 1; v <= count; ++v)
            if (path.write(dir, v)) lastOk = v;
        return lastOk;
    }

    void check(const WritePath& path, const fs::path& dir, int lastOk, int count, const std::string& fault) {
        auto [v, problem] = path.read(dir);
        if (!problem.empty() || v < lastOk || v > count) {
            ++totals.unreadable;
            ADD_FAILURE() << path.name << " after " << fault << ": version " << v << " (last success "
                          << lastOk << ") " << problem;
        }
    }

    fs::path root;
    Totals totals;
};

TEST_F(WritePathFaults, EveryFileIsWholeAndNoOlderThanItsLastSuccessfulWrite) {
    const int count = rounds();
    for (const WritePath& path : writePaths()) {
        // A clean run: how many calls, writes and sync points there are to fault.
        fs::path dir = freshFolder(path);
        FileFaults::arm(Kind::None, 0);
        ASSERT_EQ(writeRounds(path, dir, count), count) << path.name;
        const FileFaults::Counts clean = FileFaults::disarm();
        check(path, dir, count, count, "a clean run");
        ASSERT_GT(clean.syncs, 0u) << path.name;
        std::printf("%s: %zu calls, %zu writes, %zu sync points in a run of %d\n", path.name.c_str(),
                    clean.calls, clean.writes, clean.syncs, count);

        for (Kind kind : {Kind::Eio, Kind::NoSpace, Kind::TooLarge, Kind::ShortWrite}) {
            const std::size_t total = kind == Kind::ShortWrite ? clean.writes : clean.calls;
            for (std::size_t at = 1; at <= total; ++at) {
                dir = freshFolder(path);
                FileFaults::arm(kind, at);
                const int lastOk = writeRounds(path, dir, count);
                bool injected = false;
                FileFaults::disarm(&injected);
                totals.faults += injected;
                check(path, dir, lastOk, count,
                      "fault " + std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(at));
            }
        }
        for (Kind kind : {Kind::KillBefore, Kind::KillAfter}) {
            for (std::size_t at = 1; at <= clean.syncs; ++at) {
                dir = freshFolder(path);
                std::fflush(nullptr);
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    FileFaults::arm(kind, at);
                    writeRounds(path, dir, count);
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
                const bool killed =
                    WIFEXITED(status) && (WEXITSTATUS(status) == 97 || WEXITSTATUS(status) == 98);
                if (!killed) ++totals.crashes;
                EXPECT_TRUE(killed) << path.name << ": the child ended otherwise, status " << status;
                ++totals.faults;
                // What a killed writer had reported is unknown: any version it wrote will do.
                check(path, dir, 0, count, "a kill at sync point " + std::to_string(at));
            }
        }
    }
    std::printf("write paths under injected faults: %zu faults, %zu crashes, %zu unreadable files\n",
                totals.faults, totals.crashes, totals.unreadable);
    EXPECT_GT(totals.faults, 0u);
}

}  // namespace
}  // namespace tarvena::testing
