// Parsing a catalogue search reply of 10,000 stamps beside a plain memchr split of the same buffer.
// The parser must stay a thin layer over the split: the record rules may not cost much more.
// Every side's result is checked against what the reply holds, so that nothing is optimised away
// and a side that does less work cannot look faster.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/SearchReply.h"
#include "catalogue/SearchResults.h"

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

// What each side must find in reply(): the status, six fields a record, and the empty text after
// the last separator.
constexpr std::size_t kFields = 1 + 6 * kRecords + 1;

void expect(benchmark::State& state, std::size_t found, std::size_t expected) {
    if (found != expected)
        state.SkipWithError(
            ("found " + std::to_string(found) + ", expected " + std::to_string(expected)).c_str());
}

std::size_t parsed(std::string_view body) {
    return tarvena::SearchReply::parse(body).records.size();
}

// The records as the search client keeps them: the reply copied out of the request that brought
// it, and six views into it for each stamp.
std::size_t parsedToSellos(std::string_view body) {
    tarvena::SearchResults results;
    results.add(std::string(body));
    return results.size();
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
    for (auto _ : state) expect(state, parsed(reply()), kRecords);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
}
BENCHMARK(BM_SearchReplyParse)->Unit(benchmark::kMicrosecond);

void BM_SearchReplyToSellos(benchmark::State& state) {
    for (auto _ : state) expect(state, parsedToSellos(reply()), kRecords);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
}
BENCHMARK(BM_SearchReplyToSellos)->Unit(benchmark::kMicrosecond);

void BM_MemchrSplit(benchmark::State& state) {
    for (auto _ : state) expect(state, memchrSplit(reply()), kFields);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply().size()));
}
BENCHMARK(BM_MemchrSplit)->Unit(benchmark::kMicrosecond);

// Both in the same iterations, alternating. `speed_ratio` is the parser's speed over the split's:
// the parser alone (app_path:0), or the app's whole path to its list of stamps (app_path:1).
void BM_SearchReplySpeedRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ours = state.range(0) ? &parsedToSellos : &parsed;
    Clock::duration oursTime{}, splitTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::size_t records = ours(reply());
        const auto t1 = Clock::now();
        const std::size_t fields = memchrSplit(reply());
        const auto t2 = Clock::now();
        expect(state, records, kRecords);
        expect(state, fields, kFields);
        oursTime += t1 - t0;
        splitTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parse_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / n;
    state.counters["split_us"] = std::chrono::duration<double, std::micro>(splitTime).count() / n;
    state.counters["speed_ratio"] =
        std::chrono::duration<double>(splitTime).count() / std::chrono::duration<double>(oursTime).count();
}
BENCHMARK(BM_SearchReplySpeedRatio)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"app_path"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// One run of `side` over the reply in a process of its own, as the app meets a reply: an allocator
// that has not yet grown its heap for this work (the loops above reuse the memory of the iteration
// before). Returns the time it took and what it found.
template <class Side>
std::pair<double, std::size_t> inFreshProcess(Side side) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {0, 0};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const auto t0 = std::chrono::steady_clock::now();
        const std::size_t found = side(reply());
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const std::pair<double, std::size_t> result{us, found};
        [[maybe_unused]] auto written = ::write(pipe[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::pair<double, std::size_t> result{0, 0};
    if (child < 0 || ::read(pipe[0], &result, sizeof result) != sizeof result) result = {0, 0};
    ::close(pipe[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return result;
}

// The parser against the split, each in a fresh process every iteration, allocation included.
// `speed_ratio` is the parser's speed over the split's (at least 0.8 is the goal).
void BM_SearchReplyFreshProcessRatio(benchmark::State& state) {
    reply();  // built before the fork, so neither side pays for it
    double parseUs = 0, splitUs = 0;
    for (auto _ : state) {
        const auto [parseTime, records] = inFreshProcess(parsed);
        const auto [splitTime, fields] = inFreshProcess(memchrSplit);
        expect(state, records, kRecords);
        expect(state, fields, kFields);
        parseUs += parseTime;
        splitUs += splitTime;
        state.SetIterationTime((parseTime + splitTime) / 1e6);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parse_us"] = parseUs / n;
    state.counters["split_us"] = splitUs / n;
    state.counters["speed_ratio"] = splitUs / parseUs;
}
BENCHMARK(BM_SearchReplyFreshProcessRatio)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
