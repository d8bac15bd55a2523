/*
 * Runs the CLI11 parser and turns its exceptions into an exit code, with usage errors put in this
 * program's words. parseCommandLine() catches, and plain() picks the message from the exception's
 * type, the command the line reached and pieces cut out of the library's own text. The validators
 * below run during that parse: an empty string accepts the value, other text is the reason for
 * refusing it. Their refusals travel back through the same catch, so they end in the same one-line
 * form.
 */
#include "cli/CommandLine.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <iostream>

#include "cli/Failure.h"
#include "cli/ScenarioParser.h"
#include "platform/core/PrintableAddress.h"
#include "platform/web/BrowserAddress.h"

namespace tarvena {

namespace {

std::string shown(const std::string& text) {
    return shownInError(text);
}

std::string commandNames(const CLI::App& app) {
    std::string names;
    // The empty filter lists the commands the program defines; without an argument, as in
    // chosenCommand(), CLI11 gives those found on the line.
    for (const auto* command : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

// The command the line chose, deepest first ("dataset build"), and its words.
const CLI::App& chosenCommand(const CLI::App& app) {
    for (const auto* command : app.get_subcommands()) return chosenCommand(*command);
    return app;
}
std::string commandWords(const CLI::App& command) {
    std::string words;
    // Climbs from the command to the root, putting parents in front: "build", then "dataset
    // build". The root has no parent and is left out, so the app itself gives an empty string.
    for (const CLI::App* c = &command; c && c->get_parent(); c = c->get_parent())
        words = c->get_name() + (words.empty() ? "" : " ") + words;
    return words;
}

// Text after "PREFIX" up to the first of `stop`, or empty.
std::string between(const std::string& text, std::string_view prefix, std::string_view stop) {
    const auto at = text.find(prefix);
    if (at == std::string::npos) return {};
    const auto from = at + prefix.size();
    // `stop` is a set of characters, not a word. When none is found, or `stop` is empty, the count
    // is larger than what is left and substr takes the rest of the text.
    return text.substr(from, text.find_first_of(stop, from) - from);
}

std::string missingPart(const CLI::App& command) {
    if (command.get_require_subcommand_min() > 0 && command.get_subcommands().empty())
        return fmt::format("{} needs a command: {}", commandWords(command), commandNames(command));
    // Names the first required option that got no value: one with dashes as it is typed, a
    // positional in capitals with its description.
    for (const auto* option : command.get_options()) {
        if (!option->get_required() || option->count() > 0) continue;
        std::string name = option->get_name();
        if (option->nonpositional()) return fmt::format("{} needs {}", commandWords(command), name);
        for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return fmt::format("{} needs {} ({})", commandWords(command), name, option->get_description());
    }
    return {};
}

// What the parsing library said, in the words of this program.
std::string plain(const CLI::App& app, const CLI::ParseError& error) {
    const std::string what = error.what();
    const CLI::App& command = chosenCommand(app);
    if (&command == &app) {
        // Still at the root, so no command was recognised. Leftover words are looked at before
        // RequiredError, because a mistyped command also leaves a required one missing.
        const auto extras = app.remaining();
        if (!extras.empty() && !extras.front().starts_with("-"))
            return fmt::format("unknown command {}; the commands are {}", shown(extras.front()),
                               commandNames(app));
        if (dynamic_cast<const CLI::RequiredError*>(&error))
            return fmt::format("a command is needed: {}", commandNames(app));
    }
    // When missingPart() finds nothing to name, the error falls through to the library's own
    // message at the end.
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        if (auto missing = missingPart(command); !missing.empty()) return missing;
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        auto extras = between(what, "expected: ", "");
        return fmt::format("{} does not take {}", &command == &app ? "tarvena" : commandWords(command),
                           shown(extras));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        if (auto name = between(what, "", ":"); name.starts_with("-")) return name + " needs a value";
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        // These cuts rely on the library's wording: "convert: --seed = abc" gives the name --seed
        // and the value abc. With another wording the name is empty and the message is kept as it
        // came.
        auto name = between(what, "convert: ", " ");
        auto value = between(what, " = ", "");
        if (!name.empty()) return fmt::format("{}: {} is not a value it takes", name, shown(value));
    }
    std::string message = what;
    // The library writes "The following arguments were not expected: x"; keep its facts, not its tone.
    if (!message.empty())
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return message;
}

template <class T>
bool parseWhole(const std::string& text, T& value) {
    // The number must fill the text: "12px" stops at the p and is refused, as are an empty text, a
    // leading space or plus sign, and a value too large for T. from_chars ignores the locale, so
    // the decimal mark is a point.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        // Help and version requests are ParseErrors too in CLI11, so their handlers must stay
        // ahead of the general one, or asking for help would be reported as a failure with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line, like every error, ending in where the usage is.
        const std::string words = commandWords(chosenCommand(app));
        return reportFailure(
            std::cerr,
            fmt::format("{}; see 'tarvena {}--help'", plain(app, e), words.empty() ? "" : words + " "), 2);
    }
    return std::nullopt;
}

CLI::Validator numberFrom(double lowest, double highest) {
    return CLI::Validator(
        [lowest, highest](std::string& text) -> std::string {
            double value = 0;
            if (!parseWhole(text, value)) return fmt::format("not a number: {}", shown(text));
            // from_chars reads "inf" and "nan" as numbers, and nan would pass both comparisons, so
            // finiteness is tested first. Both bounds are allowed values.
            if (!std::isfinite(value) || value < lowest || value > highest)
                return fmt::format("{} is not a number from {:g} to {:g}", shown(text), lowest, highest);
            return {};
        },
        fmt::format("NUMBER in [{:g}, {:g}]", lowest, highest));
}

CLI::Validator wholeNumberFrom(long long lowest, unsigned long long highest) {
    return CLI::Validator(
        [lowest, highest](std::string& text) -> std::string {
            // Two types cover a range that may start below zero and end above the largest long
            // long. A text with a minus sign needs no check against `highest`, which is unsigned
            // and so never below zero.
            if (text.starts_with("-")) {
                long long value = 0;
                if (!parseWhole(text, value)) return fmt::format("not a whole number: {}", shown(text));
                if (value < lowest)
                    return fmt::format("{} is not a whole number from {} to {}", shown(text), lowest,
                                       highest);
                return {};
            }
            unsigned long long value = 0;
            if (!parseWhole(text, value)) return fmt::format("not a whole number: {}", shown(text));
            // `lowest` is cast only when positive: -5 would wrap to 18446744073709551611 and
            // nearly every value would be refused as too small.
            if (value > highest || (lowest > 0 && value < static_cast<unsigned long long>(lowest)))
                return fmt::format("{} is not a whole number from {} to {}", shown(text), lowest, highest);
            return {};
        },
        fmt::format("INTEGER in [{}, {}]", lowest, highest));
}

std::optional<std::pair<int, int>> parsePictureSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int width = 0, height = 0;
    // The split is at the first x, so "640x480x2" leaves "480x2" as the height, which is not a
    // whole number and is refused.
    if (!parseWhole(text.substr(0, x), width) || !parseWhole(text.substr(x + 1), height)) return std::nullopt;
    if (width < 16 || height < 16 || width > 8192 || height > 8192) return std::nullopt;
    return std::pair{width, height};
}

CLI::Validator pictureSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (!parsePictureSize(text))
                return fmt::format("not a picture size: {} (WIDTHxHEIGHT, each from 16 to 8192 pixels)",
                                   shown(text));
            return {};
        },
        "WxH");
}

CLI::Validator webAddress() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            auto checked = runtime::checkBrowserAddress(text);
            if (checked) return {};
            const auto shownAddress = shown(runtime::printableAddress(text));
            // The scheme only chooses the message for an address already refused. Without "://" it
            // is empty and, like "ftp", gets the http or https message; otherwise the checker's
            // own reason is shown.
            const auto scheme = text.substr(0, text.find("://") == std::string::npos ? 0 : text.find("://"));
            if (scheme.empty() || (scheme != "http" && scheme != "https"))
                return fmt::format("{} is not an http or https address", shownAddress);
            return fmt::format("{}: {}", shownAddress, checked.error().message);
        },
        "URL");
}

}  // namespace tarvena
