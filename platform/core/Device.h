#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <set>
#include <string>

namespace runtime {

class Trace;

// What the phone itself answers: platform, permissions, screen, the browser.
class Device {
public:
    enum class Platform { Android, IPhone, Other };
    explicit Device(Trace& trace) : trace_(trace) {}

    Platform platform = Platform::Android;
    int screenWidth = 1080;
    int screenHeight = 1920;
    // The gyroscope's unbiased rotation rate, rad/s per device axis.
    glm::vec3 gyroRate{0.f};
    bool gyroEnabled = false;

    bool hasPermission(const std::string& name) const { return granted_.count(name) > 0; }
    // Asks the user; the answer (from the scenario) arrives later through answerPermission.
    void requestPermission(const std::string& name);
    void answerPermission(const std::string& name, bool granted);

    void setOrientation(const std::string& orientation);
    const std::string& orientation() const { return orientation_; }

    // Only http and https; traced; really opened only when a launcher is set (--open-links).
    bool openUrl(const std::string& url);
    std::function<void(const std::string&)> launcher;

private:
    Trace& trace_;
    std::set<std::string> granted_;
    std::string orientation_ = "portrait";
};

}  // namespace runtime
