#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"
#include "tests/support/TemporaryFolder.h"

// A settings file in a folder of the test's own, and what the store's failures said.
class SettingsFixture : public ::testing::Test {
protected:
    runtime::SettingsStore open() {
        runtime::SettingsStore store(file);
        note(store.loaded());
        return store;
    }
    // Keeps what a failure says, as the app's log would.
    bool note(const runtime::Result<void>& result) {
        if (!result) errors.push_back(result.error().message);
        return static_cast<bool>(result);
    }

    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "settings.json";
    std::vector<std::string> errors;
};
