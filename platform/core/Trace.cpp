#include "platform/core/Trace.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace runtime {

void Trace::showFolderAs(std::string folder, std::string shown) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty()) folders_.emplace_back(std::move(folder), std::move(shown));
}

void Trace::showFolders(std::string& text) const {
    for (const auto& [folder, shown] : folders_) {
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
            const std::size_t end = at + folder.size();
            if (end < text.size() && text[end] != '/') {
                at = end;
                continue;
            }
            text.replace(at, folder.size(), shown);
            at += shown.size();
        }
    }
}

void Trace::emit(std::string_view kind, std::string_view subject, std::string detail) {
    if (sinks_.empty()) return;
    TraceEvent e{clock_ ? clock_() : 0.0, std::string(kind), std::string(subject), std::move(detail)};
    showFolders(e.subject);
    showFolders(e.detail);
    for (auto& s : sinks_) s(e);
}

void Trace::emit(std::string_view kind, std::string_view subject, std::vector<TraceField> fields) {
    if (sinks_.empty()) return;
    for (auto& f : fields) {
        if (auto* word = std::get_if<std::string>(&f.value)) showFolders(*word);
        if (auto* text = std::get_if<TraceText>(&f.value)) showFolders(text->text);
    }
    TraceEvent e{clock_ ? clock_() : 0.0, std::string(kind), std::string(subject), formatFields(fields),
                 std::move(fields)};
    showFolders(e.subject);
    for (auto& s : sinks_) s(e);
}

namespace {

// Numbers as a person reads them: six significant digits, no negative zero.
std::string number(double v) {
    if (v == 0) v = 0;
    return fmt::format("{:g}", v);
}

struct TextValue {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return number(d); }
    std::string operator()(const std::string& s) const {
        return s.empty() || s.find_first_of(" \t") != std::string::npos ? Trace::quote(s) : s;
    }
    std::string operator()(const TraceText& t) const { return Trace::quote(t.text); }
    std::string operator()(const std::vector<double>& v) const {
        std::string out = "(";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + number(v[i]);
        return out + ")";
    }
};

}  // namespace

std::string Trace::formatFields(const std::vector<TraceField>& fields) {
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty()) out += ' ';
        if (!f.bare) out += f.name + '=';
        out += std::visit(TextValue{}, f.value);
    }
    return out;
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
