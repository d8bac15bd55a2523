#pragma once

namespace runtime {
class World;
class SceneObject;
}  // namespace runtime
namespace runtime::render {
struct ScreenView;
}

namespace tarvena {

// The object a finger's tap at a point of the screen's last picture reaches, as the phone finds
// it: the first enabled solid collider the ray through that point meets, each collider looked for
// where its content was drawn (a found stamp's content is drawn where the stamp was seen, not where
// the world holds it). Triggers are volumes that sense what enters them, not surfaces a finger
// touches: the bubble's around the camera would otherwise take every tap. Null when the ray meets
// none.
runtime::SceneObject* objectUnder(runtime::World& world, const runtime::render::ScreenView& view, float x,
                                  float y);

}  // namespace tarvena
