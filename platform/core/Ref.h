#pragma once
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace runtime {

// A reference to an object or component that resolves to null once its target is gone.
// App code keeps these instead of raw pointers across frames.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { reset(o); }

    void reset(const Object* o = nullptr) {
        if (o && o->isAlive()) {
            alive_ = o->liveness();
            object_ = const_cast<Object*>(o);
        } else {
            alive_.reset();
            object_ = nullptr;
        }
    }
    Object* object() const { return alive_.expired() ? nullptr : object_; }
    // True when the reference was set to something, dead or not (an "unassigned" field is false).
    bool assigned() const { return object_ != nullptr; }

private:
    std::weak_ptr<const void> alive_;
    Object* object_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* t) : RefBase(t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : RefBase(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Ref& operator=(T* t) {
        reset(t);
        return *this;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
};

}  // namespace runtime
