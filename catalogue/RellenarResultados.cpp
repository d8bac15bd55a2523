#include "catalogue/RellenarResultados.h"

#include "catalogue/PictureSprite.h"
#include "platform/core/World.h"
#include "platform/web/WorldWeb.h"

namespace tarvena {

namespace {

template <class T>
T* componentOfObject(std::string_view name, runtime::World& world) {
    runtime::SceneObject* found = world.find(name);
    return found ? found->getComponent<T>() : nullptr;
}

}  // namespace

void RellenarResultados::setText(const runtime::Ref<runtime::SceneObject>& line, const std::string& text) {
    if (auto* o = line.get())
        if (auto* t = o->getComponent<runtime::Text>()) t->setText(text);
}

void RellenarResultados::RellenarNombre(std::string nombre) {
    // The label is written before the move, which leaves nombre without its text.
    setText(nombreSello, nombre);
    nombreS = std::move(nombre);
}

void RellenarResultados::RellenarTema(std::string tema) {
    // The row has no line for the topic; it is kept for the detail panel.
    temaS = std::move(tema);
}

void RellenarResultados::RellenarYear(std::string year) {
    setText(yearSello, year);
    yearS = std::move(year);
}

void RellenarResultados::RellenarDescripcion(std::string descripcion) {
    descripcionS = std::move(descripcion);
}

void RellenarResultados::RellenarTarifa(std::string tarifa) {
    // Exact, case-sensitive codes; "Z" shares the "C" badge, anything else keeps the template's.
    std::shared_ptr<const runtime::Sprite> badge;
    bool known = true;
    if (tarifa == "A") {
        badge = tarifaA;
    } else if (tarifa == "A2") {
        badge = tarifaA2;
    } else if (tarifa == "B") {
        badge = tarifaB;
    } else if (tarifa == "C" || tarifa == "Z") {
        badge = tarifaC;
    } else {
        known = false;
    }
    // known is kept apart from badge because a recognised code may have a null sprite, which is
    // still set, while an unknown code must not touch the image.
    if (known)
        if (auto* o = tarifaSello.get())
            if (auto* image = o->getComponent<runtime::Image>()) image->setSprite(badge);
    tarifaS = std::move(tarifa);
}

void RellenarResultados::LlamanRellenarImagen(std::string enlace) {
    startTask(RellenarImagen(std::move(enlace)));
}

runtime::Task RellenarResultados::RellenarImagen(std::string link) {
    enlaceS = link;
    runtime::SceneObject* first = object().child(0);
    runtime::Ref<runtime::Image> destino = first ? first->getComponent<runtime::Image>() : nullptr;

    // The address is requested exactly as the record holds it: no base address in front.
    runtime::WebRequestPtr descarga = runtime::web(world()).get(link, PictureSprite::kMaxDownloadBytes);
    co_await runtime::untilDone(*descarga);
    // Decoded beside the main thread, so that a screen of rows decodes its pictures side by side.
    auto decodificacion = decodeInBackground(*descarga);
    descarga.reset();
    co_await runtime::untilDone(*decodificacion);
    auto sprite = PictureSprite::take(decodificacion->result(), link, world().log());
    if (auto* image = destino.get()) image->setSprite(std::move(sprite));
}

std::shared_ptr<runtime::Job<PictureSprite::Result>> RellenarResultados::decodeInBackground(
    runtime::WebRequest& descarga) {
    // A download that failed has nothing to decode: its own error is the reason shown, and it
    // is ready when a decode would be, so the row changes on the same frame either way.
    if (!descarga.error().empty())
        return world().jobs().run<PictureSprite::Result>(
            [error = descarga.error()] { return PictureSprite::Result(runtime::Error{error}); });
    return world().jobs().run<PictureSprite::Result>(
        [bytes = descarga.takeBytes(), url = descarga.url(), memory = world().pictureMemory()] {
            return PictureSprite::decode(bytes, url, *memory);
        });
}

void RellenarResultados::MostrarPanelSello() {
    // If the panel is not found, anim keeps its earlier value; the four lookups below become null
    // instead.
    if (runtime::SceneObject* panel = world().find("PanelSelloIndividual"))
        anim = panel->getComponent<runtime::Animator>();
    textoNombrePanel = componentOfObject<runtime::Text>("Texto Nombre", world());
    textoDescripcionPanel = componentOfObject<runtime::Text>("Texto Descripcion", world());
    textoTemaPanel = componentOfObject<runtime::Text>("Texto Tema", world());
    imagenSello = componentOfObject<runtime::Image>("Imagen Sello", world());
    startTask(DescargarImagen(enlaceS));
}

runtime::Task RellenarResultados::DescargarImagen(std::string enlace) {
    // The row's own picture is not reused: the panel downloads it again.
    runtime::WebRequestPtr descarga = runtime::web(world()).get(enlace, PictureSprite::kMaxDownloadBytes);
    co_await runtime::untilDone(*descarga);
    auto decodificacion = decodeInBackground(*descarga);
    descarga.reset();
    co_await runtime::untilDone(*decodificacion);
    auto sprite = PictureSprite::take(decodificacion->result(), enlace, world().log());
    if (auto* image = imagenSello.get()) image->setSprite(std::move(sprite));

    if (auto* t = textoNombrePanel.get()) t->setText(nombreS);
    if (auto* t = textoDescripcionPanel.get()) t->setText(descripcionS);
    if (auto* t = textoTemaPanel.get()) t->setText(temaS);
    if (auto* a = anim.get()) a->setBool("Abierto", true);
}

}  // namespace tarvena
