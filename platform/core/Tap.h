#pragma once

namespace runtime {

class SceneObject;

// A user's tap on an object: it reaches the object through an enabled collider, and then every
// enabled behaviour of the object that handles taps (OnTap), in component order. What those
// behaviours do may destroy or disable the others; each is asked again before its call. False
// when the object has no enabled collider to take the tap.
bool tap(SceneObject& object);

}  // namespace runtime
