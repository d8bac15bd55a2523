/*
 * Turns each emitted event into one record and hands it to the sinks, and renders such records as
 * a text line or a JSON object. Emitting copies the fields, rewrites registered folder paths in
 * their string values, formats the detail from the result and then calls the sinks in the order
 * they were added. Both renderings escape through the same UTF-8 walk and differ in how they write
 * a control character or a broken byte. Folders, clock and sinks are state of the trace, so they
 * affect only events emitted after they are set.
 */
#include "platform/core/Trace.h"

#include <fmt/format.h>

#include <cmath>

namespace runtime {

namespace {

// Walks UTF-8 text: `character(codepoint, bytes)` for each well-formed character, `stray(byte)`
// for each byte that does not begin one (a broken or overlong sequence, a surrogate).
template <class Character, class Stray>
void walkUtf8(std::string_view text, Character character, Stray stray) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
        // The lead byte gives its payload bits and each following byte adds six: C3 A9 gives 3,
        // then (3 << 6) | 0x29 = 0xE9. A length of 0 also lands in the last branch, which does no
        // harm because `good` is then false.
        char32_t codepoint = length == 1   ? lead
                             : length == 2 ? lead & 0x1F
                             : length == 3 ? lead & 0x0F
                                           : lead & 0x07;
        // The length check comes first because the loop reads `text[i + k]` without another bound:
        // a sequence cut off by the end of the text is refused here.
        bool good = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            good = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        // The least codepoint that needs each length, indexed by length. C0 AF decodes to 0x2F,
        // below the 0x80 of two bytes, so it is refused as overlong.
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        good = good && codepoint >= kLeast[length] && codepoint <= 0x10FFFF &&
               (codepoint < 0xD800 || codepoint > 0xDFFF);
        // Only the lead byte is given up and the walk tries again at the next one, so a good
        // character after a broken sequence is not lost. The surrogate ED A0 80 ends up as three
        // strays.
        if (!good) {
            stray(lead);
            ++i;
            continue;
        }
        character(codepoint, text.substr(i, length));
        i += length;
    }
}

// C0 and C1 controls, and the characters that move or break text without being seen: line and
// paragraph separators (a line break to some readers) and the bidirectional controls, which make
// a terminal show text in another order than it is written (a path read backwards).
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool needsQuotes(std::string_view text) {
    if (text.empty()) return true;
    bool needs = false;
    walkUtf8(
        text,
        [&](char32_t c, std::string_view) {
            // The walk cannot be stopped early, so once set the answer has to stick through the
            // remaining characters.
            needs = needs || isControl(c) || c == ' ' || c == '"' || c == '\\';
        },
        [&](unsigned char) { needs = true; });
    return needs;
}

// The escapes text and JSON quoting share: a quote, a backslash and the three common white-space
// controls. False, having added nothing, for any other character.
bool appendShortEscape(std::string& out, char32_t c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return true;
        case '\\':
            out += "\\\\";
            return true;
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\t':
            out += "\\t";
            return true;
        default:
            return false;
    }
}

std::string jsonString(std::string_view text, bool forHtml) {
    std::string out = "\"";
    walkUtf8(
        text,
        [&](char32_t c, std::string_view bytes) {
            if (appendShortEscape(out, c)) return;
            const bool html = forHtml && (c == '<' || c == '>' || c == '&');
            if (isControl(c) || html) {
                // Four digits are enough: `isControl` accepts nothing above U+2069, so no
                // surrogate pair is needed.
                out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            } else {
                out += bytes;
            }
        },
        // JSON is UTF-8 through and through: a stray byte becomes the replacement character.
        [&](unsigned char) { out += "\\ufffd"; });
    return out + "\"";
}

// Numbers as a person reads them: six significant digits, no negative zero.
std::string number(double v) {
    // Negative zero compares equal to 0, so this replaces it with plain zero; otherwise "-0" would
    // be printed.
    if (v == 0) v = 0;
    return fmt::format("{:g}", v);
}

struct TextValue {
    std::string operator()(std::monostate) const { return "(none)"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return number(d); }
    std::string operator()(const std::string& s) const { return Trace::word(s); }
    std::string operator()(const TraceText& t) const { return Trace::quote(t.text); }
    std::string operator()(const std::vector<double>& v) const {
        // Appended piece by piece: GCC 12 takes `"," + std::string` for an overlapping copy.
        std::string out = "(";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            out += number(v[i]);
        }
        out += ')';
        return out;
    }
};

struct JsonValue {
    bool forHtml;
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    // JSON has no way to write an infinity or a NaN, so they become null, while the text line
    // prints them as fmt does.
    std::string operator()(double d) const { return std::isfinite(d) ? number(d) : "null"; }
    std::string operator()(const std::string& s) const { return jsonString(s, forHtml); }
    std::string operator()(const TraceText& t) const { return jsonString(t.text, forHtml); }
    std::string operator()(const std::vector<double>& v) const {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            // Goes through the overload for a double, so a non-finite element also becomes null
            // instead of spoiling the array.
            out += (*this)(v[i]);
        }
        out += ']';
        return out;
    }
};

}  // namespace

