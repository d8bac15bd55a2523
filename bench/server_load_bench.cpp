// Load on the catalogue server, side by side in one run: searches and pictures at 50 and 200
// clients against the embedded server on SQLite, the same server on PostgreSQL, and nginx in front
// with a worker per core (pictures as exported files, searches passed to two servers on
// PostgreSQL, and to one of them by a second nginx); beside them the embedded server with one worker, bursts
// of fresh connections, a 3,000-row search and all its pictures, 1,000 contact messages from 200 clients into
// each store, and searches while 500 connections trickle their heads and 500 more their bodies. Every reply
// is checked; counts and times are bounded. Beside each figure, the CPU the servers spent apart from the load
// clients': the embedded servers' threads (server_cores), nginx's processes (nginx_cores) and PostgreSQL's
// (db_cores), each per second of the run, and the replies per second of the embedded servers' own CPU
// (per_server_core_s).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "bench/LoadClient.h"
#include "bench/ServerCpu.h"
#include "server/CatalogueDatabase.h"
#include "server/ContentExport.h"
#include "server/HttpServer.h"
#include "server/ReferenceServer.h"
#include "tests/deploy/LoopbackServers.h"
#include "tests/server/SqliteRows.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using bench::formPost;
using bench::get;
using bench::LoadResult;
using bench::runLoad;

constexpr std::size_t kSearches = 50000;
constexpr std::size_t kPictures = 40000;
const std::string kSearch = formPost("/PHPSellos/BuscarSellos_02.php5", "Nombre=2019");
const std::string kPicture = get("/PHPSellos/imagenes/sello-02.jpg");
const std::string kSearchAnswer = "3;";
// A JPEG stream opens with the bytes FF D8. The picture asked for above is a .jpg; a .png would
// not carry this mark.
const std::string kJpeg = "\xFF\xD8";

// Everything the cases run against, started once.
struct Setup {
    ::TemporaryFolder folder;
    std::unique_ptr<tarvena::ReferenceServer> sqlite, oneWorker, postgres, postgresSecond, rows3000;
    std::unique_ptr<tarvena::testing::PostgresCluster> cluster;
    std::unique_ptr<tarvena::testing::NginxFront> nginx, nginxOneServer;
    std::string postgresUri, sqliteFile, whyNoPostgres, whyNoNginx;

    Setup() {
        // 500 trickling sockets, 200 clients and the servers' own descriptors.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        std::filesystem::permissions(
            folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                               std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                               std::filesystem::perms::others_exec);
        sqliteFile = (folder.path() / "catalogue.sqlite").string();
        sqlite = start({.catalogue = sqliteFile});
        oneWorker = start({.catalogue = sqliteFile, .workers = 1});

        const auto rowsFile = folder.path() / "rows3000.sqlite";
        tarvena::CatalogueDatabase(rowsFile.string(), "http://127.0.0.1/");
        tarvena::testing::sqliteRows(
            rowsFile,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO stamps (nombre, tema, year, picture, descripcion, tarifa) "
            "SELECT 'Serie conmemorativa ' || i, 'Series', '2000', 'sello-0' || (1 + i % 9) || "
            "CASE WHEN i % 9 IN (0, 6) THEN '.png' ELSE '.jpg' END, 'Una de muchas.', 'A' FROM n");
        rows3000 = start({.catalogue = rowsFile.string()});

        cluster = tarvena::testing::PostgresCluster::start(folder.path() / "postgres", whyNoPostgres, true);
        if (!cluster) return;
        postgresUri = cluster->createDatabase("tarvena");
        postgres = start({.catalogue = postgresUri});
        postgresSecond = start({.catalogue = postgresUri});
        {
            tarvena::CatalogueDatabase catalogue(postgresUri, "http://127.0.0.1/");
            auto exported = tarvena::exportContent(
                catalogue, std::filesystem::path(TARVENA_BINARY_DIR) / "content", folder.path() / "site");
            if (!exported) {
                whyNoNginx = exported.error().message;
                return;
            }
        }
        nginx = tarvena::testing::NginxFront::start(
            folder.path() / "nginx", tarvena::testing::freePort(), folder.path() / "site",
            {postgres->port(), postgresSecond->port()}, whyNoNginx, "auto");
        // The same front before one of the two servers: what the second one adds.
        if (nginx) {
            nginxOneServer = tarvena::testing::NginxFront::start(
                folder.path() / "nginx_1_server", tarvena::testing::freePort(), folder.path() / "site",
                {postgres->port()}, whyNoNginx, "auto");
        }
    }

    // Starts a server or ends the program with status 1. `portOf` and `bigSearch` use the SQLite
    // servers without a null check, which holds only because a failed start never returns.
    // `catalogue` takes either a file path or a PostgreSQL URI.
    static std::unique_ptr<tarvena::ReferenceServer> start(tarvena::ServerOptions options) {
        auto server = std::make_unique<tarvena::ReferenceServer>(std::move(options));
        if (auto started = server->start(); !started) {
            std::fprintf(stderr, "%s\n", started.error().message.c_str());
            std::exit(1);
        }
        return server;
    }
};

