// Text from outside (a typed text, a server's reply, a file name) reaches the trace as a subject or
// a field: whatever its bytes, the text line must stay one line a terminal shows as it is, say
// exactly those bytes again once unquoted, and the JSON lines must parse back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trace.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// Our own reading of UTF-8, kept apart from the trace's so that the two check each other:
// the code points of well-formed text, or nothing.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int more = b < 0x80                ? 0
                   : b >= 0xC2 && b < 0xE0 ? 1
                   : b >= 0xE0 && b < 0xF0 ? 2
                   : b >= 0xF0 && b < 0xF5 ? 3
                                           : -1;
        if (more < 0 || i + more >= text.size() + (more == 0)) return std::nullopt;
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (n & 0x3F);
        }
        if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out.push_back(c);
        i += more + 1;
    }
    return out;
}

// What a terminal acts on or a reader takes for a line break or a turn of direction: C0 and C1
// controls, DEL, the line and paragraph separators and the bidirectional controls.
bool actedOn(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Nothing a terminal acts on: well-formed UTF-8 with none of those characters.
void checkShowable(std::string_view line) {
    const auto chars = decodeUtf8(line);
    check(chars.has_value());
    for (char32_t c : *chars) check(!actedOn(c));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one quoted word of the text line back into its bytes; the part of `line` after it.
std::string_view unquote(std::string_view line, std::string& bytes) {
    check(!line.empty() && line[0] == '"');
    std::size_t i = 1;
    for (;;) {
        check(i < line.size());
        const char c = line[i++];
        if (c == '"') return line.substr(i);
        if (c != '\\') {
            bytes += c;
            continue;
        }
        check(i < line.size());
        const char e = line[i++];
        switch (e) {
            case '"':
            case '\\':
                bytes += e;
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'x': {
                check(i + 2 <= line.size() && hexDigit(line[i]) >= 0 && hexDigit(line[i + 1]) >= 0);
                bytes += static_cast<char>(hexDigit(line[i]) * 16 + hexDigit(line[i + 1]));
                i += 2;
                break;
            }
            case 'u': {
                check(i + 4 <= line.size());
                unsigned c = 0;
                for (int k = 0; k < 4; ++k) {
                    const int digit = hexDigit(line[i + k]);
                    check(digit >= 0);
                    c = c * 16 + static_cast<unsigned>(digit);
                }
                // Only what a terminal would act on is written this way (C0 has its \x form).
                check(c >= 0x80 && actedOn(c));
                if (c < 0x800) {
                    bytes += static_cast<char>(0xC0 | (c >> 6));
                } else {
                    bytes += static_cast<char>(0xE0 | (c >> 12));
                    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                }
                bytes += static_cast<char>(0x80 | (c & 0x3F));
                i += 4;
                break;
            }
            default:
                check(false);
        }
    }
}

void checkWord(std::string_view text) {
    const std::string w = runtime::Trace::word(text);
    checkShowable(w);
    if (w == text) {
        check(!text.empty() && text.find_first_of(" \"\\") == std::string_view::npos);
        return;
    }
    std::string back;
    check(unquote(w, back).empty());
    check(back == text);
}

// `text` is what the event says, after the folder substitution.
void checkJson(const runtime::TraceEvent& e, std::string_view text, bool forHtml) {
    const std::string line = runtime::Trace::formatJson(e, forHtml);
    check(line.find('\n') == std::string::npos);
    if (forHtml) check(line.find_first_of("<>&") == std::string::npos);
    const auto json = nlohmann::json::parse(line, nullptr, false);
    check(json.is_object());
    if (!decodeUtf8(text))
        return;  // a stray byte is shown as U+FFFD, so only well-formed text comes back whole
    check(json["said"] == text);
    if (!e.subject.empty() && decodeUtf8(e.subject)) check(json["subject"] == e.subject);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view subject = input.substr(0, cut == std::string_view::npos ? input.size() / 2 : cut);
    const std::string_view text = input.substr(subject.size() + (cut == std::string_view::npos ? 0 : 1));

    checkWord(subject);
    checkWord(text);
    std::string back;
    check(unquote(runtime::Trace::quote(text), back).empty() && back == text);

    runtime::Trace trace;
    std::vector<runtime::TraceEvent> seen;
    trace.addSink([&](const runtime::TraceEvent& e) { seen.push_back(e); });
    // A folder shown under another name may meet any text: the substitution must not open a way
    // around the quoting.
    trace.showFolderAs("/tmp/run", "/data");
    trace.emit("type", subject,
               {runtime::named("said", runtime::TraceText{std::string(text)}),
                runtime::bare("word", std::string(text)), runtime::fired("trigger", std::string(subject)),
                runtime::valueOfSubject(std::string(text)),
                runtime::named("place", std::vector<double>{static_cast<double>(size), -0.0})});
    check(seen.size() == 1);
    const std::string line = runtime::Trace::formatText(seen[0]);
    check(line.find('\n') == std::string::npos);
    checkShowable(line);
    const std::string& said = std::get<runtime::TraceText>(seen[0].fields[0].value).text;
    checkJson(seen[0], said, false);
    checkJson(seen[0], said, true);
    return 0;
}
