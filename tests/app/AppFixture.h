#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/AppHost.h"
#include "platform/core/TargetStatus.h"
#include "platform/core/World.h"

namespace tarvena::testing {

// The app as shipped (scene files, assets), launched into a fresh data folder, with its
// trace kept for assertions. No server: these tests need none.
class AppFixture : public ::testing::Test {
protected:
    std::filesystem::path data;
    std::unique_ptr<AppHost> host;
    std::vector<runtime::TraceEvent> events;
    double frameLength = 1.0 / 60.0;
    // The clock's frame rate, when a test runs at another than 60 (frames then last 1 / rate).
    std::optional<int> frameRate;
    // The build that carries the moon and cathedral content in the scene (no downloads).
    bool offline = false;

    void SetUp() override;
    void TearDown() override;

    AppOptions options() const;
    void launch(std::optional<std::string> scene = std::string("01_PrincipalRA"), AppOptions o = {});
    runtime::World& world() { return host->world(); }
    void run(double seconds);
    void runUntil(double time);
    void report(const std::string& target, runtime::TargetStatus status);

    // Events matching kind, subject and (a part of) detail, from `since` on.
    std::size_t count(const std::string& kind, const std::string& subject, const std::string& detail = {},
                      double since = 0) const;
    bool saw(const std::string& kind, const std::string& subject, const std::string& detail = {},
             double since = 0) const {
        return count(kind, subject, detail, since) > 0;
    }
    double now() { return world().time().realtimeSinceStartup(); }
    template <class T>
    T* component(const std::string& object) {
        auto* o = world().findIncludingInactive(object);
        return o ? o->getComponent<T>() : nullptr;
    }
};

}  // namespace tarvena::testing
