#pragma once
#include <memory>
#include <string>

#include "platform/core/ObjectMemory.h"

namespace runtime {

// Base of everything a Ref can point at. Liveness is a shared token: a Ref keeps a weak
// handle to it, so "is it still there" is answered without touching the object itself,
// also once the object, its scene or its whole world is gone.
class Object {
public:
    Object() : alive_(newToken()) {}
    Object(const Object&) : alive_(newToken()) {}  // a copy is a new object
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // Objects and their tokens live in recycled object memory (see ObjectMemory.h).
    static void* operator new(std::size_t bytes) { return objectMemory::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { objectMemory::release(p, bytes); }

    bool isAlive() const { return static_cast<bool>(alive_); }
    std::weak_ptr<const void> liveness() const { return alive_; }

protected:
    // Called when the object is destroyed: every Ref to it resolves to null from now on.
    void markDead() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;

    static std::shared_ptr<char> newToken() { return std::allocate_shared<char>(ObjectAllocator<char>(), 0); }
};

}  // namespace runtime
