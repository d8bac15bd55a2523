/*
 * Fetches both bundles over HTTP from a local server, then launches the world again and checks
 * that the same content appears without a request. Both passes share one server and one data
 * folder, which lets the second find what the first stored.
 */
#include "platform/web/CurlTransport.h"
#include "server/ReferenceServer.h"
#include "tests/ar/ContentWorld.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {
namespace {

// The shipped bundles over real HTTP from the reference server on loopback, then from the cache.
TEST_F(ContentWorld, BundlesComeFromARealServerOnLoopbackAndThenFromTheCache) {
    ServerOptions options;
    options.catalogue = data / "catalogue.sqlite";
    options.content = std::filesystem::path(TARVENA_BINARY_DIR) / "content";
    ReferenceServer server(options);
    ASSERT_TRUE(succeeded(server.start()));

    for (int runNumber = 0; runNumber < 2; ++runNumber) {
        launch(sceneDescription(), std::make_unique<runtime::CurlTransport>());
        // This world was given the curl transport, so there is no in-memory one for the pointer to
        // refer to.
        memory = nullptr;
        world().setRunSetting("contentBaseUrl", server.baseUrl());
        // The server's counter runs on across both passes, so each pass measures its own
        // difference.
        const std::size_t before = server.requestCount();
        report("Luna", runtime::TargetStatus::Tracked);
        report("Catedral", runtime::TargetStatus::Tracked);
        run(0.1);
        EXPECT_EQ(alive("ContenidoLuna(Clone)"), 1u) << "run " << runNumber;
        EXPECT_EQ(alive("ContenidoCatedral(Clone)"), 1u) << "run " << runNumber;
        EXPECT_TRUE(gm().accionLuna);
        EXPECT_TRUE(gm().accion);
        EXPECT_EQ(server.requestCount() - before, runNumber == 0 ? 2u : 0u) << "run " << runNumber;
    }
}

}  // namespace
}  // namespace tarvena::testing
