/*
 * Checks that runtime::settings throws std::logic_error until a store is provided to the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/World.h"
#include "platform/settings/WorldSettings.h"
#include "tests/support/TemporaryFolder.h"

TEST(WorldSettings, AreTheStoreTheHostGaveAndNeverOneTheWorldMakes) {
    runtime::World world;
    EXPECT_THROW(runtime::settings(world), std::logic_error);
    TemporaryFolder folder;
    auto store = std::make_shared<runtime::SettingsStore>(folder.path() / "settings.json");
    world.provide(store);
    // Addresses are compared, so a copy of the store would fail.
    EXPECT_EQ(&runtime::settings(world), store.get());
}
