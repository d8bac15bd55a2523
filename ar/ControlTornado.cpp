/*
 * Polls `accion` and calls play once when it turns true, with conf as the latch; a missing game
 * manager counts as false.
 */
#include "ar/ControlTornado.h"

#include "app/GameManager.h"

namespace tarvena {

void ControlTornado::Start() {
    if (auto* t = tornado.get()) t->stop();
    conf = false;
}

void ControlTornado::Update() {
    GameManager* gm = liveGameManager(world());
    const bool accion = gm && gm->accion;
    if (accion && !conf) {
        if (auto* t = tornado.get()) t->play();
        conf = true;
    }
    if (!accion) {
        // Clearing the latch lets the next period of the flag play the tornado again.
        conf = false;
        if (auto* t = tornado.get()) t->stop();
    }
}

}  // namespace tarvena
