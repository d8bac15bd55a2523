/*
 * Turns scenario text into a Scenario, or into one message naming the file, the line and what was
 * expected there. parseScenario() cuts the text into lines; each goes through tokenize() to a
 * LineReader, which hands out its words in order, and ScenarioBuilder stores what they say. A
 * check that fails deep in this chain throws LineError, which parseScenario() turns into the
 * returned error. finish() comes last and sorts the commands by time. Names are taken as written,
 * without asking whether the app knows them.
 */
#include "cli/ScenarioParser.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>
#include <vector>

#include "platform/files/FileReader.h"

namespace tarvena {

namespace {

// quoted tells "12" from 12: keywords and numbers must be bare, while names and texts may be
// written either way.
struct Token {
    std::string text;
    bool quoted = false;
};

// What is wrong with a line. The checks lie deep in the builder's walk of the line; the first
// unwinds it as this, which never leaves the parser: parseScenario() names the file and the line.
struct LineError {
    std::string message;
};

// Does not return, so the checks that call it need no else branch.
[[noreturn]] void expected(std::string_view what, std::string_view found) {
    throw LineError{fmt::format("expected {} but found {}", what, found)};
}

std::string shown(std::string_view text, bool quoted) {
    return shownInError(text, quoted);
}

}  // namespace

// Shows at most 40 bytes of the text, then "..." if there is more. Counting from 0, if byte 39
// starts a two-byte letter and byte 40 ends it, the cut moves back from 40 to 39 and the letter is
// left out whole.
std::string shownInError(std::string_view text, bool quoted) {
    constexpr std::size_t kLongest = 40;
    std::string out = quoted ? "\"" : "'";
    std::size_t end = std::min(text.size(), kLongest);
    // Never cut a UTF-8 sequence in two.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    for (char c : text.substr(0, end)) {
        auto byte = static_cast<unsigned char>(c);
        // A raw control byte could break up the one-line message, so a tab is written as \x09.
        // Bytes from 0x80 up pass unchanged, being parts of UTF-8 letters.
        if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02X}", byte);
        } else {
            out += c;
        }
    }
    if (end < text.size()) out += "...";
    out += quoted ? "\"" : "'";
    return out;
}

namespace {

std::string shown(const Token& token) {
    return shown(token.text, token.quoted);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits a line into words and "quoted texts"; a # outside quotes ends the line.
std::vector<Token> tokenize(std::string_view line) {
    // For example, type Name "a # b" # note gives three tokens: type, Name and the quoted a # b. A
    // blank or comment-only line gives none.
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return tokens;
        Token token;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            while (true) {
                if (i == line.size()) expected("a closing \"", "the end of the line");
                char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i == line.size()) expected("\\\" or \\\\", "the end of the line");
                    char escaped = line[i++];
                    // Only the quote and the backslash can be escaped, so \n in a text is refused
                    // rather than taken as a line break.
                    if (escaped != '"' && escaped != '\\') {
                        expected("\\\" or \\\\ in a quoted text", shown(std::string{'\\', escaped}, false));
                    }
                    c = escaped;
                }
                token.text += c;
            }
            // Refuses "a"b, which would otherwise split into two words unnoticed. A comment may
            // follow the quote directly.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                expected("a space after the closing quote", shown(line.substr(i, 1), false));
            }
        } else {
            std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    expected("a space before a quoted text", shown(line.substr(start, i + 1 - start), false));
                }
                ++i;
            }
            // Not empty, since the byte at start was neither a blank, a # nor a quote. An empty
            // token is therefore a quoted one.
            token.text = line.substr(start, i - start);
        }
        tokens.push_back(std::move(token));
    }
}

constexpr std::array kStatuses = {"NO_POSE", "LIMITED", "DETECTED", "TRACKED", "EXTENDED_TRACKED"};
constexpr std::array kStatusInfos = {
    "NORMAL", "UNKNOWN", "INITIALIZING", "EXCESSIVE_MOTION", "INSUFFICIENT_FEATURES", "RELOCALIZING"};
