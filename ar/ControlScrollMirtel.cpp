/*
 * Steps a scrollbar through a table of measured positions, with estado as the index; both buttons
 * check the range before calling show, which keeps index and bar together.
 */
#include "ar/ControlScrollMirtel.h"

#include <array>

namespace tarvena {

namespace {
// Where each of the twelve pictures lies on the bar: measured, not multiples of one eleventh.
constexpr std::array<float, 12> kPositions = {0.f,        0.09148734f, 0.1822409f, 0.273239f,
                                              0.364237f,  0.4557244f,  0.5457441f, 0.6369868f,
                                              0.7277403f, 0.8184939f,  0.909492f,  1.f};
constexpr int kLast = static_cast<int>(kPositions.size()) - 1;
}  // namespace

void ControlScrollMirtel::Start() {
    if (auto* s = _scroll.get()) s->setValue(0.f);
    estado = 0;
}

void ControlScrollMirtel::show(int position) {
    estado = position;
    // The index is not checked here, so callers must pass 0 to 11; position 4, for example, puts
    // the bar at 0.364237.
    if (auto* s = _scroll.get()) s->setValue(kPositions[static_cast<std::size_t>(position)]);
}

void ControlScrollMirtel::Sumar() {
    // At the last position, 11, this does nothing and the bar stays where it is.
    if (estado >= 0 && estado < kLast) show(estado + 1);
}

void ControlScrollMirtel::Restar() {
    if (estado >= 1 && estado <= kLast)
        show(estado - 1);
    else if (estado == 0)
        show(0);
}

}  // namespace tarvena
