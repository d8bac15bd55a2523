/*
 * Fills a world's registry with the runtime's own component classes, pairing each type with the
 * name that scene and bundle files use for it.
 */
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Collider.h"
#include "platform/core/ImageTarget.h"
#include "platform/core/LegacyAnimation.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Renderer.h"
#include "platform/core/ScrollView.h"
#include "platform/core/SplinePath.h"
#include "platform/core/Transform.h"
#include "platform/core/Ui.h"
#include "platform/core/UiRect.h"
#include "platform/core/VideoPlayer.h"

namespace runtime {

void registerEngineClasses(ClassRegistry& r) {
    // These strings are part of the file format: renaming one leaves files that use the old name
    // without a class. What a class can do is taken from its type, not from this name. Each name
    // must stay unique, as a second class added under it would take over the lookup.
    r.add<Transform>("Transform");
    r.add<Animator>("Animator");
    r.add<LegacyAnimation>("LegacyAnimation");
    r.add<AudioSource>("AudioSource");
    r.add<VideoPlayer>("VideoPlayer");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Renderer>("Renderer");
    r.add<Collider>("Collider");
    r.add<Canvas>("Canvas");
    r.add<Camera>("Camera");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Scrollbar>("Scrollbar");
    r.add<Slider>("Slider");
    r.add<InputField>("InputField");
    r.add<UiRect>("UiRect");
    r.add<ScrollView>("ScrollView");
    r.add<ImageTarget>("ImageTarget");
    r.add<SplinePath>("SplinePath");
}

}  // namespace runtime