constexpr std::array kPlatforms = {"android", "iphone", "other"};
constexpr std::array kDecimalMarks = {".", ","};
constexpr std::array kPermissionAnswers = {"grant", "deny"};

// A quoted word does not match, even when its letters do.
template <std::size_t N>
bool isOneOf(const Token& token, const std::array<const char*, N>& names) {
    return !token.quoted && std::find(names.begin(), names.end(), token.text) != names.end();
}

template <std::size_t N>
std::string listOf(const std::array<const char*, N>& names) {
    return fmt::format("{}", fmt::join(names, ", "));
}

// Reads the words of one line in order, failing with what the next word should have been.
class LineReader {
public:
    explicit LineReader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // what describes the word wanted, for the message when the line is already over. The returned
    // reference points into tokens_, which does not change after construction, so it holds as long
    // as the reader lives.
    const Token& next(std::string_view what) {
        if (at_ == tokens_.size()) expected(what, "the end of the line");
        return tokens_[at_++];
    }

    bool atEnd() const { return at_ == tokens_.size(); }

    // Called once a command has all its words, so that extra ones are refused rather than ignored.
    void end() {
        if (!atEnd()) expected("the end of the line", shown(tokens_[at_]));
    }

    std::string name(std::string_view what) {
        const Token& token = next(what);
        // Only a quoted "" can fail this test.
        if (token.text.empty()) expected(what, shown(token));
        return token.text;
    }

    double number(std::string_view what) {
        const Token& token = next(what);
        double value = 0;
        // from_chars also reads inf and nan, hence the finite test.
        if (token.quoted || !parseWhole(token.text, value) || !std::isfinite(value))
            expected(what, shown(token));
        return value;
    }

    double time(std::string_view what) {
        const Token& token = next(what);
        double value = 0;
        if (token.quoted || !parseWhole(token.text, value) || !std::isfinite(value) || value < 0 ||
            value > kLongestRun) {
            expected(what, shown(token));
        }
        return value;
    }

    template <std::size_t N>
    std::string oneOf(std::string_view what, const std::array<const char*, N>& names) {
        const Token& token = next(what);
        if (!isOneOf(token, names)) expected(fmt::format("{} ({})", what, listOf(names)), shown(token));
        return token.text;
    }

    // Succeeds only when the number takes up the whole word, so 1.5x fails. from_chars ignores the
    // locale, takes no leading plus and reports a value out of T's range; for an unsigned T it
    // takes no minus either.
    template <typename T>
    static bool parseWhole(const std::string& text, T& value) {
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() && result.ptr == text.data() + text.size();
    }

private:
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
};

// True for digits with an optional minus: -5 and 007 pass, while 1.0, +5 and a lone minus do not.
// Whether the number fits an int is left to the caller.
bool looksLikeInteger(const std::string& text) {
    std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return digits < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
}

// The way the value is written decides its type: "5" in quotes is text, 5 an int and 5.0 a float.
// The line number stays 0 here, and ScenarioBuilder::line() fills it in.
SettingValue settingValue(LineReader& reader) {
    constexpr std::string_view kWhat = "an integer, a number or a \"text\" as the setting's value";
    const Token& token = reader.next(kWhat);
    if (token.quoted) return {token.text};
    if (looksLikeInteger(token.text)) {
        int value = 0;
        // 3000000000 looks like an integer but does not fit an int; it is refused here rather than
        // falling through to become a float.
        if (!LineReader::parseWhole(token.text, value)) {
            expected("an integer from -2147483648 to 2147483647", shown(token));
        }
        return {value};
    }
    float value = 0;
    if (!LineReader::parseWhole(token.text, value) || !std::isfinite(value)) expected(kWhat, shown(token));
    return {value};
}

