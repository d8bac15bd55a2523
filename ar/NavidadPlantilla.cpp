#include "ar/NavidadPlantilla.h"

#include "platform/core/World.h"

namespace tarvena {

namespace {
constexpr const char* kPiano = "Jingle Bells Classical Piano";
}  // namespace

void NavidadPlantilla::Awake() {
    audioSource = object().getComponent<runtime::AudioSource>();
    // A missing clip leaves the source without one: it then plays nothing.
    if (auto* s = audioSource.get()) s->clip = world().resources().audio(kPiano);
}

void NavidadPlantilla::Start() {
    if (auto* s = audioSource.get(); s && s->clip) s->play();
}

}  // namespace tarvena
