#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace runtime {

// How a UI text is drawn in its rectangle. A component that shows text describes these fields as
// its own, so a scene writes them beside the text.
struct TextStyle {
    float fontSize = 28.f;                   // canvas units from one line to the next, about
    glm::vec4 color{0.1f, 0.1f, 0.1f, 1.f};  // red, green, blue, alpha, 0 to 1
    // Where the lines sit: x 0 left, 0.5 centred, 1 right; y 0 top, 0.5 middle, 1 bottom.
    glm::vec2 alignment{0.f, 0.f};
    bool wrap = true;  // long lines break at spaces to fit the width; false: they are cut

    template <class V>
    void describe(V& v) {
        v.field("fontSize", fontSize);
        v.field("color", color);
        v.field("alignment", alignment);
        v.field("wrap", wrap);
    }
};

}  // namespace runtime