// Reads what follows 'at': the time, the command word, then that command's own words in a fixed
// order. ScenarioDriver::apply() reads numbers by index, so each command must push as many as its
// case there uses. The caller sets the line.
ScenarioCommand timedCommand(LineReader& reader) {
    using Kind = ScenarioCommand::Kind;
    ScenarioCommand command;
    command.time = reader.time("a time in seconds from 0 to 86400 after 'at'");
    constexpr std::string_view kCommands =
        "a command after the time (target, tap, click, type, scroll, slider, gyro, permission, pause, "
        "resume, step, inspect, move)";
    const Token& word = reader.next(kCommands);
    // A quoted command word becomes empty and so matches no command; the error in the last branch
    // still shows it as written.
    const std::string& name = word.quoted ? std::string() : word.text;
    if (name == "target") {
        command.kind = Kind::Target;
        command.subject = reader.name("a target name");
        command.text = reader.oneOf("a status name", kStatuses);
        // The one word of a timed command that may be left out.
        command.info = reader.atEnd() ? "NORMAL" : reader.oneOf("a status information", kStatusInfos);
    } else if (name == "tap" || name == "click") {
        command.kind = name == "tap" ? Kind::Tap : Kind::Click;
        command.subject = reader.name("an object name");
    } else if (name == "type") {
        command.kind = Kind::Type;
        command.subject = reader.name("an input field's name");
        // next() rather than name(), because typing an empty "" is allowed.
        command.text = reader.next("the text to type").text;
    } else if (name == "scroll" || name == "slider") {
        command.kind = name == "scroll" ? Kind::Scroll : Kind::Slider;
        command.subject = reader.name("an object name");
        command.numbers.push_back(reader.number("a number as the value"));
    } else if (name == "inspect") {
        command.kind = Kind::Inspect;
        command.subject = reader.name("an object name");
    } else if (name == "move") {
        command.kind = Kind::Move;
        command.subject = reader.name("an object name");
        for (const char* axis : {"x", "y", "z"}) {
            command.numbers.push_back(reader.number(fmt::format("a number as the world position {}", axis)));
        }
    } else if (name == "gyro") {
        command.kind = Kind::Gyro;
        for (const char* axis : {"x", "y", "z"}) {
            command.numbers.push_back(reader.number(fmt::format("a number as the rotation rate {}", axis)));
        }
    } else if (name == "permission") {
        command.kind = Kind::Permission;
        command.subject = reader.name("a permission name");
        command.text = reader.oneOf("an answer", kPermissionAnswers);
    } else if (name == "pause" || name == "resume") {
        command.kind = name == "pause" ? Kind::Pause : Kind::Resume;
    } else if (name == "step") {
        command.kind = Kind::Step;
        constexpr std::string_view kStep = "a frame length in seconds (more than 0, at most 3600)";
        const double length = reader.number(kStep);
        // 3600 is taken, 0 and 3600.5 are refused. The message prints the number read, not the
        // word, so 3600.50 shows as '3600.5'.
        if (!(length > 0 && length <= 3600)) expected(kStep, fmt::format("'{}'", length));
        command.numbers.push_back(length);
    } else {
        expected(kCommands, shown(word));
    }
    reader.end();
    return command;
}

