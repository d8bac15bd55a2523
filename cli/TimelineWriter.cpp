#include "cli/TimelineWriter.h"

#include <fmt/format.h>

#include <sstream>

#include "platform/files/AtomicFile.h"

namespace tarvena {

namespace {
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}
}  // namespace

runtime::Result<void> writeTimeline(const std::filesystem::path& file, const std::vector<runtime::TraceEvent>& events) {
    std::ostringstream out;
    out << "<!doctype html><meta charset=\"utf-8\"><title>Tarvena run</title>"
           "<style>body{font-family:sans-serif}td{padding:2px 8px}tr:nth-child(even){background:#eee}"
           ".log{color:#a00}</style><table><tr><th>time</th><th>kind</th><th>subject</th><th>detail</th></tr>\n";
    for (auto& e : events)
        out << fmt::format("<tr class=\"{}\"><td>{:.3f}</td><td>{}</td><td>{}</td><td>{}</td></tr>\n", escape(e.kind),
                           e.time, escape(e.kind), escape(e.subject), escape(e.detail));
    out << "</table>\n";
    // Written whole or not at all, so a failed write never leaves half a page over the last one.
    return runtime::AtomicFile::write(file, out.str());
}

}  // namespace tarvena
