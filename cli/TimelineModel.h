#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Trace.h"

namespace tarvena {

// A run's trace laid out in time: scenes as bands, and lanes of spans (what plays, what is shown,
// what downloads) and points (taps, clicks, typed text, log lines, every other change), one lane
// per subject, lanes grouped by kind. Built from the trace events alone, as the text and JSON
// lines are; the page only draws it.
class TimelineModel {
public:
    struct Mark {
        double start = 0;
        double end = 0;     // equal to start for a point
        std::string style;  // what it is drawn as: "play", "shown", "download", "failed", "error", ...
        std::string line;   // the trace lines it stands for, shown on hover
    };
    struct Lane {
        std::string kind;
        std::string subject;
        std::string label;  // the subject, with "x N" when it was made N times
        std::vector<Mark> spans;
        std::vector<Mark> points;
        int made = 0;  // clones of this name created
    };
    struct Scene {
        std::string name;
        double start = 0;
        double end = 0;
    };

    // `until`: the run's length, where what is still playing or shown ends.
    TimelineModel(const std::vector<runtime::TraceEvent>& events, double until);

    double end() const { return end_; }
    const std::vector<Scene>& scenes() const { return scenes_; }
    // In the order their kind and then the lane first appeared.
    const std::vector<Lane>& lanes() const { return lanes_; }

private:
    double end_ = 0;
    std::vector<Scene> scenes_;
    std::vector<Lane> lanes_;
    std::map<std::pair<std::string, std::string>, std::size_t> laneIndex_;
    std::vector<std::string> kindOrder_;
    // Spans begun and not yet ended, by lane, then by what begins them (a clip, a parameter, a clone).
    std::map<std::size_t, std::multimap<std::string, std::size_t>> open_;

    Lane& lane(const std::string& kind, const std::string& subject);
    std::size_t laneNumber(const std::string& kind, const std::string& subject);
    void begin(std::size_t lane, const std::string& key, Mark mark);
    // Ends the oldest span open under `key` (every span of the lane when key is empty).
    bool finish(std::size_t lane, const std::string& key, double at, const std::string& line,
                bool all = false);
    void point(std::size_t lane, double at, std::string style, std::string line);
    void add(const runtime::TraceEvent& e);
    void closeAll(double at);
    void order();
};

}  // namespace tarvena
