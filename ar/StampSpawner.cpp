/*
 * Spawns at most one clone per frame while accion holds, with phaseAt supplying the cap and
 * template range for the elapsed time. Once accion falls, time and count restart, so its next rise
 * replays the phases.
 */
#include "ar/StampSpawner.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

void StampSpawner::Update() {
    GameManager* gm = liveGameManager(world());
    if (!gm || !gm->accion) {
        contador.reset();
        numeroSellos = 0;
        return;
    }
    contador.add(world().time());
    if (const Phase* p = phaseAt(contador.seconds()); p && numeroSellos < p->cap) spawn(*p);
}

void StampSpawner::spawn(const Phase& phase) {
    const int index = world().random().range(phase.first, phase.end);
    if (index < 0 || static_cast<std::size_t>(index) >= sellos.size()) return;
    runtime::SceneObject* plantilla = sellos[static_cast<std::size_t>(index)].get();
    if (!plantilla) return;
    const glm::vec3 position = world().random().onUnitSphere();
    runtime::SceneObject* clone = world().instantiate(*plantilla, position, object().transform().rotation());
    if (!clone) return;
    clone->transform().setParent(&object().transform(), true);
    // Counts clones made, not those alive: going from cap 10 to cap 20 allows ten more at most.
    ++numeroSellos;
    world().destroy(clone, 6);
}

}  // namespace tarvena
