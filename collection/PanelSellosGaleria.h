#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "collection/MissingContent.h"
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ui.h"

namespace tarvena {

// The gallery of the app's nine stamps: a press on a stamp's button shows it in the
// single-stamp panel (picture, name, description, whether it has an AR experience), and the
// panel's video button opens the page of the stamp shown last.
class PanelSellosGaleria : public runtime::Behaviour {
public:
    static constexpr int kSellos = 9;
    // Stamps from this number on have an AR experience.
    static constexpr int kPrimerSelloConRA = 6;

    runtime::Ref<runtime::Animator> anim;
    runtime::Ref<runtime::Image> imagenSello;
    runtime::Ref<runtime::Text> textoNombre;
    runtime::Ref<runtime::Text> textoDescripcion;
    runtime::Ref<runtime::Text> textoRAInactiva;
    // Entry i is stamp i + 1 (scene fields sello01, tituloSello01, ...).
    std::array<std::shared_ptr<const runtime::Sprite>, kSellos> sello;
    std::array<std::string, kSellos> tituloSello;
    std::array<std::string, kSellos> descripcionSello;
    std::array<std::string, kSellos> enlaceSello;
    // The number of the stamp shown last; 0 while none has been shown.
    int enlaceAvisitar = 0;

    template <int N>
    void MuestraSello() {
        static_assert(N >= 1 && N <= kSellos);
        muestraSello(N);
    }
    void VisitarVideo();

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.field("imagenSello", imagenSello);
        v.field("textoNombre", textoNombre);
        v.field("textoDescripcion", textoDescripcion);
        v.field("textoRAInactiva", textoRAInactiva);
        describeEntries(v, std::make_index_sequence<kSellos>{});
        v.field("enlaceAvisitar", enlaceAvisitar);
        v.method("VisitarVideo", &PanelSellosGaleria::VisitarVideo);
    }

private:
    struct EntryNames {
        const char* picture;
        const char* title;
        const char* description;
        const char* link;
        const char* show;
    };
    static constexpr std::array<EntryNames, kSellos> kEntryNames{{
        {"sello01", "tituloSello01", "descripcionSello01", "enlaceSello01", "MuestraSello01"},
        {"sello02", "tituloSello02", "descripcionSello02", "enlaceSello02", "MuestraSello02"},
        {"sello03", "tituloSello03", "descripcionSello03", "enlaceSello03", "MuestraSello03"},
        {"sello04", "tituloSello04", "descripcionSello04", "enlaceSello04", "MuestraSello04"},
        {"sello05", "tituloSello05", "descripcionSello05", "enlaceSello05", "MuestraSello05"},
        {"sello06", "tituloSello06", "descripcionSello06", "enlaceSello06", "MuestraSello06"},
        {"sello07", "tituloSello07", "descripcionSello07", "enlaceSello07", "MuestraSello07"},
        {"sello08", "tituloSello08", "descripcionSello08", "enlaceSello08", "MuestraSello08"},
        {"sello09", "tituloSello09", "descripcionSello09", "enlaceSello09", "MuestraSello09"},
    }};

    template <class V, std::size_t... I>
    void describeEntries(V& v, std::index_sequence<I...>) {
        (v.field(kEntryNames[I].picture, sello[I]), ...);
        (v.field(kEntryNames[I].title, tituloSello[I]), ...);
        (v.field(kEntryNames[I].description, descripcionSello[I]), ...);
        (v.field(kEntryNames[I].link, enlaceSello[I]), ...);
        (v.method(kEntryNames[I].show, &PanelSellosGaleria::MuestraSello<static_cast<int>(I) + 1>), ...);
    }

    MissingContent missing;
    void muestraSello(int numero);
};

}  // namespace tarvena
