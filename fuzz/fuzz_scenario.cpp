// Scenario text of any content: the parser must never crash, must give a one-line error that names the file,
// or a scenario that keeps the rules it promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/ScenarioParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parse = tarvena::parseScenario(text, "fuzz.scn");
    if (!parse) {
        const std::string& error = parse.error().message;
        if (error.rfind("cannot read fuzz.scn: ", 0) != 0 || error.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    const auto& commands = parse->commands;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& c = commands[i];
        if (!std::isfinite(c.time) || c.time < 0 || c.line < 1) std::abort();
        if (i > 0 && (commands[i - 1].time > c.time ||
                      (commands[i - 1].time == c.time && commands[i - 1].line >= c.line))) {
            std::abort();
        }
        for (double n : c.numbers) {
            if (!std::isfinite(n)) std::abort();
        }
    }
    if (auto fps = parse->fps; fps && (*fps < 1 || *fps > 1000)) std::abort();
    return 0;
}
