#pragma once
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Ui.h"
#include "platform/web/WebRequest.h"

namespace tarvena {

// The contact screen: posts name, address and message to the catalogue server, shows the
// confirmation and goes back to the main AR scene. What the user typed is never logged or traced.
class Contacto : public runtime::Behaviour {
public:
    static constexpr const char* kDefaultURL = "https://catalogo.tarvena.example/PHPSellos/";
    static constexpr double kTiempoMaximo = 7.0;  // real seconds
    static constexpr double kEsperaEscena = 2.5;  // scaled seconds from the press to the scene change
    static constexpr int kEscenaPrincipal = 1;

    std::string URL = kDefaultURL;
    runtime::WebRequestPtr web;
    std::string nombre;
    std::string mail;
    std::string mensaje;
    runtime::Ref<runtime::InputField> textoNombre;
    runtime::Ref<runtime::InputField> textoMail;
    runtime::Ref<runtime::InputField> textoMensaje;
    runtime::Ref<runtime::Animator> anim;

    void Awake() override;

    void RellenaNombre();
    void RellenaMail();
    void RellenaMensaje();
    void EnviaMensaje();
    runtime::Task Envia(std::string nombreEnviado, std::string mailEnviado, std::string mensajeEnviado);
    runtime::Task Enviado();

    template <class V>
    void describe(V& v) {
        v.field("URL", URL);
        v.field("textoNombre", textoNombre);
        v.field("textoMail", textoMail);
        v.field("textoMensaje", textoMensaje);
        v.field("anim", anim);
        v.method("RellenaNombre", &Contacto::RellenaNombre);
        v.method("RellenaMail", &Contacto::RellenaMail);
        v.method("RellenaMensaje", &Contacto::RellenaMensaje);
        v.method("EnviaMensaje", &Contacto::EnviaMensaje);
    }

private:
    static void take(const runtime::Ref<runtime::InputField>& from, std::string& into);
};

}  // namespace tarvena
