#pragma once
#include <cstddef>
#include <new>

namespace runtime {

// Memory for scene objects, components, their liveness tokens and the lists they own, and for
// what the runtime keeps beside them (a collider's physics body). A thrown stamp is two objects,
// five components and a body, made and freed again every few seconds by the dozen,
// so a freed block is kept, by size, for the next object of that size instead of going back to
// the heap. Each thread keeps its own spare blocks, a bounded number of each size, and hands them
// back to the heap when it ends. Under AddressSanitizer nothing is kept, so that a use after free
// is still caught.
namespace objectMemory {
void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
}  // namespace objectMemory

// A standard allocator over that memory, for the containers objects own.
template <class T>
struct ObjectAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;
    ObjectAllocator() = default;
    template <class U>
    ObjectAllocator(const ObjectAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(objectMemory::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { objectMemory::release(p, n * sizeof(T)); }
    friend bool operator==(ObjectAllocator, ObjectAllocator) { return true; }
};

}  // namespace runtime
