/*
 * Fills the panel from parallel arrays and remembers the stamp's number, which the video button
 * later uses to pick the link.
 */
#include "collection/PanelSellosGaleria.h"

#include "platform/core/World.h"

namespace tarvena {

void PanelSellosGaleria::muestraSello(int numero) {
    // Stamp 1 reads entry 0 and stamp 9 entry 8; MuestraSello has already checked the range at
    // compile time.
    const auto i = static_cast<std::size_t>(numero - 1);
    const EntryNames& names = kEntryNames[i];
    if (auto* a = missing.require(*this, anim, "anim")) a->setBool("Abierto", true);
    missing.check(*this, sello[i] != nullptr, names.picture);
    if (auto* img = missing.require(*this, imagenSello, "imagenSello")) img->setSprite(sello[i]);
    missing.check(*this, !tituloSello[i].empty(), names.title);
    if (auto* t = missing.require(*this, textoNombre, "textoNombre")) t->setText(tituloSello[i]);
    if (auto* t = missing.require(*this, textoDescripcion, "textoDescripcion"))
        t->setText(descripcionSello[i]);
    // Stamp 5 still shows "RA inactiva", stamp 6 is the first to show "RA activa".
    if (auto* t = missing.require(*this, textoRAInactiva, "textoRAInactiva"))
        t->setText(numero >= kPrimerSelloConRA ? "RA activa" : "RA inactiva");
    enlaceAvisitar = numero;
}

void PanelSellosGaleria::VisitarVideo() {
    // Before the first stamp is shown the number is 0, which would index far outside the array.
    if (enlaceAvisitar < 1 || enlaceAvisitar > kSellos) return;
    const auto i = static_cast<std::size_t>(enlaceAvisitar - 1);
    if (!missing.check(*this, !enlaceSello[i].empty(), kEntryNames[i].link)) return;
    world().device().openUrl(enlaceSello[i]);
}

}  // namespace tarvena
