#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace runtime {

// A text someone sees or hears (a label, a log message): the text line always quotes it.
struct TraceText {
    std::string text;
    bool operator==(const TraceText&) const = default;
};

// The value of one named field of a trace event. Strings are names and words (a clip, a
// parameter, an address), printed bare when they can be.
using TraceValue = std::variant<bool, std::int64_t, double, std::string, TraceText, std::vector<double>>;

struct TraceField {
    std::string name;
    TraceValue value;
    // The text line shows the value alone ("play luna_es") rather than "name=value".
    bool bare = false;
};

// One thing the app did that a person could see or hear.
struct TraceEvent {
    double time;
    std::string kind;
    std::string subject;
    // The fields as the text line shows them, after the subject.
    std::string detail;
    std::vector<TraceField> fields;
};

// The stream of trace events. Sinks format them (text, JSON lines) or keep them (tests).
class Trace {
public:
    using Sink = std::function<void(const TraceEvent&)>;
    using Clock = std::function<double()>;

    void setClock(Clock clock) { clock_ = std::move(clock); }
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    bool enabled() const { return !sinks_.empty(); }
    void emit(std::string_view kind, std::string_view subject, std::string detail = {});
    void emit(std::string_view kind, std::string_view subject, std::vector<TraceField> fields);

    // Paths in `folder` are shown under `shown` instead ("/data/persistent/..."), so that a
    // trace does not depend on where the run keeps its files.
    void showFolderAs(std::string folder, std::string shown);

    // Formats: "<time> <kind> <subject> <detail>", time with three decimals, subject quoted
    // when it holds spaces; or one JSON object a line.
    static std::string formatText(const TraceEvent& e);
    static std::string formatJson(const TraceEvent& e);
    // A text in double quotes, with quotes and backslashes escaped.
    static std::string quote(std::string_view text);
    // The fields as the text line shows them.
    static std::string formatFields(const std::vector<TraceField>& fields);

private:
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
