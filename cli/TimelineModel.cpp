/*
 * Turns a run's trace events, in order, into lanes of spans (something lasting) and points
 * (something momentary), one lane per kind and subject. An event may open a span, end one that is
 * open, or leave a point when there is nothing to end. open_ remembers the unfinished spans by
 * lane number and key, and a scene change or the end of the run cuts them off. Lanes are sorted
 * last, because that invalidates the numbers.
 */
#include "cli/TimelineModel.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tarvena {

namespace {

// End of a span whose finish isn't known yet. Being infinite, it gives way to whatever time
// std::min later compares it with.
constexpr double kOpenEnded = std::numeric_limits<double>::infinity();

const std::string* word(const runtime::TraceEvent& e, std::string_view name) {
    const auto* f = e.field(name);
    return f ? std::get_if<std::string>(&f->value) : nullptr;
}

// Empty when the field is missing or not a bool, so callers can tell "false" from "not said".
std::optional<bool> truth(const runtime::TraceEvent& e, std::string_view name) {
    const auto* f = e.field(name);
    if (!f) return std::nullopt;
    if (const auto* b = std::get_if<bool>(&f->value)) return *b;
    return std::nullopt;
}

double number(const runtime::TraceEvent& e, std::string_view name, double otherwise) {
    const auto* f = e.field(name);
    if (!f) return otherwise;
    if (const auto* d = std::get_if<double>(&f->value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&f->value)) return static_cast<double>(*i);
    return otherwise;
}

// Kinds whose lanes belong to a scene's objects: a scene change ends what they showed or played.
bool ofTheScene(const std::string& kind) {
    return kind != "web" && kind != "log" && kind != "tap" && kind != "click";
}

}  // namespace

// `until` is a lower bound: a later event pushes the end out. Open spans must be closed before
// order(), which moves the lanes and clears open_.
TimelineModel::TimelineModel(const std::vector<runtime::TraceEvent>& events, double until) : end_(until) {
    for (const auto& e : events) {
        end_ = std::max(end_, e.time);
        add(e);
    }
    if (!scenes_.empty()) scenes_.back().end = end_;
    closeAll(end_);
    order();
}

// A new lane gets the next number, the current lane count. Numbers hold while lanes are added, up
// to the sort in order(). The first lane of a kind also fixes that kind's place in the final
// order.
std::size_t TimelineModel::laneNumber(const std::string& kind, const std::string& subject) {
    auto [it, added] = laneIndex_.try_emplace({kind, subject}, lanes_.size());
    if (added) {
        lanes_.push_back(Lane{kind, subject, subject, {}, {}, 0});
        if (std::find(kindOrder_.begin(), kindOrder_.end(), kind) == kindOrder_.end())
            kindOrder_.push_back(kind);
    }
    return it->second;
}

TimelineModel::Lane& TimelineModel::lane(const std::string& kind, const std::string& subject) {
    return lanes_[laneNumber(kind, subject)];
}

// The open span is remembered by index, which stays right when the list of spans grows and moves.
void TimelineModel::begin(std::size_t lane, const std::string& key, Mark mark) {
    auto& spans = lanes_[lane].spans;
    spans.push_back(std::move(mark));
    open_[lane].emplace(key, spans.size() - 1);
}

// Ends the span open under `key`, or all of the lane's open spans, and adds `line` to their text.
// Returns false if there was none, which callers use to draw a point instead.
bool TimelineModel::finish(std::size_t lane, const std::string& key, double at, const std::string& line,
                           bool all) {
    auto found = open_.find(lane);
    if (found == open_.end() || found->second.empty()) return false;
    auto& open = found->second;
    auto end = [&](std::size_t span) {
        Mark& m = lanes_[lane].spans[span];
        // A span that ran out earlier keeps its end: a 3 s clip played at 1 s ends at 4 s, even if
        // the stop comes at 6 s.
        m.end = std::min(m.end, at);
        if (!line.empty()) m.line += "\n" + line;
    };
    if (all) {
        for (auto& [k, span] : open) end(span);
        open.clear();
        return true;
    }
    auto it = open.find(key);
    if (it == open.end()) return false;
    end(it->second);
    open.erase(it);
    return true;
}

void TimelineModel::point(std::size_t lane, double at, std::string style, std::string line) {
    lanes_[lane].points.push_back(Mark{at, at, std::move(style), std::move(line)});
}

void TimelineModel::closeAll(double at) {
    for (auto& [lane, open] : open_) {
        for (auto& [key, span] : open) {
            Mark& m = lanes_[lane].spans[span];
            m.end = std::min(m.end, at);
        }
        open.clear();
    }
}

