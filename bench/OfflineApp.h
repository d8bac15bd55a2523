#pragma once
// The app as the benchmarks launch it: the offline build (every experience's content in the scene),
// no server, a fresh scratch folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/AppHost.h"
#include "cli/Play.h"

namespace bench {

// The app started and launched in `scene`; a benchmark cannot go on without it.
inline std::unique_ptr<tarvena::AppHost> launchApp(const tarvena::AppOptions& options,
                                                   const std::string& scene) {
    auto started = tarvena::AppHost::start(options);
    auto launched = started ? (*started)->launch(scene) : runtime::Result<void>(started.error());
    if (!launched) {
        std::fprintf(stderr, "benchmark: %s\n", launched.error().message.c_str());
        std::exit(1);
    }
    return std::move(*started);
}

// The app as installed, over a fresh data folder of that name under the temporary folder, with no
// server.
inline tarvena::AppOptions scratchOptions(const char* folder) {
    const auto data = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(data);
    const auto install = tarvena::InstallPaths::detect();
    tarvena::AppOptions o;
    o.data = data;
    o.scenes = install.scenes;
    o.streamingAssets = install.streamingAssets;
    o.content = install.content;
    o.startServer = false;
    return o;
}

inline std::unique_ptr<tarvena::AppHost> launchOffline(const char* folder, const char* scene) {
    auto o = scratchOptions(folder);
    o.offline = true;
    auto host = launchApp(o, scene);
    host->world().frame(1.0 / 60);
    return host;
}

}  // namespace bench
