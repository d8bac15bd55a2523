/*
 * Gathers the typed texts into fields and posts them as a form. EnviaMensaje starts Envia, which
 * sends the request, starts Enviado for the confirmation and scene change, then polls the request
 * each frame until it is done or time runs out.
 */
#include "contact/Contacto.h"

#include "platform/core/World.h"
#include "platform/web/WorldWeb.h"

namespace tarvena {

void Contacto::Awake() {
    // The page name is appended directly, so the base must end in a slash.
    URL = world().runSetting("catalogueBaseUrl", URL);
}

void Contacto::take(const runtime::Ref<runtime::InputField>& from, std::string& into) {
    // An unset input leaves the earlier text in place.
    if (auto* campo = from.get()) into = campo->text();
}

void Contacto::RellenaNombre() {
    take(textoNombre, nombre);
}
void Contacto::RellenaMail() {
    take(textoMail, mail);
}
void Contacto::RellenaMensaje() {
    take(textoMensaje, mensaje);
}

void Contacto::EnviaMensaje() {
    startTask(Envia(nombre, mail, mensaje));
}

// Parameters are taken by value because a coroutine would keep only a reference, not the text
// behind it.
runtime::Task Contacto::Envia(std::string nombreEnviado, std::string mailEnviado,
                              std::string mensajeEnviado) {
    const double time = world().time().realtimeSinceStartup();
    web = runtime::web(world()).postForm(URL + "Contact.php5", {{"nombre", std::move(nombreEnviado)},
                                                                {"mail", std::move(mailEnviado)},
                                                                {"mensaje", std::move(mensajeEnviado)}});
    startTask(Enviado());
    // This task's own request: a second press replaces `web`, not what this one watches.
    const runtime::WebRequestPtr peticion = web;
    while (true) {
        if (peticion->isDone()) {
            // The reply body is not read; only a failure is worth a line, and it names no field.
            if (!peticion->error().empty()) world().log().error("Error en la web: " + peticion->error());
            co_return;
        }
        // Real time, so the time scale has no effect: a request begun at 100.0 is given up on the
        // first frame at or after 107.0. Completion is tested first, so a reply ready on that
        // frame still counts.
        if (world().time().realtimeSinceStartup() - time >= kTiempoMaximo) {
            world().log().info("Se ha agotado el tiempo de conexion");
            co_return;
        }
        co_await runtime::nextFrame();
    }
}

runtime::Task Contacto::Enviado() {
    if (auto* a = anim.get()) a->setBool("Abierto", true);
    co_await runtime::seconds(kEsperaEscena);
    world().loadScene(kEscenaPrincipal);
}

}  // namespace tarvena
