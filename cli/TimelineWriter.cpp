/*
 * Turns a run's trace events into one HTML page and puts it on disk. renderTimeline lays the
 * events out in a TimelineModel, counts its spans and points for the header, and embeds the model
 * as JSON between the page's markup and its script. Text takes one of two ways into the page: the
 * title is escaped as markup, the run's data as JSON inside a script element.
 * checkTimelineWritable is meant to be asked before the run, writeTimeline after it, and both
 * depend on the target's folder taking a new file.
 */
#include "cli/TimelineWriter.h"

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/TimelineAssets.h"
#include "cli/TimelineModel.h"
#include "platform/files/AtomicFile.h"

namespace tarvena {

namespace {

// Text in the page's markup. The trace lines are already free of control bytes.
std::string html(std::string_view s) {
    // One pass over the input, so the "&" of an entity just written is not escaped again: `a<b&c`
    // becomes `a&lt;b&amp;c`. Bytes of a multi-byte UTF-8 character fall to the default case and
    // pass unchanged. Single quotes pass too, so the result fits element text or a double-quoted
    // attribute, not a single-quoted one.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

nlohmann::json marks(const std::vector<TimelineModel::Mark>& list) {
    // Made an array explicitly: a default json value is null, and a lane without marks has to give
    // [].
    auto out = nlohmann::json::array();
    for (const auto& m : list)
        out.push_back({{"start", m.start}, {"end", m.end}, {"style", m.style}, {"line", m.line}});
    return out;
}

// The run as the page's script reads it; inside a script element, so no "<" is left as it is.
std::string runData(const TimelineModel& model, double until) {
    nlohmann::json run{
        {"until", until}, {"scenes", nlohmann::json::array()}, {"lanes", nlohmann::json::array()}};
    for (const auto& s : model.scenes())
        run["scenes"].push_back({{"name", runtime::Trace::word(s.name)}, {"start", s.start}, {"end", s.end}});
    for (const auto& lane : model.lanes()) {
        run["lanes"].push_back({{"kind", lane.kind},
                                {"subject", lane.subject},
                                {"label", runtime::Trace::word(lane.label)},
                                {"spans", marks(lane.spans)},
                                {"points", marks(lane.points)}});
    }
    // Without the replace handler, dump throws on a byte that is not UTF-8; with it the byte
    // becomes U+FFFD and the page is still made.
    std::string text = run.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string renderTimeline(const std::vector<runtime::TraceEvent>& events, std::string_view title,
                           double until) {
    const TimelineModel model(events, until);
    std::size_t spans = 0, points = 0;
    for (const auto& lane : model.lanes()) {
        spans += lane.spans.size();
        points += lane.points.size();
    }
    std::ostringstream page;
    // The order matters at the end: an inline script runs as soon as the browser reaches it, so
    // the chart and the run's data have to stand above it. The style sheet and script go in
    // unescaped.
    page << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         << "<title>" << html(title) << "</title><style>" << timeline_css << "</style></head><body>\n"
         << "<header><h1>" << html(title) << "</h1>"
         << fmt::format("{} events over {:g} s, {} lanes, {} spans, {} points", events.size(), model.end(),
                        model.lanes().size(), spans, points)
         << "<input id=\"filter\" type=\"search\" placeholder=\"filter by subject or kind\">"
            "<button id=\"zoomOut\" title=\"zoom out (-)\">\u2212</button>"
            "<button id=\"zoomIn\" title=\"zoom in (+, or ctrl and the wheel)\">+</button>"
            "<button id=\"fit\" title=\"the whole run in the window (0)\">fit</button>"
            "<ul id=\"legend\"></ul>"
            "<pre id=\"hover\">Point at a span or a point to read its trace lines.</pre></header>\n"
         << "<div id=\"chart\"><div id=\"grid\"></div></div>\n"
         << "<script type=\"application/json\" id=\"run\">" << runData(model, until) << "</script>\n"
         << "<script>" << timeline_js << "</script>\n</body></html>\n";
    return page.str();
}

runtime::Result<void> checkTimelineWritable(const std::filesystem::path& file) {
    auto failed = [&](int error) {
        return runtime::Error{fmt::format("cannot write {}: {}", file.string(), std::strerror(error)), error};
    };
    // With an error code the test does not throw; a path that does not exist yet counts as no
    // folder and goes on to the probe.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return failed(EISDIR);
    // A bare name such as "run.html" has an empty parent path, which stands for the current
    // folder.
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The page is written beside its place and renamed over it: a file made in the folder is the test.
    std::string probe = (folder / ".tarvena-timeline-XXXXXX").string();
    // mkstemp writes the chosen letters over the six X in place, so `probe` then holds the real
    // name that unlink needs.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return failed(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

runtime::Result<void> writeTimeline(const std::filesystem::path& file,
                                    const std::vector<runtime::TraceEvent>& events, std::string_view title,
                                    double until) {
    // Written whole or not at all, so a failed write never leaves half a page over the last one.
    return runtime::AtomicFile::write(file, renderTimeline(events, title, until));
}

}  // namespace tarvena
