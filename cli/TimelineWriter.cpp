/*
 * Draws trace events as one HTML page and puts it on disk. renderTimeline() builds a
 * TimelineModel, derives the scale from the run's length and fills separate streams for lanes,
 * scenes and axis. The lanes are drawn first, because only they tell the height that the scene
 * bands and tick lines must span; the page then joins the streams with the scenes in front. Once
 * loaded, the page's script repeats the horizontal layout from the data attributes, so sizes and
 * rules used here have a twin there. checkTimelineWritable() is a separate probe to call before
 * the work of a run.
 */
#include "cli/TimelineWriter.h"

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "cli/TimelineModel.h"
#include "platform/files/AtomicFile.h"

namespace tarvena {

namespace {

constexpr double kLabelWidth = 300;  // the lane names, left of the time axis
constexpr double kAxisHeight = 28;
constexpr double kGroupHeight = 20;
constexpr double kLaneHeight = 16;
// Counted in bytes, so a name with multi-byte characters is cut after fewer of them.
constexpr std::size_t kLongestLabel = 44;

// Text and attribute values in the page. The trace lines are already free of control bytes.
std::string html(std::string_view s) {
    // A single pass over the input, so the ampersands it inserts are not escaped again. Both quote
    // marks are covered because the result also goes inside attribute values.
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
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A lane's name as shown: on one line (its trace form) and short enough for the label column.
std::string label(const std::string& text) {
    std::string shown = runtime::Trace::word(text);
    if (shown.size() <= kLongestLabel) return shown;
    // Leaves room for the ellipsis, then steps back while the byte at the cut is a UTF-8
    // continuation byte (binary 10xxxxxx). If a two-byte character starts at 42, the cut moves
    // from 43 to 42 and the character is dropped whole.
    std::size_t cut = kLongestLabel - 1;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
        --cut;  // not inside a character
    return shown.substr(0, cut) + "\u2026";
}

std::string seconds(double t) {
    return fmt::format("{:.3f}", t);
}

// Seconds between two labelled ticks, so that labels stand at least 70 px apart.
double tickStep(double scale) {
    // At 20 px a second, 2 s gives 40 px and is too tight, so the step becomes 5 s at 100 px. The
    // script's step() holds the same list and limit; change both together, or the ticks drawn here
    // are replaced by different ones on load.
    for (double step :
         {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1800.0, 3600.0})
        if (step * scale >= 70) return step;
    return 7200;
}

// A mark's style in the model becomes its class here, so a new style needs its own fill rule;
// without one SVG paints the shape black.
constexpr const char* kStyle = R"css(
body{font:13px/1.4 system-ui,sans-serif;margin:0;color:#222;background:#fff}
header{padding:8px 12px;border-bottom:1px solid #ddd;position:sticky;top:0;background:#fff;z-index:1}
h1{font-size:16px;margin:0 8px 0 0;display:inline}
button{font:inherit;margin-left:4px}
#hover{font:12px ui-monospace,monospace;white-space:pre-wrap;margin:4px 0 0;min-height:1.4em;color:#333}
#chart{overflow-x:auto}
svg text{font:11px system-ui,sans-serif;fill:#333}
.group-label{font-weight:bold;fill:#000}
.lane-label{fill:#444}
.lane:nth-child(even) .lane-bg{fill:#f6f6f6}
.lane-bg{fill:#fff}
.scene{fill:#eef3fb}.scene.odd{fill:#f8f4ec}
.scene-name{fill:#567;font-style:italic}
.tick{stroke:#ccc}
.span{opacity:.85}
.play{fill:#3b7dd8}.oneshot{fill:#8fb4ea}.shown{fill:#5aa95d;opacity:.55}.alive{fill:#9c6fd6;opacity:.25}
.download{fill:#e3a21a}.failed{fill:#d33}
.point{stroke:none}.change{fill:#777}.hidden{fill:#bbb}.info{fill:#9aa}.error{fill:#d33}.input{fill:#111}
.cached{fill:none;stroke:#e3a21a;stroke-width:1.5}
:hover>title+*{}
.span:hover,.point:hover{stroke:#000;stroke-width:1}
)css";

// Lays the page out again at another scale: every element carries its times in data-t0/data-t1.
constexpr const char* kScript = R"js(
(function(){
const svg=document.getElementById('timeline');
const L=+svg.dataset.labelWidth, end=+svg.dataset.seconds;
let scale=+svg.dataset.scale;
const axis=svg.querySelector('.axis');
const ns='http://www.w3.org/2000/svg';
function step(s){for(const v of [0.1,0.2,0.5,1,2,5,10,15,30,60,120,300,600,1800,3600])if(v*s>=70)return v;return 7200;}
function layout(){
  const width=L+end*scale+24;
  svg.setAttribute('width',width);
  for(const bg of svg.querySelectorAll('.lane-bg,.axis-bg'))bg.setAttribute('width',width);
  for(const el of svg.querySelectorAll('[data-t0]')){
    const x=L+(+el.dataset.t0)*scale;
    if(el.tagName==='rect'){el.setAttribute('x',x);el.setAttribute('width',Math.max(1.5,((+el.dataset.t1)-(+el.dataset.t0))*scale));}
    else if(el.tagName==='circle')el.setAttribute('cx',x);
    else if(el.tagName==='text')el.setAttribute('x',x+3);
  }
  axis.querySelectorAll('.tick,.tick-label').forEach(e=>e.remove());
  const st=step(scale),h=+svg.getAttribute('height');
  for(let t=0;t<=end+1e-9;t+=st){
    const x=L+t*scale;
    const line=document.createElementNS(ns,'line');
    line.setAttribute('class','tick');line.setAttribute('x1',x);line.setAttribute('x2',x);
    line.setAttribute('y1',20);line.setAttribute('y2',h);axis.appendChild(line);
    const label=document.createElementNS(ns,'text');
    label.setAttribute('class','tick-label');label.setAttribute('x',x+2);label.setAttribute('y',14);
    label.textContent=(Math.round(t*10)/10)+' s';axis.appendChild(label);
  }
}
function zoom(f){scale=Math.min(2000,Math.max(0.05,scale*f));layout();}
document.getElementById('zoomIn').onclick=()=>zoom(2);
document.getElementById('zoomOut').onclick=()=>zoom(0.5);
document.getElementById('fit').onclick=()=>{scale=+svg.dataset.scale;layout();};
svg.addEventListener('wheel',e=>{if(e.ctrlKey||e.metaKey){e.preventDefault();zoom(e.deltaY<0?1.25:0.8);}},{passive:false});
const hover=document.getElementById('hover');
svg.addEventListener('mouseover',e=>{const t=e.target.querySelector&&e.target.querySelector('title');if(t)hover.textContent=t.textContent;});
layout();
svg.dataset.ready='1';
})();
)js";

}  // namespace

std::string renderTimeline(const std::vector<runtime::TraceEvent>& events, std::string_view title) {
    const TimelineModel model(events);
    // An empty or very short run counts as one second, which also keeps the next line from
    // dividing by zero.
    const double end = std::max(model.end(), 1.0);
    // Fits the run into 1400 px: 70 s gives 20 px a second. A 1 s run is held to 400 px, and past
    // 28000 s the floor of 0.05 makes the chart wider than 1400 px instead.
    const double scale = std::clamp(1400.0 / end, 0.05, 400.0);
    auto x = [&](double t) { return kLabelWidth + t * scale; };

    std::ostringstream body;
    double y = kAxisHeight;
    std::string group;
    std::size_t spans = 0, points = 0;
    for (const auto& lane : model.lanes()) {
        // Relies on the model keeping lanes of one kind together; a kind that came back later
        // would open a second group. The name is empty before the first lane, so no closing tag is
        // written then.
        if (lane.kind != group) {
            if (!group.empty()) body << "</g>\n";
            group = lane.kind;
            body << fmt::format(
                "<g class=\"group\" data-kind=\"{}\"><text class=\"group-label\" x=\"4\" "
                "y=\"{}\">{}</text>\n",
                html(group), y + 14, html(group));
            y += kGroupHeight;
        }
        // The translate moves the whole lane down, so its marks use the same small y values in
        // every row. The title holds the full subject, since the visible label may be cut.
        body << fmt::format(
            "<g class=\"lane\" data-kind=\"{}\" data-subject=\"{}\" transform=\"translate(0,{})\">"
            "<rect class=\"lane-bg\" x=\"0\" y=\"0\" height=\"{}\" width=\"100%\"/>"
            "<text class=\"lane-label\" x=\"14\" y=\"12\"><title>{}</title>{}</text>\n",
            html(lane.kind), html(lane.subject), y, kLaneHeight, html(runtime::Trace::word(lane.subject)),
            html(label(lane.label)));
        for (const auto& s : lane.spans) {
            // At least 1.5 px wide, so a span of no length can still be seen and pointed at; the
            // script keeps the same minimum. The style goes in without html(), which holds as long
            // as the model picks it from its own fixed words.
            body << fmt::format(
                "<rect class=\"span {}\" data-t0=\"{}\" data-t1=\"{}\" x=\"{:.1f}\" y=\"2\" width=\"{:.1f}\" "
                "height=\"{}\"><title>{}</title></rect>\n",
                s.style, seconds(s.start), seconds(s.end), x(s.start),
                std::max(1.5, (s.end - s.start) * scale), kLaneHeight - 4, html(s.line));
            ++spans;
        }
        for (const auto& p : lane.points) {
            body << fmt::format(
                "<circle class=\"point {}\" data-t0=\"{}\" cx=\"{:.1f}\" cy=\"{}\" "
                "r=\"3.5\"><title>{}</title></circle>\n",
                p.style, seconds(p.start), x(p.start), kLaneHeight / 2, html(p.line));
            ++points;
        }
        body << "</g>\n";
        y += kLaneHeight;
    }
    if (!group.empty()) body << "</g>\n";
    const double height = y + 8;

    std::ostringstream scenes;
    int n = 0;
    for (const auto& s : model.scenes()) {
        // Bands start at y 20, hence the height less 20. The name sits 3 px inside the band's left
        // edge, the same offset the script adds to text that carries a time.
        scenes << fmt::format(
            "<rect class=\"scene{}\" data-t0=\"{}\" data-t1=\"{}\" x=\"{:.1f}\" y=\"20\" width=\"{:.1f}\" "
            "height=\"{}\">"
            "<title>scene {} from {} to {}</title></rect>"
            "<text class=\"scene-name\" data-t0=\"{}\" x=\"{:.1f}\" y=\"{}\">{}</text>\n",
            n++ % 2 ? " odd" : "", seconds(s.start), seconds(s.end), x(s.start),
            std::max(1.5, (s.end - s.start) * scale), height - 20, html(runtime::Trace::word(s.name)),
            seconds(s.start), seconds(s.end), seconds(s.start), x(s.start) + 3, kAxisHeight - 2,
            html(label(s.name)));
    }

    std::ostringstream axis;
    const double step = tickStep(scale);
    // Repeated adding of a fraction such as 0.2 drifts a little, and the small allowance keeps a
    // tick that falls on the end from being lost. Rounding to tenths keeps the drift out of the
    // label.
    for (double t = 0; t <= end + 1e-9; t += step) {
        axis << fmt::format(
            "<line class=\"tick\" x1=\"{0:.1f}\" x2=\"{0:.1f}\" y1=\"20\" y2=\"{1}\"/>"
            "<text class=\"tick-label\" x=\"{2:.1f}\" y=\"14\">{3:g} s</text>\n",
            x(t), height, x(t) + 2, std::round(t * 10) / 10);
    }

    std::ostringstream page;
    // Style and script are streamed as they are, because fmt would read their braces as fields.
    // The svg's data attributes give the script its length, label width and first scale; that
    // length is the one raised to at least a second, while the header shows the run's own.
    page
        << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        << "<title>" << html(title) << "</title><style>" << kStyle << "</style></head><body>\n"
        << "<header><h1>" << html(title) << "</h1>"
        << fmt::format("{} events over {} s, {} lanes, {} spans, {} points", events.size(),
                       seconds(model.end()), model.lanes().size(), spans, points)
        << "<button id=\"zoomIn\" title=\"zoom in (or ctrl + wheel)\">+</button>"
           "<button id=\"zoomOut\" title=\"zoom out\">\u2212</button><button id=\"fit\">fit</button>"
           "<pre id=\"hover\">Point at a span or a point to read its trace lines.</pre></header>\n"
        << "<div id=\"chart\">"
        << fmt::format(
               "<svg id=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" width=\"{:.0f}\" height=\"{:.0f}\" "
               "data-seconds=\"{}\" data-label-width=\"{}\" data-scale=\"{}\">\n",
               x(end) + 24, height, seconds(end), kLabelWidth, scale)
        << "<g class=\"scenes\">\n"
        << scenes.str() << "</g>\n"
        << "<g class=\"axis\">\n"
        << axis.str() << "</g>\n"
        << "<g class=\"lanes\">\n"
        << body.str() << "</g>\n"
        << "</svg></div>\n<script>" << kScript << "</script>\n</body></html>\n";
    return page.str();
}

runtime::Result<void> checkTimelineWritable(const std::filesystem::path& file) {
    auto failed = [&](int error) {
        return runtime::Error{fmt::format("cannot write {}: {}", file.string(), std::strerror(error)), error};
    };
    std::error_code ec;
    // A folder cannot be replaced by a file, yet a probe beside it would succeed, so this case is
    // asked for first. With the error code passed in, a path that does not exist raises no
    // exception and simply counts as no folder.
    if (std::filesystem::is_directory(file, ec)) return failed(EISDIR);
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The page is written beside its place and renamed over it: a file made in the folder is the test.
    std::string probe = (folder / ".tarvena-timeline-XXXXXX").string();
    // mkstemp writes the chosen name over the X's in the string, which is why the buffer must be
    // writable and why unlink below finds the right file. An existing page is not opened or
    // changed.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return failed(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    // This answers for the present moment only: the real write can still fail later, for instance
    // on a full disk.
    return {};
}

runtime::Result<void> writeTimeline(const std::filesystem::path& file,
                                    const std::vector<runtime::TraceEvent>& events, std::string_view title) {
    // Written whole or not at all, so a failed write never leaves half a page over the last one.
    return runtime::AtomicFile::write(file, renderTimeline(events, title));
}

}  // namespace tarvena
