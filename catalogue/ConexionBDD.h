/*
 * Declares the search screen's state and the entry points it publishes by name. ActualizarNombre
 * copies the input field into busqueda, Buscar clears the old rows and starts a task on that text,
 * and the task fills listaSellos and the panel. The request and the stamp list are state of the
 * running search and stay out of describe.
 */
#pragma once
#include <string>
#include <vector>

#include "catalogue/SearchResults.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Ui.h"
#include "platform/web/WebRequest.h"

namespace tarvena {

// The catalogue search screen's client: posts the search text, reads the reply's records and
// makes one result row for each under the results panel.
class ConexionBDD : public runtime::Behaviour {
public:
    using Sello = tarvena::Sello;
    static constexpr const char* kDefaultURL = "https://catalogo.tarvena.example/PHPSellos/";
    // Real seconds a search waits for its reply.
    static constexpr double kTiempoMaximo = 7.0;

    std::string URL = kDefaultURL;
    runtime::WebRequestPtr web;
    // The field's text as of the last ActualizarNombre; Buscar sends this and does not read the
    // field itself.
    std::string busqueda;
    runtime::Ref<runtime::InputField> textoBusqueda;
    // Owns the reply bodies, so a Sello copied out of it must not be read after the next clear().
    SearchResults listaSellos;
    runtime::Ref<runtime::Transform> tfPanelCargarDatos;
    runtime::Ref<runtime::Text> txtCargando;
    runtime::Ref<runtime::SceneObject> plantillaFila;

    void Awake() override;
    void Start() override;

    void Buscar();
    void ActualizarNombre();
    runtime::Task Buscador(std::string texto);
    void ObtenerRegistros(const runtime::WebRequestPtr& peticion);
    void VerRegistros();
    void BorrarResultadosAnteriores();

    template <class V>
    void describe(V& v) {
        v.field("URL", URL);
        v.field("busqueda", busqueda);
        v.field("textoBusqueda", textoBusqueda);
        v.field("tfPanelCargarDatos", tfPanelCargarDatos);
        v.field("txtCargando", txtCargando);
        v.field("plantillaFila", plantillaFila);
        v.method("Buscar", &ConexionBDD::Buscar);
        v.method("ActualizarNombre", &ConexionBDD::ActualizarNombre);
        v.method("VerRegistros", &ConexionBDD::VerRegistros);
        v.method("BorrarResultadosAnteriores", &ConexionBDD::BorrarResultadosAnteriores);
    }

private:
    void setCargando(const std::string& text);
};

}  // namespace tarvena
