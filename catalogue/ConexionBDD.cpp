/*
 * Runs a catalogue search from the posted text to the rows on screen. A search is a task that
 * posts the text, polls once a frame and sorts the reply by its status field; statuses 1 to 3 go
 * on to the stamp list and then to one cloned row per stamp. Buscar empties list and rows together
 * before a new search, which matters because VerRegistros makes rows for the whole list and not
 * just for the latest reply.
 */
#include "catalogue/ConexionBDD.h"

#include <fmt/format.h>

#include <algorithm>

#include "catalogue/RellenarResultados.h"
#include "catalogue/SearchReply.h"
#include "platform/core/World.h"
#include "platform/web/WorldWeb.h"

namespace tarvena {

void ConexionBDD::Awake() {
    URL = world().runSetting("catalogueBaseUrl", URL);
}

void ConexionBDD::Start() {
    startTask(Buscador("2019"));
}

void ConexionBDD::Buscar() {
    BorrarResultadosAnteriores();
    // Only the latest search may fill the panel: an earlier one still waiting (the start-up search,
    // a second press) ends here, and its transfer is cancelled.
    stopAllTasks();
    if (web) web->abort();
    web.reset();
    startTask(Buscador(busqueda));
}

void ConexionBDD::ActualizarNombre() {
    if (auto* campo = textoBusqueda.get()) busqueda = campo->text();
}

// The text is taken by value so that the task owns it, whatever happens to busqueda while the
// reply is awaited.
runtime::Task ConexionBDD::Buscador(std::string texto) {
    const double time = world().time().realtimeSinceStartup();
    web = runtime::web(world()).postForm(URL + "BuscarSellos_02.php5", {{"Nombre", std::move(texto)}});
    while (true) {
        // Completion is tested before the time limit, so a reply that is there on the very frame
        // the 7 seconds run out is still used.
        if (web->isDone()) {
            if (!web->error().empty()) {
                world().log().error("Error en la web: " + web->error());
                co_return;
            }
            // The status is a view into the reply's text, so the request must stay alive while it
            // is compared. A status other than 0 to 5 ends the search without a message.
            const std::string_view estado = SearchReply::status(web->text());
            if (estado == "0") {
                world().log().info("Error en base de datos - PHP");
            } else if (estado == "1" || estado == "2" || estado == "3") {
                world().log().info(estado == "1"   ? "Nombre de sello encontrado"
                                   : estado == "2" ? "Tema de sello encontrado"
                                                   : "Año de sello encontrado");
                ObtenerRegistros(web);
            } else if (estado == "4") {
                world().log().info("Sellos no encontrados!");
                setCargando("No hay sellos con estos parámetros");
            } else if (estado == "5") {
                world().log().info("Debe llenar un campo de búsqueda");
                setCargando("Debe llenar un campo de búsqueda");
            }
            co_return;
        }
        // Real time, so that a time scale of 0 does not hold the give-up back.
        if (world().time().realtimeSinceStartup() - time >= kTiempoMaximo) {
            world().log().info("Se ha agotado el tiempo de conexion");
            co_return;
        }
        co_await runtime::nextFrame();
    }
}

void ConexionBDD::ObtenerRegistros(const runtime::WebRequestPtr& peticion) {
    setCargando("");
    // The list gets its own copy of the text, because its stamps are views and the request is
    // dropped by the next search.
    const SearchResults::Added respuesta = listaSellos.add(std::string(peticion->text()));
    // With the default limit, a reply of 10003 complete records shows 10000 and leaves out 3.
    if (respuesta.leftOut > 0)
        world().log().error(fmt::format("La respuesta trae demasiados sellos: se muestran {} y se omiten {}",
                                        respuesta.shown, respuesta.leftOut));
    VerRegistros();
}

void ConexionBDD::VerRegistros() {
    runtime::SceneObject* plantilla = plantillaFila.get();
    if (!plantilla) {
        if (!listaSellos.empty()) world().log().error("ConexionBDD: falta la plantilla de fila");
        return;
    }
    for (const Sello& sello : listaSellos) {
        runtime::SceneObject* fila = world().instantiate(*plantilla);
        if (!fila) return;
        if (auto* r = fila->getComponent<RellenarResultados>()) {
            // Each text is copied into the row, which therefore stays usable after the list and
            // its bodies are cleared.
            r->RellenarNombre(std::string(sello.nombre));
            r->RellenarTema(std::string(sello.tema));
            r->RellenarYear(std::string(sello.year));
            r->startTask(r->RellenarImagen(std::string(sello.link)));
            r->RellenarDescripcion(std::string(sello.descripcion));
            r->RellenarTarifa(std::string(sello.tarifa));
        }
        fila->transform().setParent(tfPanelCargarDatos.get(), true);
        fila->transform().setLocalScale({1.f, 1.f, 1.f});
    }
}

void ConexionBDD::BorrarResultadosAnteriores() {
    listaSellos.clear();
    std::vector<runtime::SceneObject*> filas = world().findWithTag("BotonBuscador");
    // A row moved under the panel can be listed twice (as a former root and as a child); each
    // row is destroyed and counted once.
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    for (runtime::SceneObject* fila : filas) {
        world().destroy(fila);
        world().log().info("He destruido uno.");
    }
}

void ConexionBDD::setCargando(const std::string& text) {
    if (auto* t = txtCargando.get()) t->setText(text);
}

}  // namespace tarvena