// Built on the first call and kept until the program exits. `main` makes that first call, so no
// case has the start of the servers inside its run.
Setup& setup() {
    static Setup instance;
    return instance;
}

// The servers' CPU seconds so far, to be taken from a later reading.
struct ServerCpu {
    double embedded = 0, nginx = 0, database = 0;

    static ServerCpu now() {
        Setup& s = setup();
        return {bench::threadCpuSeconds(tarvena::HttpServer::kThreadName),
                (s.nginx ? bench::processTreeCpuSeconds(s.nginx->pid()) : 0) +
                    (s.nginxOneServer ? bench::processTreeCpuSeconds(s.nginxOneServer->pid()) : 0),
                s.cluster ? bench::processTreeCpuSeconds(s.cluster->pid()) : 0};
    }
};

void report(benchmark::State& state, const LoadResult& result, const ServerCpu& before) {
    const ServerCpu after = ServerCpu::now();
    const double seconds = std::max(result.seconds, 1e-9);
    state.counters["server_cores"] = (after.embedded - before.embedded) / seconds;
    state.counters["nginx_cores"] = (after.nginx - before.nginx) / seconds;
    state.counters["db_cores"] = (after.database - before.database) / seconds;
    // This process's CPU less the embedded servers' threads: the load clients.
    state.counters["client_cores"] = result.cores - state.counters["server_cores"];
    state.SetIterationTime(result.seconds);
    state.counters["per_s"] = result.perSecond();
    // Replies per second of the embedded servers' CPU: where the machine gives the server fewer
    // cores than it could use, this tells whether it would scale with more. The threads' CPU comes
    // in ticks of 10 ms, too coarse for it over a run shorter than a tenth of a second.
    const double serverCores = state.counters["server_cores"];
    state.counters["per_server_core_s"] =
        serverCores > 0.05 && result.seconds >= 0.1 ? result.perSecond() / serverCores : 0;
    state.counters["p50_ms"] = result.p50Ms;
    state.counters["p99_ms"] = result.p99Ms;
    state.counters["max_ms"] = result.maxMs;
    state.counters["failed"] = static_cast<double>(result.failed);
    if (result.failed > 0) state.SkipWithError("some replies failed their check");
}

// The port of a target, or 0 (with the case skipped) when it could not be started.
int portOf(benchmark::State& state, const std::string& target) {
    Setup& s = setup();
    if (target == "sqlite") return s.sqlite->port();
    if (target == "sqlite_1_worker") return s.oneWorker->port();
    if (target == "postgresql" && s.postgres) return s.postgres->port();
    if (target == "nginx" && s.nginx) return s.nginx->port();
    if (target == "nginx_1_server" && s.nginxOneServer) return s.nginxOneServer->port();
    state.SkipWithError(
        (target.starts_with("nginx") && !s.whyNoNginx.empty() ? s.whyNoNginx : s.whyNoPostgres).c_str());
    return 0;
}

void load(benchmark::State& state, const std::string& target, const std::string& request,
          const std::string& expect, std::size_t total) {
    const int port = portOf(state, target);
    if (port == 0) return;
    for (auto _ : state) {
        const ServerCpu before = ServerCpu::now();
        report(state, runLoad(port, request, expect, static_cast<std::size_t>(state.range(0)), total),
               before);
    }
}

// 300 pictures asked for at once, each on a new connection, as a screen of result rows does.
void burst(benchmark::State& state, const std::string& target) {
    const int port = portOf(state, target);
    if (port == 0) return;
    for (auto _ : state) {
        const ServerCpu before = ServerCpu::now();
        report(state, runLoad(port, kPicture, kJpeg, 300, 300, false), before);
    }
}

// A search that finds 3,000 stamps, then every picture its reply links to, 300 connections at a time.
void bigSearch(benchmark::State& state) {
    const int port = setup().rows3000->port();
    for (auto _ : state) {
        const ServerCpu before = ServerCpu::now();
        const auto begun = std::chrono::steady_clock::now();
        std::string buffer;
        const int socket = bench::connectTo(port);
        const bool found = bench::exchange(
            socket, formPost("/PHPSellos/BuscarSellos_02.php5", "Nombre=conmemorativa"), "1;", buffer);
        ::close(socket);
        const double searchSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        std::vector<std::string> pictures;
        const std::string marker = "/PHPSellos/imagenes/";
        for (auto at = buffer.find(marker); at != std::string::npos; at = buffer.find(marker, at + 1)) {
            pictures.push_back(get(buffer.substr(at, buffer.find(';', at) - at)));
        }
        LoadResult fetched = runLoad(port, pictures, "", 300, pictures.size(), false);
        fetched.seconds += searchSeconds;
        if (!found) ++fetched.failed;
        report(state, fetched, before);
        state.counters["pictures"] = static_cast<double>(pictures.size());
    }
}

