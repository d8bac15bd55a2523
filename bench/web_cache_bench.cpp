// A bundle-sized download answered from the version cache versus fetched from a loopback server.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/web/CurlTransport.h"
#include "platform/web/WebClient.h"

namespace {

using runtime::CurlTransport;
using runtime::VersionCache;
using runtime::WebClient;
using runtime::WebRequestPtr;

constexpr std::size_t kBundleBytes = 2u * 1024u * 1024u;

class BundleServer {
public:
    BundleServer() : payload_(kBundleBytes, '\0') {
        // The shift applies to the product and the cast keeps its low byte, so each position gets
        // bits 13 to 20 of i * 2654435761: byte 1 is 0xBB.
        for (std::size_t i = 0; i < payload_.size(); ++i)
            payload_[i] = static_cast<char>(i * 2654435761u >> 13);
        server_.Get("/tarvena/Assets/Android/luna", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(payload_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() has no effect on a server that is not running yet, so the destructor first waits for
    // the listening thread to get going; otherwise join() could wait for ever.
    ~BundleServer() {
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/tarvena/Assets/Android/luna";
    }

    std::atomic<long> hits{0};

private:
    std::string payload_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Built on first use and shared by the benchmarks, so hits keeps adding up across them and a
// benchmark that reports it has to take a difference.
BundleServer& server() {
    static BundleServer s;
    return s;
}

class CacheFolder {
public:
    CacheFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvena-web-bench-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so path is taken from the buffer
        // only afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~CacheFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// One frame loop's worth of waiting: poll until the request is done.
void waitFor(WebClient& client, const WebRequestPtr& request) {
    while (!request->isDone()) {
        client.poll();
        if (!request->isDone()) std::this_thread::yield();
    }
    // A failed or short answer ends the program, so it can't be timed as if it were a fast one.
    if (!request->error().empty() || request->bytes().size() != kBundleBytes) std::abort();
}

void BM_GetCachedHit(benchmark::State& state) {
    CacheFolder folder;
    // The folder is declared before the client, so the client and its cache reference are gone
    // before the folder is deleted.
    WebClient client(std::make_unique<CurlTransport>(), std::make_shared<VersionCache>(folder.path));
    waitFor(client, client.getCached(server().url(), 1));  // the first run's download
    // Read after the warming download, so server_hits is 0 when the timed requests are all
    // answered from the cache.
    const long hitsBefore = server().hits.load();
    bool allFromCache = true;
    for (auto _ : state) {
        WebRequestPtr r = client.getCached(server().url(), 1);
        waitFor(client, r);
        allFromCache = allFromCache && r->fromCache();
        benchmark::DoNotOptimize(r->bytes().data());
    }
    state.counters["server_hits"] = static_cast<double>(server().hits.load() - hitsBefore);
    if (!allFromCache) state.SkipWithError("a hit came from the network");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBundleBytes));
}

void BM_DownloadLoopback(benchmark::State& state) {
    WebClient client(std::make_unique<CurlTransport>(), nullptr);
    const long hitsBefore = server().hits.load();
    for (auto _ : state) {
        WebRequestPtr r = client.get(server().url());
        waitFor(client, r);
        benchmark::DoNotOptimize(r->bytes().data());
    }
    state.counters["server_hits"] = static_cast<double>(server().hits.load() - hitsBefore);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBundleBytes));
}

// The first run of a new version: download, durable store (fsync), then the answer.
void BM_GetCachedMissAndStore(benchmark::State& state) {
    CacheFolder folder;
    WebClient client(std::make_unique<CurlTransport>(), std::make_shared<VersionCache>(folder.path));
    int version = 0;
    for (auto _ : state) {
        // Versions go 1, 2, 3 and so on in a folder that starts empty, so no request repeats an
        // earlier version.
        WebRequestPtr r = client.getCached(server().url(), ++version);
        waitFor(client, r);
        benchmark::DoNotOptimize(r->bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBundleBytes));
}

// UseRealTime() measures wall time, which includes waiting on the server thread, and appends
// "/real_time" to the name that main() looks up.
BENCHMARK(BM_GetCachedHit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DownloadLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GetCachedMissAndStore)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Keeps each benchmark's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregates such as the mean are left out, and so is a run ended by SkipWithError().
            // With repetitions, the last one overwrites the earlier ones.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    // The values are in the benchmark's display unit, microseconds as registered above, not
    // seconds; the ratio only needs both to share a unit.
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto hit = reporter.seconds.find("BM_GetCachedHit/real_time");
    const auto download = reporter.seconds.find("BM_DownloadLoopback/real_time");
    // A filter may leave either benchmark out, and then no ratio is printed. With 3000 for the
    // download and 600 for the hit the line says 5.00x.
    if (hit != reporter.seconds.end() && download != reporter.seconds.end() && hit->second > 0) {
        std::printf("loopback download / cache hit: %.2fx\n", download->second / hit->second);
    }
    benchmark::Shutdown();
    return 0;
}
