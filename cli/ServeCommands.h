#pragma once
#include <filesystem>
#include <string>

namespace CLI {
class App;
}

namespace tarvena {

// The program's server side: "serve" (the reference server), "export-content" (bundles and
// pictures as plain files for a static server) and "load-sample" (the sample catalogue into a store).
class ServeCommands {
public:
    // The defaults are what a command uses when the line names no catalogue or content folder.
    ServeCommands(CLI::App& app, std::filesystem::path defaultCatalogue,
                  std::filesystem::path defaultContent);

    bool chosen() const;
    // Runs the chosen command; returns the process exit status.
    int run();

private:
    int serve(const std::string& catalogue, const std::filesystem::path& content);
    int exportContent(const std::string& catalogue, const std::filesystem::path& content);
    int loadSample(const std::string& catalogue);

    CLI::App* serve_;
    CLI::App* export_;
    CLI::App* loadSample_;
    int port_ = 8731;
    std::string host_ = "127.0.0.1";
    std::string catalogue_;
    std::string content_;
    std::string publicUrl_;
    std::filesystem::path defaultCatalogue_;
    std::filesystem::path defaultContent_;
    std::string exportFolder_;
};

}  // namespace tarvena
