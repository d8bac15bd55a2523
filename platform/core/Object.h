#pragma once
#include <memory>
#include <string>

namespace runtime {

// Base of everything a Ref can point at. Liveness is a shared token: a Ref keeps a weak
// handle to it, so "is it still there" is answered without touching the object itself,
// also once the object, its scene or its whole world is gone.
class Object {
public:
    Object() : alive_(std::make_shared<char>(0)) {}
    Object(const Object&) : alive_(std::make_shared<char>(0)) {}  // a copy is a new object
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    bool isAlive() const { return static_cast<bool>(alive_); }
    std::weak_ptr<const void> liveness() const { return alive_; }

protected:
    // Called when the object is destroyed: every Ref to it resolves to null from now on.
    void markDead() { alive_.reset(); }

private:
    std::shared_ptr<char> alive_;
};

}  // namespace runtime