void TimelineModel::add(const runtime::TraceEvent& e) {
    const std::string line = runtime::Trace::formatText(e);
    const double t = e.time;
    if (e.kind == "scene") {
        if (!scenes_.empty()) scenes_.back().end = t;
        scenes_.push_back(Scene{e.subject, t, t});
        // Spans of the old scene's objects are cut at the change, their text left as it was. Web
        // requests are exempt and can finish in a later scene.
        for (auto& [number, open] : open_) {
            if (!ofTheScene(lanes_[number].kind)) continue;
            for (auto& [key, span] : open) {
                Mark& m = lanes_[number].spans[span];
                m.end = std::min(m.end, t);
            }
            open.clear();
        }
        return;
    }
    if (e.kind == "audio" || e.kind == "video" || e.kind == "particles" || e.kind == "animation") {
        const std::size_t n = laneNumber(e.kind, e.subject);
        const std::string* action = word(e, "action");
        const std::string what = action ? *action : "";
        if (what == "play" || what == "resume") {
            // One clip at a time per lane: a new play or resume first ends what was still open.
            finish(n, "", t, line, true);
            const double length = number(e, "length", 0);
            const bool loops = truth(e, "loop").value_or(false);
            const double left = length - number(e, "position", 0);
            // A clip resumed at 20 s with length 10 and position 4 ends at 26 s. A loop, or a
            // length that is zero or missing, stays open until something ends it; a position
            // beyond the length gives an empty span, not a negative one.
            begin(n, "", Mark{t, length > 0 && !loops ? t + std::max(0.0, left) : kOpenEnded, "play", line});
        } else if (what == "oneshot") {
            // Added without being opened, so one-shots may overlap other sounds, and neither a
            // later stop nor a scene change shortens them.
            lanes_[n].spans.push_back(Mark{t, t + number(e, "length", 0), "oneshot", line});
        } else if (!finish(n, "", t, line, true)) {
            point(n, t, "change", line);
        }
        return;
    }
    if (e.kind == "active" || e.kind == "renderer" || e.kind == "image" || e.kind == "canvas") {
        const std::size_t n = laneNumber(e.kind, e.subject);
        const auto on = truth(e, e.kind == "active" ? "active" : "enabled");
        if (on && *on) {
            // Being shown again starts a new span. The old one ends without this event's line,
            // which goes to the new span alone.
            finish(n, "", t, {}, true);
            // Open until a false value, another true one, a scene change or the end of the run.
            begin(n, "", Mark{t, kOpenEnded, "shown", line});
        } else if (!on || !finish(n, "", t, line, true)) {
            // Reached when the field is missing (a "change", which leaves an open span running) or
            // when it is false with nothing shown (a "hidden").
            point(n, t, on ? "hidden" : "change", line);
        }
        return;
    }
    if (e.kind == "create" || e.kind == "destroy") {
        // Destroy events use the lane of the create events too, otherwise they would never find
        // the span to end.
        const std::size_t n = laneNumber("create", e.subject);
        if (e.kind == "create") {
            ++lanes_[n].made;
            begin(n, e.subject, Mark{t, kOpenEnded, "alive", line});
        } else if (!finish(n, e.subject, t, line)) {
            point(n, t, "change", line);
        }
        return;
    }
    if (e.kind == "web") {
        const std::string* url = word(e, "url");
        // Requests for one address share a lane, and the subject tells them apart as the key. A
        // result therefore has to carry the same url as its request to find the open span.
        const std::size_t n = laneNumber("web", url ? *url : e.subject);
        const std::string* result = word(e, "result");
        if (!result) {
            if (truth(e, "cached").value_or(false)) {
                point(n, t, "cached", line);
            } else {
                begin(n, e.subject, Mark{t, kOpenEnded, "download", line});
            }
            return;
        }
        auto& open = open_[n];
        auto it = open.find(e.subject);
        if (it == open.end()) {
            point(n, t, *result == "failed" ? "failed" : "change", line);
            return;
        }
        Mark& m = lanes_[n].spans[it->second];
        // Set directly, without std::min: a download span is open-ended until its result arrives.
        m.end = t;
        m.line += "\n" + line;
        if (*result == "failed") m.style = "failed";
        open.erase(it);
        return;
    }
    if (e.kind == "anim") {
        const std::size_t n = laneNumber(e.kind, e.subject);
        for (const auto& f : e.fields) {
            const auto* on = std::get_if<bool>(&f.value);
            // The first named bool other than "enabled" decides the event, and the fields after it
            // are ignored. Its name is the key, so different flags of one subject can be on at the
            // same time in one lane.
            if (!on || f.style != runtime::TraceField::Style::Named || f.name == "enabled") continue;
            if (*on) {
                finish(n, f.name, t, {});
                begin(n, f.name, Mark{t, kOpenEnded, "shown", line});
            } else if (!finish(n, f.name, t, line)) {
                point(n, t, "hidden", line);
            }
            return;
        }
        point(n, t, "change", line);
        return;
    }
    if (e.kind == "log") {
        point(laneNumber(e.kind, e.subject), t, e.subject == "error" ? "error" : "info", line);
        return;
    }
    const bool input = e.kind == "tap" || e.kind == "click" || e.kind == "input";
    // An event without a subject goes to a lane named after its kind.
    point(laneNumber(e.kind, e.subject.empty() ? e.kind : e.subject), t, input ? "input" : "change", line);
}

void TimelineModel::order() {
    for (auto& l : lanes_)
        if (l.made > 1) l.label = l.subject + " x " + std::to_string(l.made);
    // Kinds come in order of first appearance, and the stable sort keeps first-seen order within a
    // kind: audio A, web U, audio B becomes audio A, audio B, web U.
    std::stable_sort(lanes_.begin(), lanes_.end(), [this](const Lane& a, const Lane& b) {
        auto rank = [this](const std::string& kind) {
            return std::find(kindOrder_.begin(), kindOrder_.end(), kind) - kindOrder_.begin();
        };
        return rank(a.kind) < rank(b.kind);
    });
    // Both maps hold lane numbers from before the sort, which would now point at the wrong lanes.
    laneIndex_.clear();
    open_.clear();
}

}  // namespace tarvena
