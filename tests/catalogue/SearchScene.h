/*
 * Runs the search screen against an in-memory server whose replies are plain fields that a test
 * sets. One handler answers the search POST and the picture GETs, reading those fields as each
 * request arrives, so they can be changed between searches. A test goes through search() as a user
 * would, then compares the rows, the status text or the requests received.
 */
#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/ConexionBDD.h"
#include "catalogue/RellenarResultados.h"
#include "platform/core/Ui.h"
#include "platform/image/PngEncoder.h"
#include "tests/catalogue/AppWorld.h"
#include "tests/image/TestPictures.h"

namespace tarvena::testing {

inline const std::string kSearchUrl = std::string(AppWorld::kBase) + "BuscarSellos_02.php5";

// The search screen loaded from its scene file, answered from memory: the search by `reply`
// (or `replyFor` by posted body), pictures by `pictures` (address to bytes) or else a small PNG.
class SearchScene {
public:
    // The members below are initialised before this body runs, and the handler is set before the
    // scene loads, so a request sent during loading already finds its answer. The handler keeps
    // `this`: the object must stay at one address while requests can come.
    SearchScene() {
        app.memory->setHandler([this](const runtime::Transport::Request& r) {
            if (r.method == "POST" && r.url == kSearchUrl) {
                // The whole posted body must match a key exactly, otherwise `reply` is used;
                // `replyStatus` applies to both.
                auto it = replyFor.find(r.body);
                return runtime::MemoryTransport::ok(it != replyFor.end() ? it->second : reply, replyStatus,
                                                    replyStatus == 200 ? "OK" : "Internal Server Error");
            }
            // A POST to another address ends here too.
            if (r.method != "GET") return runtime::MemoryTransport::ok("", 404, "Not Found");
            // Looked up before `pictures`, so an address in both is answered 404.
            if (missingPictures.contains(r.url))
                return runtime::MemoryTransport::ok("<html>no such picture</html>", 404, "Not Found");
            auto picture = pictures.find(r.url);
            runtime::Transport::Result ok;
            ok.status = 200;
            ok.reason = "OK";
            ok.body = picture != pictures.end() ? picture->second : defaultPicture;
            return ok;
        });
        app.loadSceneFile("Buscador.scene.json");
    }

    ConexionBDD& client() { return app.component<ConexionBDD>("ConexionBDD"); }
    runtime::Transform& content() { return app.object("Contenido").transform(); }
    std::string status() { return app.component<runtime::Text>("TextoCargando").text(); }

    // The rows under the results panel, as (name line, year line).
    std::vector<std::pair<std::string, std::string>> rows() {
        // Each child of the panel must carry a RellenarResultados, since the pointer is followed
        // without a check.
        std::vector<std::pair<std::string, std::string>> out;
        for (auto* t : content().children()) {
            auto& row = *t->object().getComponent<RellenarResultados>();
            out.emplace_back(row.nombreSello->getComponent<runtime::Text>()->text(),
                             row.yearSello->getComponent<runtime::Text>()->text());
        }
        return out;
    }
    RellenarResultados& row(std::size_t i) {
        return *content().child(i)->object().getComponent<RellenarResultados>();
    }

    // Types into the search field and presses the search button, as a user does.
    void search(const std::string& text) {
        app.component<runtime::InputField>("InputBusqueda").type(text);
        app.component<runtime::Button>("BotonBuscar").click();
    }

    std::vector<runtime::Transport::Request> searchesSent() {
        std::vector<runtime::Transport::Request> out;
        for (auto& r : app.memory->received())
            if (r.method == "POST") out.push_back(r);
        return out;
    }

    static std::vector<std::uint8_t> png(int w, int h) {
        return runtime::PngEncoder::encode(runtime::test::gradientPicture(w, h));
    }

    AppWorld app;
    // A first field with no stamp texts after it.
    std::string reply = "4;";
    long replyStatus = 200;
    std::map<std::string, std::string> replyFor;
    std::map<std::string, std::vector<std::uint8_t>> pictures;
    std::set<std::string> missingPictures;  // answered 404
    std::vector<std::uint8_t> defaultPicture = png(8, 8);
};

}  // namespace tarvena::testing
