/*
 * Drives the search and contact screens over real HTTP and compares three things: the bytes that
 * crossed the wire, what the screen shows, and what the database holds afterwards. The fixture
 * seeds a catalogue file, starts the server on it, puts the relay in front of the server and
 * points the app at the relay. Tests then load a scene, act through its widgets and call
 * runUntil() until a log line or a finished request shows that the answer has arrived. Only then
 * do they read the relay's posts and query the database file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "catalogue/ConexionBDD.h"
#include "contact/Contacto.h"
#include "platform/core/Animator.h"
#include "platform/core/Sprite.h"
#include "platform/web/CurlTransport.h"
#include "server/CatalogueDatabase.h"
#include "server/ReferenceServer.h"
#include "server/SampleCatalogue.h"
#include "tests/catalogue/AppWorld.h"
#include "tests/catalogue/RecordingRelay.h"
#include "tests/server/SqliteRows.h"
#include "tests/support/ResultOf.h"

namespace tarvena {
namespace {

// Stamp names that only a text taken literally can find.
const CatalogueStamp kOddStamp{
    "Sello \"Comillas\" O'Brien 100% -- fin", "Pruebas", "1999", "nada.png", "Nombre con signos", "B"};

// The app against the real reference server on loopback, through a relay that keeps every
// request exactly as it went over the wire.
class WireFormat : public ::testing::Test {
protected:
    // The order matters: the catalogue must hold its rows before the server starts on it, the
    // relay needs the port of a started server, and the app's setting needs the relay's address.
    // Tests load their scenes after this, so the first request already goes through the relay.
    void SetUp() override {
        {
            // The inner block destroys this database object before the server starts, so the two
            // are not using the same file at once.
            CatalogueDatabase seeded(catalogue(), "http://127.0.0.1:1/");
            ASSERT_TRUE(seeded.addStamp(kOddStamp));
        }
        ASSERT_TRUE(succeeded(server.start()));
        relay = std::make_unique<testing::RecordingRelay>(server.port());
        app.world.setRunSetting("catalogueBaseUrl", relay->baseUrl() + "PHPSellos/");
    }

    std::filesystem::path catalogue() const { return app.folder.path() / "catalogue.sqlite"; }

    // Frames paced by the wall clock, as the program paces them while a request is in flight.
    template <class Done>
    bool runUntil(Done done, double seconds = 10) {
        using Clock = std::chrono::steady_clock;
        // A steady clock is used because a change of the system time must not stretch or cut the
        // wait.
        const auto start = Clock::now();
        auto last = start;
        while (!done()) {
            // Giving up with false turns a lost reply into a failed assertion at the caller
            // instead of a test that hangs.
            if (Clock::now() - start > std::chrono::duration<double>(seconds)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Clock::now();
            // The step is the real time since the previous frame, sleep included, so simulated
            // time keeps pace with the network.
            app.world.frame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        return true;
    }
    std::size_t rowCount() { return app.object("Contenido").transform().childCount(); }

    // Member order counts here. The server's options call catalogue(), which reads app.folder, so
    // app must be built first. The relay is declared last and therefore goes away before the
    // server it forwards to.
    testing::AppWorld app{std::make_unique<runtime::CurlTransport>()};
    ReferenceServer server{ServerOptions{.catalogue = catalogue()}};
    std::unique_ptr<testing::RecordingRelay> relay;
};

TEST_F(WireFormat, TheStartUpSearchShowsTheSampleStampsOf2019WithTheirPictures) {
    app.loadSceneFile("Buscador.scene.json");
    ASSERT_TRUE(runUntil([&] { return app.logged("Año de sello encontrado"); }));
    // Without this check an empty panel would pass the next wait at once, since pictured() is true
    // when there are no rows.
    ASSERT_GT(rowCount(), 0u);
    auto pictured = [&] {
        for (auto* row : app.object("Contenido").transform().children()) {
            auto sprite = row->object().child(0)->getComponent<runtime::Image>()->sprite();
            // Rows appear before their pictures do, so a row without a sprite or texture means
            // keep waiting.
            if (!sprite || !sprite->texture) return false;
        }
        return true;
    };
    ASSERT_TRUE(runUntil(pictured));
    // The whole log is compared, so an extra message, such as one about a failed picture, fails
    // the test too.
    EXPECT_EQ(app.log(), std::vector<std::string>{"Año de sello encontrado"});
    auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/PHPSellos/BuscarSellos_02.php5");
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(posts[0].body, "Nombre=2019");
}

// One search: name becomes the test's suffix, text is typed as it stands, and matches decides
// which log line is awaited.
struct OddText {
    const char* name;
    std::string text;
    std::string body;     // as it must cross the wire
    std::size_t matches;  // stamps found by name
};

class SearchText : public WireFormat, public ::testing::WithParamInterface<OddText> {};

// Quotes, "%", "--" and ";" are data: they reach the server exactly and cannot change its query.
TEST_P(SearchText, ReachesTheServerExactly) {
    app.loadSceneFile("Buscador.scene.json");
    // The start-up search has to finish before typing, so that it is posts[0] and the typed search
    // is posts[1].
    ASSERT_TRUE(runUntil([&] { return app.logged("Año de sello encontrado"); }));
    app.component<runtime::InputField>("InputBusqueda").type(GetParam().text);
    app.component<runtime::Button>("BotonBuscar").click();
    const std::string expected =
        GetParam().matches > 0 ? "Nombre de sello encontrado" : "Sellos no encontrados!";
    ASSERT_TRUE(runUntil([&] { return app.logged(expected); }));
    app.frames(2);
    EXPECT_EQ(rowCount(), GetParam().matches);
    // A single match must be the odd stamp itself, not just some row.
    if (GetParam().matches == 1) {
        EXPECT_EQ(app.component<ConexionBDD>("ConexionBDD").listaSellos.at(0).nombre, kOddStamp.nombre);
    }
    auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].body, GetParam().body);
    // The expected count is the samples plus the one stamp added in SetUp. A text that ran as SQL
    // and dropped or emptied the table would show here.
    EXPECT_EQ(testing::sqliteRows(catalogue(), "SELECT count(*) FROM stamps"),
              (std::vector<testing::Row>{{std::to_string(SampleCatalogue::stamps().size() + 1)}}));
}

// "%" is the telling case: as an SQL wildcard it would match all the stamps, but taken literally
// it matches just the one with "100%" in its name. It travels as %25, while "--" needs no encoding
// and crosses unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, SearchText,
    ::testing::Values(OddText{"WholeName", kOddStamp.nombre,
                              "Nombre=Sello%20%22Comillas%22%20O%27Brien%20100%25%20--%20fin", 1},
                      OddText{"PercentIsLiteral", "%", "Nombre=%25", 1},
                      OddText{"DashesAreLiteral", "--", "Nombre=--", 1},
                      OddText{"QuoteTrick", "x' OR '1'='1", "Nombre=x%27%20OR%20%271%27%3D%271", 0},
                      OddText{"Separator", "a;b", "Nombre=a%3Bb", 0},
                      OddText{"DropTable", "'; DROP TABLE stamps; --",
                              "Nombre=%27%3B%20DROP%20TABLE%20stamps%3B%20--", 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WireFormat, AContactMessageIsPostedInOrderAndStoredExactly) {
    app.loadSceneFile("Contacto.scene.json");
    app.frames(1);
    const std::string nombre = "Ana O'Brien \"la\" 100%";
    const std::string mail = "ana+test@correo.example";
    const std::string mensaje = "Línea 1;\nLínea 2 -- & = ?";
    app.component<runtime::InputField>("InputNombre").type(nombre);
    app.component<runtime::InputField>("InputMail").type(mail);
    app.component<runtime::InputField>("InputMensaje").type(mensaje);
    app.component<runtime::Button>("BotonEnviar").click();
    auto& contacto = app.component<Contacto>("Contacto");
    // The request pointer is tested first because it may still be null while the button press is
    // being handled.
    ASSERT_TRUE(runUntil([&] { return contacto.web && contacto.web->isDone(); }));
    app.frames(1);
    auto posts = relay->posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/PHPSellos/Contact.php5");
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    // The fields must come in this order. The plus sign has to travel as %2B, since a bare one in
    // a form body decodes to a space. The accented letter is two UTF-8 bytes, hence %C3%AD, and
    // the line break becomes %0A.
    EXPECT_EQ(posts[0].body,
              "nombre=Ana%20O%27Brien%20%22la%22%20100%25&mail=ana%2Btest%40correo.example"
              "&mensaje=L%C3%ADnea%201%3B%0AL%C3%ADnea%202%20--%20%26%20%3D%20%3F");
    // The stored row equals the typed text, so the server's decoding undoes the app's encoding,
    // quotes and line break included.
    EXPECT_EQ(testing::sqliteRows(catalogue(), "SELECT nombre, mail, mensaje FROM contact_messages"),
              (std::vector<testing::Row>{{nombre, mail, mensaje}}));
    EXPECT_TRUE(app.log().empty());
}

}  // namespace
}  // namespace tarvena
