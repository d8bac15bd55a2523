/*
 * Runs the stamp hunt on two pieces of state: `informado` keeps the information panel closed in
 * later greetings, and `numSellosPerdidos` counts finds up to the congratulation. The derived
 * hunts call beginHunt, greet and stopSound as the target comes and goes, while finds and panel
 * presses come in through the public methods.
 */
#include "collection/LostStampHunt.h"

#include "platform/core/World.h"

namespace tarvena {

template <class Handler>
void LostStampHunt<Handler>::beginHunt() {
    informado = false;
    numSellosPerdidos = 0;
    // No report for an absent panel here: MagdalenaPlantilla may hand it over later.
    if (auto* p = panelInfoSellosPerdidos.get()) p->setActive(false);
    if (auto* p = panelFelicita.get()) p->setActive(false);
}

template <class Handler>
void LostStampHunt<Handler>::greet() {
    this->world().time().setTimeScale(1);
    if (auto* s = missing.require(*this, fuenteSonido, "fuenteSonido")) s->play();
    if (informado) return;
    if (auto* p = missing.require(*this, panelInfoSellosPerdidos, "panelInfoSellosPerdidos"))
        p->setActive(true);
    if (auto* a = missing.require(*this, panelInfo, "panelInfo")) a->setBool("Abierto", true);
}

template <class Handler>
void LostStampHunt<Handler>::stopSound() {
    if (auto* s = fuenteSonido.get()) s->stop();
}

template <class Handler>
void LostStampHunt<Handler>::SelloEncontrado() {
    // The count runs on past five: a find at 4 makes 5 and congratulates, the next makes 6 and
    // returns.
    if (++numSellosPerdidos != kLostStamps) return;
    if (auto* p = missing.require(*this, panelFelicita, "panelFelicita")) p->setActive(true);
    if (auto* a = missing.require(*this, panelFelicitacion, "panelFelicitacion")) a->setBool("Abierto", true);
    auto* s = missing.require(*this, fuenteSonido, "fuenteSonido");
    if (s && missing.check(*this, sonidoPremio != nullptr, "sonidoPremio")) s->playOneShot(sonidoPremio);
}

template <class Handler>
void LostStampHunt<Handler>::YaInformado() {
    if (auto* a = missing.require(*this, panelInfo, "panelInfo")) a->setBool("Abierto", false);
    informado = true;
    if (auto* b = missing.require(*this, burbujas, "burbujas")) b->play();
}

template <class Handler>
void LostStampHunt<Handler>::YaFelicitado() {
    if (auto* a = missing.require(*this, panelFelicitacion, "panelFelicitacion"))
        a->setBool("Abierto", false);
    if (auto* s = missing.require(*this, fuenteSonido, "fuenteSonido")) s->play();
}

// The member bodies are visible only here, so a hunt on another handler needs its own line here
// and a matching extern declaration in the header.
template class LostStampHunt<TargetHandler>;
template class LostStampHunt<RemoteContentHandler>;

}  // namespace tarvena
