// Parsing a catalogue search reply of 10,000 stamps beside a plain memchr split of the same buffer.
// The parser must stay a thin layer over the split: the record rules may not cost much more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/SearchReply.h"
#include "catalogue/Sello.h"

namespace {

constexpr int kRecords = 10000;

const std::string& reply() {
    static const std::string body = [] {
        std::string s = "3;";
        for (int i = 0; i < kRecords; ++i) {
            s += "Sello conmemorativo " + std::to_string(i) + ";Faros de la costa;" +
                 std::to_string(1950 + i % 70) + ";http://127.0.0.1:8731/PHPSellos/imagenes/sello" +
                 std::to_string(i) +
                 ".jpg;Emisión dedicada a los faros del litoral, con su tirada y su papel;" +
                 (i % 2 ? "A2" : "B") + ";";
        }
        return s;
    }();
    return body;
}

std::size_t parsed(std::string_view body) {
    return tarvena::SearchReply::parse(body).records.size();
}

// The records as the search client keeps them: six owned texts each.
std::size_t parsedToSellos(std::string_view body) {
    std::vector<tarvena::Sello> sellos;
    for (const auto& r : tarvena::SearchReply::parse(body).records)
        sellos.emplace_back(std::string(r[0]), std::string(r[1]), std::string(r[2]), std::string(r[3]),
                            std::string(r[4]), std::string(r[5]));
    return sellos.size();
}

// The least anyone could do: every field as a view, no record rules.
std::size_t memchrSplit(std::string_view body) {
    std::vector<std::string_view> fields;
    const char* cursor = body.data();
    const char* const end = cursor + body.size();
    while (true) {
        const void* hit = std::memchr(cursor, ';', static_cast<std::size_t>(end - cursor));
        const char* stop = hit ? static_cast<const char*>(hit) : end;
        fields.emplace_back(cursor, static_cast<std::size_t>(stop - cursor));
        if (!hit) break;
        cursor = stop + 1;
    }
    return fields.size();
}

void BM_SearchReplyParse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parsed(reply()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
}
BENCHMARK(BM_SearchReplyParse)->Unit(benchmark::kMicrosecond);

void BM_SearchReplyToSellos(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parsedToSellos(reply()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
}
BENCHMARK(BM_SearchReplyToSellos)->Unit(benchmark::kMicrosecond);

void BM_MemchrSplit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(memchrSplit(reply()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
}
BENCHMARK(BM_MemchrSplit)->Unit(benchmark::kMicrosecond);

// Both in the same iterations, alternating. `speed_ratio` is the parser's speed over the split's.
void BM_SearchReplySpeedRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, splitTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(parsed(reply()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(memchrSplit(reply()));
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        splitTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parse_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / n;
    state.counters["split_us"] = std::chrono::duration<double, std::micro>(splitTime).count() / n;
    state.counters["speed_ratio"] =
        std::chrono::duration<double>(splitTime).count() / std::chrono::duration<double>(oursTime).count();
}
BENCHMARK(BM_SearchReplySpeedRatio)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
