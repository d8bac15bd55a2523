#pragma once
#include <memory>

#include "ar/RemoteContentHandler.h"
#include "ar/TargetHandler.h"
#include "collection/MissingContent.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Resources.h"

namespace tarvena {

// The hunt for five lost stamps on the Magdalena stamp, on top of the target handler that
// carries it: the content in the scene (Detector_Magdalena) or downloaded (TevrinMagdalena).
// Only the hunt's own state is here; nothing of it is stored between runs.
template <class Handler>
class LostStampHunt : public Handler {
public:
    static constexpr int kLostStamps = 5;

    runtime::Ref<runtime::AudioSource> fuenteSonido;
    std::shared_ptr<const runtime::AudioClip> sonidoPremio;
    int numSellosPerdidos = 0;
    bool informado = false;
    runtime::Ref<runtime::SceneObject> panelInfoSellosPerdidos;
    runtime::Ref<runtime::Animator> panelInfo;
    runtime::Ref<runtime::SceneObject> panelFelicita;
    runtime::Ref<runtime::Animator> panelFelicitacion;
    runtime::Ref<runtime::ParticleSystem> burbujas;

    // One find; the fifth, and only the fifth, congratulates.
    void SelloEncontrado();
    // The information panel has been read.
    void YaInformado();
    // The congratulation has been seen: the experience's sound again.
    void YaFelicitado();

    template <class V>
    void describe(V& v) {
        Handler::describe(v);
        v.field("fuenteSonido", fuenteSonido);
        v.field("sonidoPremio", sonidoPremio);
        v.field("numSellosPerdidos", numSellosPerdidos);
        v.field("informado", informado);
        v.field("panelInfoSellosPerdidos", panelInfoSellosPerdidos);
        v.field("panelInfo", panelInfo);
        v.field("panelFelicita", panelFelicita);
        v.field("panelFelicitacion", panelFelicitacion);
        v.field("burbujas", burbujas);
        v.method("SelloEncontrado", &LostStampHunt::SelloEncontrado);
        v.method("YaInformado", &LostStampHunt::YaInformado);
        v.method("YaFelicitado", &LostStampHunt::YaFelicitado);
    }

protected:
    MissingContent missing;

    // A new hunt: uninformed, nothing found, both panels hidden.
    void beginHunt();
    // The content is in view: normal time, the sound, and the information panel until it is read.
    void greet();
    void stopSound();
};

extern template class LostStampHunt<TargetHandler>;
extern template class LostStampHunt<RemoteContentHandler>;

}  // namespace tarvena
