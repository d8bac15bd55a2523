/*
 * Declares three subcommands on a CLI11 app and runs the one the command line chose. The
 * constructor binds options to members by reference, so parsing has to happen between construction
 * and run(), with this object still alive and in the same place. run() then fills in defaults for
 * what was left out and hands the catalogue and content folder to one private method, whose return
 * value is the exit status.
 */
#include "cli/ServeCommands.h"

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

#include "cli/CommandLine.h"
#include "cli/Failure.h"
#include "server/CatalogueDatabase.h"
#include "server/ContentExport.h"
#include "server/DatabaseError.h"
#include "server/ReferenceServer.h"

namespace tarvena {

namespace {

// Set by the signal handlers and polled by serve(). It lives at namespace scope because a handler
// is a plain function that can capture nothing, and it is atomic because little else may be
// touched from a handler.
std::atomic<bool> stopRequested{false};

const char* const kCatalogueHelp =
    "SQLite file (created on first use) or postgresql://USER@HOST:PORT/DATABASE";

// Gives back the status of reportFailure, so a caller can report and leave in one statement:
// `return failed(...)`.
int failed(const std::string& message) {
    return reportFailure(std::cerr, message);
}

}  // namespace

ServeCommands::ServeCommands(CLI::App& app, std::filesystem::path defaultCatalogue,
                             std::filesystem::path defaultContent)
    : defaultCatalogue_(std::move(defaultCatalogue)), defaultContent_(std::move(defaultContent)) {
    // The help texts quote the actual defaults, so the two default paths must already be set; the
    // initialiser list above has done that.
    const std::string catalogueHelp =
        std::string(kCatalogueHelp) + " (default: " + defaultCatalogue_.string() + ")";
    const std::string contentHelp = "Folder of packed bundles (default: " + defaultContent_.string() + ")";
    // The app owns the subcommands. The pointers kept here serve to ask later which one was
    // parsed, so the app has to outlive this object.
    serve_ = app.add_subcommand("serve", "Serve the reference catalogue and the content bundles");
    serve_
        ->add_option("--port", port_,
                     "Port to listen on (0: a free one; default: " + std::to_string(port_) + ")")
        ->check(wholeNumberFrom(0, 65535));
    serve_->add_option("--host", host_, "Address to listen on (default: " + host_ + ")");
    serve_->add_option("--catalogue", catalogue_, catalogueHelp);
    serve_->add_option("--content", content_, contentHelp);
    serve_->add_option(
        "--public-url", publicUrl_,
        "Address clients reach the server under (a proxy in front), for picture links; ends in /");

    export_ = app.add_subcommand("export-content",
                                 "Write the bundles and pictures as plain files for a static server");
    export_->add_option("folder", exportFolder_, "Folder to write into")->required();
    // Bound to the same members as the options of serve: run() can resolve the catalogue and
    // content once, whichever command was given.
    export_->add_option("--catalogue", catalogue_, catalogueHelp);
    export_->add_option("--content", content_, contentHelp);

    loadSample_ =
        app.add_subcommand("load-sample", "Replace the stamps and pictures of a catalogue with the sample");
    loadSample_->add_option("--catalogue", catalogue_, catalogueHelp);
}

bool ServeCommands::chosen() const {
    return serve_->parsed() || export_->parsed() || loadSample_->parsed();
}

int ServeCommands::run() {
    // An empty string stands for "not given", so an option passed with an empty value falls back
    // to the default too.
    const std::string catalogue = catalogue_.empty() ? defaultCatalogue_.string() : catalogue_;
    const std::filesystem::path content =
        content_.empty() ? defaultContent_ : std::filesystem::path(content_);
    // If more than one subcommand was parsed, just the first in this order runs. The last return
    // needs no test, provided that the caller asked chosen() first.
    if (serve_->parsed()) return serve(catalogue, content);
    if (export_->parsed()) return exportContent(catalogue, content);
    return loadSample(catalogue);
}

int ServeCommands::serve(const std::string& catalogue, const std::filesystem::path& content) {
    // Completes the prefix: "host/pics" becomes "host/pics/", while one that ends in / stays as it
    // is. An empty address stays empty instead of turning into a lone "/".
    if (!publicUrl_.empty() && !publicUrl_.ends_with("/")) publicUrl_ += "/";
    std::error_code ec;
    // The error_code overloads return false on a file system error where the others would throw.
    if (!std::filesystem::is_directory(content, ec)) {
        return failed(
            "cannot serve content folder " + content.string() + ": " +
            (std::filesystem::exists(content, ec) ? "it is not a folder" : "No such file or directory"));
    }
    ReferenceServer server(
        {.catalogue = catalogue, .content = content, .host = host_, .port = port_, .publicUrl = publicUrl_});
    if (auto started = server.start(); !started) return failed(started.error().message);
    // Printed after a successful start, since port 0 leaves the choice of port until then.
    // std::endl flushes, so a program reading this through a pipe gets the line before the long
    // wait below.
    std::cout << "Serving the catalogue and content at " << server.baseUrl() << std::endl;
    // The handlers do nothing but set the flag; the loop sees it within about 100 ms, and the
    // server is stopped on this thread, outside any handler.
    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}

int ServeCommands::exportContent(const std::string& catalogue, const std::filesystem::path& content) {
    try {
        // The links in the catalogue are not written out, so their address does not matter here.
        CatalogueDatabase database(catalogue, "http://127.0.0.1/");
        // The qualification is needed: inside this class the plain name would find the member
        // function, which hides the free one.
        auto written = tarvena::exportContent(database, content, exportFolder_);
        if (!written) return failed(written.error().message);
        std::cout << "Wrote " << *written << " files under " << exportFolder_ << std::endl;
        return 0;
    } catch (const DatabaseError& error) {
        return failed(std::string("cannot open the catalogue: ") + error.what());
    }
}

int ServeCommands::loadSample(const std::string& catalogue) {
    try {
        // The address is as unimportant here as in exportContent: nothing but a count is printed.
        CatalogueDatabase database(catalogue, "http://127.0.0.1/");
        if (auto loaded = database.loadSampleCatalogue(); !loaded) return failed(loaded.error().message);
        std::cout << "Loaded the sample catalogue: " << database.stampCount() << " stamps" << std::endl;
        return 0;
    } catch (const DatabaseError& error) {
        return failed(std::string("cannot open the catalogue: ") + error.what());
    }
}

}  // namespace tarvena
