/*
 * Checks the contact form from the press of its button to the change to the main scene: what is
 * posted, what the user sees and what is only logged. ContactScreen loads the scene file over an
 * in-memory transport that answers with the current status; tests type into named fields, press
 * send and step simulated time. The confirmation and the scene change do not depend on the
 * server's answer, so a late or failed one must stay invisible.
 */
#include <gtest/gtest.h>

#include "contact/Contacto.h"
#include "platform/core/Animator.h"
#include "tests/catalogue/AppWorld.h"

namespace tarvena {
namespace {

const std::string kContactUrl = std::string(testing::AppWorld::kBase) + "Contact.php5";

// The contact screen loaded from its scene file; the server's answer is `status`.
class ContactScreen {
public:
    ContactScreen() {
        // The handler captures this and reads status when a request arrives, so a test may set
        // status after construction, but the ContactScreen must not be copied or moved.
        app.memory->setHandler([this](const runtime::Transport::Request&) {
            return runtime::MemoryTransport::ok("1", status, status == 200 ? "OK" : "Internal Server Error");
        });
        app.loadSceneFile("Contacto.scene.json");
        // Gives the loaded behaviours a frame to start in before a test types or presses.
        app.frames(1, 0.5);
    }

    void type(const std::string& field, const std::string& text) {
        app.component<runtime::InputField>(field).type(text);
    }
    void send() { app.component<runtime::Button>("BotonEnviar").click(); }
    bool confirmationShown() {
        return app.component<runtime::Animator>("PanelConfirmacion").getBool("Abierto");
    }
    std::vector<runtime::Transport::Request> posts() { return app.memory->received(); }

    testing::AppWorld app;
    long status = 200;
};

TEST(Contacto, ThreeEmptyFieldsArePostedThenTheMainSceneFollowsAfterTwoAndAHalfSeconds) {
    ContactScreen c;
    c.send();
    EXPECT_TRUE(c.confirmationShown());
    // No frame has run since the press: the confirmation opens and the request leaves within the
    // click itself.
    ASSERT_EQ(c.posts().size(), 1u);
    EXPECT_EQ(c.posts()[0].method, "POST");
    EXPECT_EQ(c.posts()[0].url, kContactUrl);
    EXPECT_EQ(c.posts()[0].body, "nombre=&mail=&mensaje=");
    EXPECT_EQ(c.posts()[0].contentType, "application/x-www-form-urlencoded");
    c.app.frames(24, 0.1);  // 2.4 s
    EXPECT_TRUE(c.app.scenesBuilt.empty());
    // Brings the total to 2.6 s, just past the 2.5 s wait, so the check does not hang on a frame
    // landing exactly on the limit.
    c.app.frames(2, 0.1);
    EXPECT_EQ(c.app.scenesBuilt, std::vector<int>{1});
    EXPECT_TRUE(c.app.log().empty());
}

TEST(Contacto, ASlowMessageGoesOnAfterTheScreenHasGone) {
    ContactScreen c;
    c.app.memory->holdAnswers(true);
    c.type("InputMensaje", "Hola");
    c.send();
    // 3 s in all: past the 2.5 s scene change, yet short of the 7 s after which the request is
    // given up.
    c.app.frames(30, 0.1);
    ASSERT_EQ(c.app.scenesBuilt, std::vector<int>{1});
    EXPECT_TRUE(c.app.memory->cancelled().empty()) << "the user was told it was sent";
    EXPECT_EQ(c.app.memory->release(), 1u);
    // The answer arrives when its screen has already been replaced; these frames let it be handled
    // without that screen.
    c.app.frames(2);
}

TEST(Contacto, TextsAreTakenAtThePress) {
    ContactScreen c;
    c.type("InputNombre", "Ana");
    c.type("InputMail", "ana@correo.test");
    c.type("InputMensaje", "Hola & adiós");
    c.send();
    // Typed before any further frame, so a body put together later than the press would carry
    // these texts.
    c.type("InputNombre", "Otra");
    c.type("InputMensaje", "Cambiado");
    c.app.frames(3);
    ASSERT_EQ(c.posts().size(), 1u);
    // Reserved characters are escaped byte by byte: the space becomes %20, and ó its two UTF-8
    // bytes, %C3%B3. A bare & would end the mensaje field after "Hola ".
    EXPECT_EQ(c.posts()[0].body, "nombre=Ana&mail=ana%40correo.test&mensaje=Hola%20%26%20adi%C3%B3s");
}

// A failure is only logged: the user sees exactly what a success shows.
TEST(Contacto, AServerErrorIsLoggedAndChangesNothingVisible) {
    // Plays the same steps with a given status and returns the trace without its log lines, next
    // to the log. Those lines are the one difference allowed, so the remaining traces can be
    // compared whole, order included.
    auto run = [](long status) {
        ContactScreen c;
        c.status = status;
        c.send();
        c.app.frames(30, 0.1);
        std::vector<std::string> visible;
        for (auto& line : c.app.trace)
            if (line.find(" log ") == std::string::npos) visible.push_back(line);
        return std::pair(visible, c.app.log());
    };
    auto [okTrace, okLog] = run(200);
    auto [failedTrace, failedLog] = run(500);
    EXPECT_EQ(failedTrace, okTrace);
    EXPECT_TRUE(okLog.empty());
    EXPECT_EQ(failedLog, std::vector<std::string>{"Error en la web: 500 Internal Server Error"});
}

TEST(Contacto, GivesUpAfterSevenRealSecondsWhileTheScreenStillExists) {
    ContactScreen c;
    c.app.memory->holdAnswers(true);
    c.app.world.time().setTimeScale(0);  // holds the scene change, not the give-up
    c.send();
    // 13 frames of 0.5 s make 6.5 s, one frame short of the limit.
    c.app.frames(13, 0.5);
    EXPECT_TRUE(c.app.log().empty());
    c.app.frames(1, 0.5);  // 7 s after the press
    EXPECT_EQ(c.app.log(), std::vector<std::string>{"Se ha agotado el tiempo de conexion"});
    c.app.memory->release();
    c.app.frames(2);
    // The released answer comes after the give-up and must not add a second message.
    EXPECT_EQ(c.app.log().size(), 1u);
    EXPECT_TRUE(c.app.scenesBuilt.empty());
}

TEST(Contacto, WhatTheUserTypedNeverReachesTheLogOrTheTrace) {
    ContactScreen c;
    // A failing answer makes the form write a log line, so the search below covers that text too.
    c.status = 500;
    c.type("InputNombre", "NombreSecreto");
    c.type("InputMail", "secreto@correo.test");
    c.type("InputMensaje", "MensajeSecreto");
    c.send();
    c.app.frames(40, 0.1);
    ASSERT_EQ(c.posts().size(), 1u);
    // Keeps the test from passing on a trace that recorded nothing. The line must end with the
    // address, so no body can follow it.
    bool sawRequest = false;
    for (auto& line : c.app.trace) {
        EXPECT_EQ(line.find("Secreto"), std::string::npos) << line;
        EXPECT_EQ(line.find("secreto"), std::string::npos) << line;
        sawRequest = sawRequest || line.ends_with("web POST " + kContactUrl);
    }
    EXPECT_TRUE(sawRequest);
}

TEST(Contacto, TheDefaultAddressIsTheSecureCatalogueServer) {
    // No scene file is loaded here, so URL keeps the default set in the code.
    runtime::World bare;
    auto* contacto = bare.createObject("Contacto")->addComponent<Contacto>();
    EXPECT_EQ(contacto->URL, "https://catalogo.tarvena.example/PHPSellos/");
}

}  // namespace
}  // namespace tarvena