// The first field of that name, or null. The pointer leads into the event's own vector, so it
// lasts only as long as that vector is left unchanged.
const TraceField* TraceEvent::field(std::string_view name) const {
    for (const auto& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

void Trace::showFolderAs(std::string folder, std::string shown) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // An empty folder is dropped because an empty search text would match at every position.
    // Folders are replaced in the order they were added, so one nested in another has to be added
    // before its parent, or the parent's replacement hides it.
    if (!folder.empty()) folders_.emplace_back(std::move(folder), std::move(shown));
}

void Trace::showFolders(std::string& text) const {
    for (const auto& [folder, shown] : folders_) {
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
            const std::size_t end = at + folder.size();
            // The match must end at a whole path part: with "/tmp/run" shown as "/data",
            // "/tmp/run/a" becomes "/data/a" while "/tmp/run2" stays.
            if (end < text.size() && text[end] != '/') {
                at = end;
                continue;
            }
            text.replace(at, folder.size(), shown);
            // Continues after the inserted text. A shown name that contains the folder itself, as
            // "/data/app" does for "/data", would otherwise be replaced again without end.
            at += shown.size();
        }
    }
}

void Trace::emit(std::string_view kind, std::string_view subject, std::span<const TraceField> given) {
    if (sinks_.empty()) return;
    // A copy, as the paths are rewritten in place and the caller's fields are const.
    std::vector<TraceField> fields(given.begin(), given.end());
    if (!folders_.empty()) {
        for (auto& f : fields) {
            if (auto* w = std::get_if<std::string>(&f.value)) showFolders(*w);
            if (auto* t = std::get_if<TraceText>(&f.value)) showFolders(t->text);
        }
    }
    // Braces evaluate their items from left to right, so `formatFields` reads the fields before
    // the last item moves them away. With parentheses that order would not be certain. Without a
    // clock the time is 0.
    TraceEvent e{clock_ ? clock_() : 0.0, std::string(kind), std::string(subject), formatFields(fields),
                 std::move(fields)};
    showFolders(e.subject);
    for (auto& s : sinks_) s(e);
}

std::string Trace::quote(std::string_view text) {
    std::string out = "\"";
    out += escaped(text, true);
    out += '"';
    return out;
}

std::string Trace::printable(std::string_view text) {
    return escaped(text, false);
}

std::string Trace::escaped(std::string_view text, bool inQuotes) {
    std::string out;
    walkUtf8(
        text,
        [&](char32_t c, std::string_view bytes) {
            // Must come before the short escapes, which would put a backslash before the quote:
            // a"b stays a"b for `printable` and becomes "a\"b" for `quote`. A backslash is doubled
            // in both.
            if (c == '"' && !inQuotes) {
                out += '"';
                return;
            }
            if (appendShortEscape(out, c)) return;
            if (c < 0x20 || c == 0x7F) {
                out += fmt::format("\\x{:02X}", static_cast<unsigned>(c));
            } else if (isControl(c)) {
                out += fmt::format("\\u{:04X}", static_cast<unsigned>(c));
            } else {
                out += bytes;
            }
        },
        [&](unsigned char byte) { out += fmt::format("\\x{:02X}", byte); });
    return out;
}

std::string Trace::word(std::string_view text) {
    return needsQuotes(text) ? quote(text) : std::string(text);
}

std::string Trace::formatFields(const std::vector<TraceField>& fields) {
    std::string out;
    for (const auto& f : fields) {
        // No space goes before the '=', so this field has to come first to join the subject; later
        // on it would join the field before it.
        if (f.style == TraceField::Style::OfSubject) {
            out += '=';
            out += std::visit(TextValue{}, f.value);
            continue;
        }
        if (f.style == TraceField::Style::Flag) {
            const auto* on = std::get_if<bool>(&f.value);
            // Skips before the separating space is added, so a false flag, or one whose value is
            // not a bool, leaves no gap in the line.
            if (!on || !*on) continue;
            if (!out.empty()) out += ' ';
            out += word(f.name);
            continue;
        }
        if (!out.empty()) out += ' ';
        if (f.style == TraceField::Style::Named) {
            out += word(f.name);
            out += '=';
        }
        out += std::visit(TextValue{}, f.value);
        if (f.style == TraceField::Style::Fired) out += '!';
    }
    return out;
}

std::string Trace::formatText(const TraceEvent& e) {
    std::string line = fmt::format("{:.3f} {}", e.time, word(e.kind));
    if (!e.subject.empty()) {
        line += ' ';
        line += word(e.subject);
    }
    // A detail starting with '=' is joined directly: subject Idioma with detail "=1 cached" gives
    // "Idioma=1 cached".
    if (!e.detail.empty()) line += (e.detail.front() == '=' ? "" : " ") + e.detail;
    return line;
}

std::string Trace::formatJson(const TraceEvent& e, bool forHtml) {
    std::string out =
        fmt::format("{{\"time\":{:.3f},\"kind\":{},\"subject\":{}", e.time, jsonString(e.kind, forHtml),
                    e.subject.empty() ? "null" : jsonString(e.subject, forHtml));
    // The style plays no part here, so a false flag, left out of the text line, is still written
    // as false.
    for (const auto& f : e.fields) {
        // The three keys every event has come first and only once.
        const bool taken = f.name == "time" || f.name == "kind" || f.name == "subject";
        out += ',';
        // A field named "time" gets the key "field time". Other names go in as they are, so two
        // fields with the same name give the same key twice.
        out += jsonString(taken ? "field " + f.name : f.name, forHtml);
        out += ':';
        out += std::visit(JsonValue{forHtml}, f.value);
    }
    return out + '}';
}

void Log::write(std::string_view level, std::string_view message) {
    // Kept with or without a sink, and as the caller wrote it: folder names are replaced only in
    // the event, where the level serves as subject.
    if (keep_) lines_.emplace_back(message);
    trace_.emit("log", level, {bare("message", TraceText{std::string(message)})});
}

}  // namespace runtime