// Parses the lines of one file, remembering where each once-only line was first given.
class ScenarioBuilder {
public:
    void line(std::string_view text, int number) {
        LineReader reader(tokenize(text));
        if (reader.atEnd()) return;
        constexpr std::string_view kCommands =
            "a command (fps, seed, setting, platform, decimal-mark, offline, scene, at, until)";
        const Token& word = reader.next(kCommands);
        const std::string& name = word.quoted ? std::string() : word.text;
        // at and setting are handled ahead of the once-only check because they may be repeated. A
        // setting key given twice is stored twice, in file order.
        if (name == "at") {
            auto command = timedCommand(reader);
            command.line = number;
            scenario_.commands.push_back(std::move(command));
            return;
        }
        if (name == "setting") {
            auto key = reader.name("a setting's name");
            auto value = settingValue(reader);
            reader.end();
            value.line = number;
            scenario_.settings.emplace_back(std::move(key), std::move(value));
            return;
        }
        // Unknown words are refused before once_ is touched, so the last else of the chain below
        // can only mean until.
        if (name != "fps" && name != "seed" && name != "platform" && name != "decimal-mark" &&
            name != "offline" && name != "scene" && name != "until") {
            expected(kCommands, shown(word));
        }
        if (auto first = once_.find(name); first != once_.end()) {
            expected(fmt::format("one '{}' line", name),
                     fmt::format("another (the first is on line {})", first->second));
        }
        once_.emplace(name, number);
        if (name == "fps") {
            constexpr std::string_view kFps = "a whole number of frames per second from 1 to 1000";
            const Token& token = reader.next(kFps);
            int fps = 0;
            if (token.quoted || !LineReader::parseWhole(token.text, fps) || fps < 1 || fps > 1000) {
                expected(kFps, shown(token));
            }
            scenario_.fps = fps;
        } else if (name == "seed") {
            constexpr std::string_view kSeed = "a whole number from 0 to 18446744073709551615 as the seed";
            const Token& token = reader.next(kSeed);
            std::uint64_t seed = 0;
            if (token.quoted || !LineReader::parseWhole(token.text, seed)) expected(kSeed, shown(token));
            scenario_.seed = seed;
        } else if (name == "platform") {
            scenario_.platform = reader.oneOf("a platform", kPlatforms);
        } else if (name == "decimal-mark") {
            scenario_.decimalMark = reader.oneOf("a decimal mark", kDecimalMarks).front();
        } else if (name == "offline") {
            scenario_.offline = true;
        } else if (name == "scene") {
            scenario_.scene = reader.name("a scene name");
            scenario_.sceneLine = number;
        } else {
            scenario_.until = reader.time("a time in seconds from 0 to 86400 after 'until'");
        }
        // offline takes no value, so any word after it fails here, as does a second value after
        // the others.
        reader.end();
    }

    Scenario finish() {
        std::stable_sort(scenario_.commands.begin(), scenario_.commands.end(),
                         [](const ScenarioCommand& a, const ScenarioCommand& b) { return a.time < b.time; });
        return std::move(scenario_);
    }

private:
    Scenario scenario_;
    std::map<std::string, int, std::less<>> once_;
};

}  // namespace

runtime::Result<Scenario> parseScenario(std::string_view text, std::string_view fileName) {
    if (text.size() > kLargestScenarioFile) {
        return runtime::Error{
            fmt::format("cannot read {}: expected a file of at most {} bytes but found {} bytes", fileName,
                        kLargestScenarioFile, text.size())};
    }
    ScenarioBuilder builder;
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        // Without a newline the rest of the text is the last line. A newline at the very end opens
        // no further one: "a\nb\n" is two lines.
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Drops the carriage return of a CRLF line end, so that it neither joins the last word nor
        // counts toward the line's length.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kLongestScenarioLine) {
            return runtime::Error{
                fmt::format("cannot read {}: line {}: expected a line of at most {} bytes but found {} bytes",
                            fileName, number, kLongestScenarioLine, line.size())};
        }
        try {
            // The first bad line ends the reading, and what the builder has gathered so far is
            // discarded with it.
            builder.line(line, number);
        } catch (const LineError& error) {
            return runtime::Error{
                fmt::format("cannot read {}: line {}: {}", fileName, number, error.message)};
        }
    }
    return builder.finish();
}

runtime::Result<std::string> readScenarioFile(const std::filesystem::path& file) {
    // A pipe works as well as a file: a scenario may come from another program.
    return runtime::readFile(file, kLargestScenarioFile, runtime::FileKinds::AlsoStreams);
}

runtime::Result<Scenario> loadScenario(const std::filesystem::path& file) {
    auto text = readScenarioFile(file);
    if (!text) return text.error();
    return parseScenario(*text, file.string());
}

}  // namespace tarvena
