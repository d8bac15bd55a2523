#pragma once
#include <glm/mat4x4.hpp>

#include "platform/core/Resources.h"

namespace runtime::render {

// Whether a mesh placed by `model` can put any pixel on a screen seen through `viewProjection`
// (clip space with w the distance ahead, as the frame's projection gives it). Not when its
// transform collapses it to a line or a point (an element hidden by scaling it to nothing), nor
// when its box lies wholly beyond one side of the view, nearer than the near plane or past the far
// one. The software rasteriser pays for every triangle it is handed, seen or not; an answer of
// true may still draw nothing.
bool mayShow(const Mesh& mesh, const glm::mat4& model, const glm::mat4& viewProjection);

}  // namespace runtime::render
