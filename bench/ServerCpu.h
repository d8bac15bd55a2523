#pragma once
// CPU time of the servers under load, apart from the load clients': the threads of the servers that
// run in this process (by their name), and other processes with the children they have now and
// have had (nginx's workers, PostgreSQL's backends), read from /proc.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct ProcStat {
    std::string name;
    long parent = 0;
    double seconds = 0;       // user and system
    double childSeconds = 0;  // of children that have ended and were waited for
};

// One /proc/.../stat; false when it is gone.
inline bool readProcStat(const std::string& file, ProcStat& stat) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return false;
    stat.name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value && values.size() < 15;) values.push_back(value);
    if (values.size() < 15) return false;
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    // From the state (field 3): ppid is field 4, utime to cstime fields 14 to 17.
    stat.parent = std::atol(values[1].c_str());
    stat.seconds = (std::atof(values[11].c_str()) + std::atof(values[12].c_str())) / tick;
    stat.childSeconds = (std::atof(values[13].c_str()) + std::atof(values[14].c_str())) / tick;
    return true;
}

inline std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

// The CPU seconds of this process's threads called `name`.
inline double threadCpuSeconds(const std::string& name) {
    double seconds = 0;
    for (const auto& task : entriesOf("/proc/self/task")) {
        ProcStat stat;
        if (readProcStat("/proc/self/task/" + task + "/stat", stat) && stat.name == name)
            seconds += stat.seconds;
    }
    return seconds;
}

// The CPU seconds of process `root` and of its children, those running and those it has waited for.
inline double processTreeCpuSeconds(long root) {
    if (root <= 0) return 0;
    double seconds = 0;
    ProcStat stat;
    if (readProcStat("/proc/" + std::to_string(root) + "/stat", stat))
        seconds += stat.seconds + stat.childSeconds;
    for (const auto& process : entriesOf("/proc")) {
        if (readProcStat("/proc/" + process + "/stat", stat) && stat.parent == root) seconds += stat.seconds;
    }
    return seconds;
}

}  // namespace bench
