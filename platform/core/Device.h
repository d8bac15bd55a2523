#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Gyroscope.h"
#include "platform/files/Result.h"

namespace runtime {

class Trace;

// What the phone itself answers: platform, permissions, screen, the browser.
class Device {
public:
    enum class Platform { Android, IPhone, Other };
    explicit Device(Trace& trace) : trace_(trace) {}

    Platform platform = Platform::Android;
    // The screen held upright; in a landscape orientation its sides swap (see screen()).
    int screenWidth = 1080;
    int screenHeight = 1920;
    struct ScreenSize {
        int width, height;
    };
    // The screen as the app sees it in the current orientation.
    ScreenSize screen() const;
    // The mark between a number's whole part and its fraction in the phone's region ("1.5" or
    // "1,5"), for numbers the app shows.
    char decimalMark = '.';

    Gyroscope& gyroscope() { return gyroscope_; }

    bool hasPermission(const std::string& name) const { return granted_.count(name) > 0; }
    // Asks the user; the answer (from the scenario) arrives later through answerPermission.
    void requestPermission(const std::string& name);
    void answerPermission(const std::string& name, bool granted);

    void setOrientation(const std::string& orientation);
    const std::string& orientation() const { return orientation_; }

    // Opens an address in the system browser. Only an address the host's check accepts is
    // opened, and none at all while the host gave no check; every call is traced, refused or
    // not. It really reaches the browser only when a launcher is set (--open-links), which gets
    // the address unchanged. Returns whether the address was accepted and, with a launcher,
    // handed to it.
    bool openUrl(const std::string& url);
    // Whether an address may be opened in the browser; a refusal says why.
    using AddressCheck = std::function<Result<void>(std::string_view)>;
    AddressCheck addressCheck;
    // Hands an accepted address to the browser, or says why it could not.
    using Launcher = std::function<Result<void>(const std::string&)>;
    Launcher launcher;

private:
    Trace& trace_;
    Gyroscope gyroscope_;
    std::set<std::string> granted_;
    std::string orientation_ = "portrait";
};

}  // namespace runtime
