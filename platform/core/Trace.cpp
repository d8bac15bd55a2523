#include "platform/core/Trace.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace runtime {

void Trace::emit(std::string_view kind, std::string_view subject, std::string detail) {
    if (sinks_.empty()) return;
    TraceEvent e{clock_ ? clock_() : 0.0, std::string(kind), std::string(subject), std::move(detail)};
    for (auto& s : sinks_) s(e);
}

std::string Trace::quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string Trace::formatText(const TraceEvent& e) {
    bool spaced = e.subject.find_first_of(" \t") != std::string::npos || e.subject.empty();
    std::string subject = spaced ? quote(e.subject) : e.subject;
    if (e.detail.empty()) return fmt::format("{:.3f} {} {}", e.time, e.kind, subject);
    return fmt::format("{:.3f} {} {} {}", e.time, e.kind, subject, e.detail);
}

std::string Trace::formatJson(const TraceEvent& e) {
    nlohmann::json j{{"time", std::round(e.time * 1000.0) / 1000.0},
                     {"kind", e.kind},
                     {"subject", e.subject},
                     {"detail", e.detail}};
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Log::write(std::string_view level, std::string_view message) {
    if (keep_) lines_.emplace_back(message);
    trace_.emit("log", level, Trace::quote(message));
}

}  // namespace runtime
