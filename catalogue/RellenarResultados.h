/*
 * Declares a result row that keeps its record's texts and later fills the shared detail panel from
 * them. The search screen calls the Rellenar methods on a fresh row and starts RellenarImagen as a
 * task, so the texts do not wait for the picture. A press goes to MostrarPanelSello, which finds
 * the panel's parts by name and starts DescargarImagen; that task sets picture and texts and opens
 * the panel once the picture work is over, even when it failed.
 */
#pragma once
#include <memory>
#include <string>

#include "catalogue/PictureSprite.h"
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/JobQueue.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Ui.h"

namespace runtime {
struct Sprite;
}

namespace tarvena {

// One result row of a catalogue search: its texts, tariff badge and picture, and the detail
// panel it opens when pressed.
class RellenarResultados : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> nombreSello;
    runtime::Ref<runtime::SceneObject> tarifaSello;
    runtime::Ref<runtime::SceneObject> yearSello;
    std::string nombreS;
    std::string temaS;
    std::string yearS;
    std::string enlaceS;
    std::string descripcionS;
    std::string tarifaS;
    // A known tariff code whose badge is unset puts a null sprite on the image, while an unknown
    // code leaves the image alone.
    std::shared_ptr<const runtime::Sprite> tarifaA;
    std::shared_ptr<const runtime::Sprite> tarifaA2;
    std::shared_ptr<const runtime::Sprite> tarifaB;
    std::shared_ptr<const runtime::Sprite> tarifaC;
    // Looked up again at each press. The animator keeps its former value when the panel object is
    // not found, whereas the text and image references below become null.
    runtime::Ref<runtime::Animator> anim;
    runtime::Ref<runtime::Text> textoNombrePanel;
    runtime::Ref<runtime::Text> textoDescripcionPanel;
    runtime::Ref<runtime::Text> textoTemaPanel;
    runtime::Ref<runtime::Image> imagenSello;

    void RellenarNombre(std::string nombre);
    void RellenarTema(std::string tema);
    void RellenarYear(std::string year);
    // Also stores the address in enlaceS, from which MostrarPanelSello downloads the picture
    // again.
    runtime::Task RellenarImagen(std::string link);
    void RellenarDescripcion(std::string descripcion);
    void RellenarTarifa(std::string tarifa);
    void LlamanRellenarImagen(std::string enlace);
    void MostrarPanelSello();
    runtime::Task DescargarImagen(std::string enlace);

    template <class V>
    void describe(V& v) {
        v.field("nombreSello", nombreSello);
        v.field("tarifaSello", tarifaSello);
        v.field("yearSello", yearSello);
        v.field("nombreS", nombreS);
        v.field("temaS", temaS);
        v.field("yearS", yearS);
        v.field("enlaceS", enlaceS);
        v.field("descripcionS", descripcionS);
        v.field("tarifaS", tarifaS);
        v.field("tarifaA", tarifaA);
        v.field("tarifaA2", tarifaA2);
        v.field("tarifaB", tarifaB);
        v.field("tarifaC", tarifaC);
        v.field("anim", anim);
        v.field("textoNombrePanel", textoNombrePanel);
        v.field("textoDescripcionPanel", textoDescripcionPanel);
        v.field("textoTemaPanel", textoTemaPanel);
        v.field("imagenSello", imagenSello);
        v.method("MostrarPanelSello", &RellenarResultados::MostrarPanelSello);
        v.method("LlamanRellenarImagen", &RellenarResultados::LlamanRellenarImagen);
    }

private:
    static void setText(const runtime::Ref<runtime::SceneObject>& line, const std::string& text);
    // Takes the bytes out of a successful download, so the caller can drop the request while the
    // job runs.
    std::shared_ptr<runtime::Job<PictureSprite::Result>> decodeInBackground(runtime::WebRequest& descarga);
};

}  // namespace tarvena