// 1,000 messages from 200 clients; every one must be stored whole.
void contacts(benchmark::State& state, const std::string& target) {
    const int port = portOf(state, target);
    if (port == 0) return;
    static int round = 0;
    for (auto _ : state) {
        const std::string tag = "run" + std::to_string(++round) + target;
        std::vector<std::string> posts;
        for (int i = 0; i < 1000; ++i) {
            posts.push_back(
                formPost("/PHPSellos/Contact.php5", "nombre=Bench&mail=" + tag + "-" + std::to_string(i) +
                                                        "&mensaje=" + std::string(500, 'a' + i % 26)));
        }
        const ServerCpu before = ServerCpu::now();
        const LoadResult result = runLoad(port, posts, "1", 200, posts.size());
        const std::string query =
            "SELECT mail, mensaje FROM contact_messages WHERE mail LIKE '" + tag + "-%'";
        const auto rows = target == "sqlite" ? tarvena::testing::sqliteRows(setup().sqliteFile, query)
                                             : tarvena::testing::postgresRows(setup().postgresUri, query);
        std::size_t whole = 0;
        for (const auto& row : rows) {
            const int i = std::stoi(row[0].substr(tag.size() + 1));
            whole += row[1] == std::string(500, 'a' + i % 26);
        }
        report(state, result, before);
        state.counters["stored_whole"] = static_cast<double>(whole);
        if (whole != 1000) state.SkipWithError("not every message was stored whole");
    }
}

// Searches from 50 clients while 500 other connections send their heads a byte at a time, and 500
// more their bodies.
void slowloris(benchmark::State& state, const std::string& target) {
    const int port = portOf(state, target);
    if (port == 0) return;
    const std::string head = "POST /PHPSellos/BuscarSellos_02.php5 HTTP/1.1\r\n";
    const std::string bodyHead = head +
                                 "Host: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: 100000\r\n\r\nNombre=";
    for (auto _ : state) {
        std::vector<int> trickling;
        for (int i = 0; i < 1000; ++i) {
            const int socket = bench::connectTo(port);
            const std::string& begun = i % 2 == 0 ? head : bodyHead;
            if (socket >= 0) ::send(socket, begun.data(), begun.size(), MSG_NOSIGNAL);
            trickling.push_back(socket);
        }
        std::atomic<bool> done{false};
        std::thread attacker([&] {
            while (!done) {
                for (const int socket : trickling) {
                    if (socket >= 0) ::send(socket, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        const ServerCpu before = ServerCpu::now();
        const LoadResult result = runLoad(port, kSearch, kSearchAnswer, 50, 10000);
        done = true;
        attacker.join();
        for (const int socket : trickling) ::close(socket);
        report(state, result, before);
        if (result.maxMs > 1000) state.SkipWithError("a search waited more than 1 s");
    }
}

void registerAll() {
    for (const std::string target : {"sqlite_1_worker", "sqlite", "postgresql", "nginx_1_server", "nginx"}) {
        benchmark::RegisterBenchmark(
            ("search/" + target).c_str(),
            [target](benchmark::State& s) { load(s, target, kSearch, kSearchAnswer, kSearches); })
            ->Arg(50)
            ->Arg(200)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::string target : {"sqlite", "postgresql", "nginx"}) {
        benchmark::RegisterBenchmark(
            ("picture/" + target).c_str(),
            [target](benchmark::State& s) { load(s, target, kPicture, kJpeg, kPictures); })
            ->Arg(50)
            ->Arg(200)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::string target : {"sqlite", "nginx"}) {
        benchmark::RegisterBenchmark(("burst_300_pictures/" + target).c_str(),
                                     [target](benchmark::State& s) { burst(s, target); })
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("search_3000_rows_and_pictures/sqlite", bigSearch)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const std::string target : {"sqlite", "postgresql"}) {
        benchmark::RegisterBenchmark(("contact_1000_by_200/" + target).c_str(),
                                     [target](benchmark::State& s) { contacts(s, target); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("search_50_under_500_heads_500_bodies_trickling/sqlite",
                                 [](benchmark::State& s) { slowloris(s, "sqlite"); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    // Called for its effect: everything is started here, before the first case, even if a filter
    // on the command line then leaves only a few cases to run.
    setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
