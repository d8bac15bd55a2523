#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace runtime {

// A text someone sees or hears (a label, a log message, a typed text): the text line always
// quotes it.
struct TraceText {
    std::string text;
    bool operator==(const TraceText&) const = default;
};

// The value of one field of a trace event. A string is a name or a word (a clip, a parameter,
// an address), printed bare when it can be; nothing (std::monostate) is "(none)".
using TraceValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, TraceText, std::vector<double>>;

struct TraceField {
    enum class Style {
        Named,      // name=value
        Bare,       // the value alone: "play luna_es"
        Flag,       // a bool: the name when true ("cached"), nothing when false
        OfSubject,  // the subject's own value, joined to it: "Idioma=1"
        Fired,      // a trigger's name, marked as fired: "Caida2!"
    };
    std::string name;
    TraceValue value;
    Style style = Style::Named;
};

// Fields as the emitters write them.
inline TraceField named(std::string name, TraceValue value) {
    return {std::move(name), std::move(value), TraceField::Style::Named};
}
inline TraceField bare(std::string name, TraceValue value) {
    return {std::move(name), std::move(value), TraceField::Style::Bare};
}
inline TraceField flag(std::string name, bool on) {
    return {std::move(name), on, TraceField::Style::Flag};
}
inline TraceField fired(std::string name, std::string trigger) {
    return {std::move(name), std::move(trigger), TraceField::Style::Fired};
}
inline TraceField valueOfSubject(TraceValue value) {
    return {"value", std::move(value), TraceField::Style::OfSubject};
}

// One thing the app did that a person could see or hear: when, what kind of thing, to what
// (an object's name; empty when the kind has no subject, as a time scale), and its fields.
// The text line, the JSON line and the timeline page are renderings of it.
struct TraceEvent {
    double time;
    std::string kind;
    std::string subject;
    // The fields as the text line shows them, after the subject.
    std::string detail;
    std::vector<TraceField> fields;

    const TraceField* field(std::string_view name) const;
};

// The stream of trace events. Sinks format them (text, JSON lines) or keep them (tests).
class Trace {
public:
    using Sink = std::function<void(const TraceEvent&)>;
    using Clock = std::function<double()>;

    void setClock(Clock clock) { clock_ = std::move(clock); }
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    bool enabled() const { return !sinks_.empty(); }
    // The fields are only copied when somebody watches: a run without a trace makes nothing of them.
    void emit(std::string_view kind, std::string_view subject, std::span<const TraceField> fields = {});
    void emit(std::string_view kind, std::string_view subject, std::initializer_list<TraceField> fields) {
        emit(kind, subject, std::span<const TraceField>(fields.begin(), fields.size()));
    }

    // Paths in `folder` are shown under `shown` instead ("/data/persistent/..."), so that a
    // trace does not depend on where the run keeps its files.
    void showFolderAs(std::string folder, std::string shown);

    // "<time> <kind> <subject> <fields>": time with three decimals, the subject and every word
    // bare when it can be and quoted otherwise.
    static std::string formatText(const TraceEvent& e);
    // One JSON object: time, kind, subject (null when there is none), then the fields in order,
    // each as a JSON value. With `forHtml`, also safe inside a <script> element.
    static std::string formatJson(const TraceEvent& e, bool forHtml = false);
    // The fields as the text line shows them.
    static std::string formatFields(const std::vector<TraceField>& fields);
    // The one quoting rule of the trace: a word stays bare when it is not empty and holds no
    // space, quote, backslash or control character; otherwise it is written in double quotes with
    // \" \\ \n \r \t, \xNN for any other control byte or a byte that is not UTF-8, and \uNNNN for
    // the control characters U+0080 to U+009F. Nothing a terminal acts on ever passes raw.
    static std::string word(std::string_view text);
    static std::string quote(std::string_view text);
    // The same escapes without the quotes, quotes themselves left as they are: outside text
    // (a file name, a library's message) inside a line of the program's own.
    static std::string printable(std::string_view text);

private:
    static std::string escaped(std::string_view text, bool inQuotes);
    Clock clock_;
    std::vector<Sink> sinks_;
    std::vector<std::pair<std::string, std::string>> folders_;
    void showFolders(std::string& text) const;
};

// The app's log, information and error levels; each line is also a trace event.
class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    void info(std::string_view message) { write("info", message); }
    void error(std::string_view message) { write("error", message); }
    const std::vector<std::string>& lines() const { return lines_; }
    void setKeepLines(bool keep) { keep_ = keep; }

private:
    Trace& trace_;
    std::vector<std::string> lines_;
    bool keep_ = false;
    void write(std::string_view level, std::string_view message);
};

}  // namespace runtime
