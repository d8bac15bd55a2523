// The catalogue search as the server answers it (CatalogueDatabase::searchReply, reply text
// included) on the shipped sample catalogue, in SQLite and in PostgreSQL, beside the least any
// search of that store could cost: one kept statement that reads every stamp. A name, a topic, a
// year and a miss, on one thread and on eight. Every reply's status and every read's row count are
// checked. CPU is this process's only: PostgreSQL's own work happens in its server processes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "server/CatalogueDatabase.h"
#include "server/PostgresConnection.h"
#include "server/SqliteConnection.h"
#include "tests/deploy/LoopbackServers.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr const char* kEveryStamp =
    "SELECT nombre, tema, year, picture, descripcion, tarifa FROM stamps ORDER BY id";

struct Search {
    const char* text;
    const char* status;
};
// By name, by topic, by year, and nothing.
const Search kSearches[] = {{"Lince", "1;"}, {"Fauna", "2;"}, {"2019", "3;"}, {"zzzz", "4;"}};

struct Setup {
    ::TemporaryFolder folder;
    std::string sqliteFile, postgresUri, whyNoPostgres;
    std::unique_ptr<tarvena::CatalogueDatabase> sqlite, postgres;
    std::unique_ptr<tarvena::testing::PostgresCluster> cluster;
    std::size_t stamps = 0;

    Setup() {
        sqliteFile = (folder.path() / "catalogue.sqlite").string();
        sqlite = std::make_unique<tarvena::CatalogueDatabase>(sqliteFile, "http://127.0.0.1:8731/");
        stamps = sqlite->stampCount();
        // The database server runs as its own user when this runs as root.
        std::filesystem::permissions(
            folder.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
            std::filesystem::perm_options::add);
        cluster = tarvena::testing::PostgresCluster::start(folder.path() / "postgres", whyNoPostgres);
        if (!cluster) return;
        postgresUri = cluster->createDatabase("tarvena");
        postgres = std::make_unique<tarvena::CatalogueDatabase>(postgresUri, "http://127.0.0.1:8731/");
    }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

tarvena::CatalogueDatabase* store(benchmark::State& state, bool postgres) {
    Setup& s = setup();
    if (!postgres) return s.sqlite.get();
    if (!s.postgres) state.SkipWithError(s.whyNoPostgres.c_str());
    return s.postgres.get();
}

void BM_SearchReply(benchmark::State& state, bool postgres, Search search) {
    auto* catalogue = store(state, postgres);
    if (catalogue == nullptr) return;
    for (auto _ : state) {
        const std::string reply = catalogue->searchReply(search.text);
        if (!reply.starts_with(search.status)) {
            state.SkipWithError(("unexpected reply " + reply.substr(0, 40)).c_str());
            break;
        }
        benchmark::DoNotOptimize(reply.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void expectRows(benchmark::State& state, std::size_t rows) {
    if (rows != setup().stamps)
        state.SkipWithError(
            ("read " + std::to_string(rows) + " of " + std::to_string(setup().stamps)).c_str());
}

// Each thread its own connection, as each server worker has.
void BM_ReadEveryStampSqlite(benchmark::State& state) {
    tarvena::SqliteConnection connection(setup().sqliteFile);
    for (auto _ : state) {
        auto& statement = connection.cached(kEveryStamp);
        std::size_t rows = 0;
        std::size_t bytes = 0;
        while (statement.step()) {
            for (int column = 0; column < 6; ++column) bytes += statement.text(column).size();
            ++rows;
        }
        expectRows(state, rows);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReadEveryStampPostgres(benchmark::State& state) {
    if (store(state, true) == nullptr) return;
    tarvena::PostgresConnection connection(setup().postgresUri);
    for (auto _ : state) {
        const auto rows = connection.run(kEveryStamp, {});
        std::size_t bytes = 0;
        for (int row = 0; row < rows.rows(); ++row)
            for (int column = 0; column < 6; ++column) bytes += rows.text(row, column).size();
        expectRows(state, static_cast<std::size_t>(rows.rows()));
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
}

void registerAll() {
    for (const bool postgres : {false, true}) {
        for (const Search& search : kSearches) {
            const std::string name =
                std::string("BM_SearchReply/") + (postgres ? "postgresql/" : "sqlite/") + search.text;
            benchmark::RegisterBenchmark(name.c_str(), BM_SearchReply, postgres, search)
                ->Unit(benchmark::kMicrosecond)
                ->Threads(1)
                ->Threads(8)
                ->UseRealTime();
        }
    }
    benchmark::RegisterBenchmark("BM_ReadEveryStamp/sqlite", BM_ReadEveryStampSqlite)
        ->Unit(benchmark::kMicrosecond)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ReadEveryStamp/postgresql", BM_ReadEveryStampPostgres)
        ->Unit(benchmark::kMicrosecond)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
