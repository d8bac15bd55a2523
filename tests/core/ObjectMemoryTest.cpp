#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/ObjectMemory.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

// A freed block goes to the next request of its size, not to one of another size; large blocks
// and, under AddressSanitizer, all blocks go straight back to the heap.
TEST(ObjectMemory, AFreedBlockServesTheNextRequestOfItsSize) {
    if (kSanitized) GTEST_SKIP() << "nothing is kept under AddressSanitizer";
    void* a = objectMemory::allocate(100);
    objectMemory::release(a, 100);
    void* other = objectMemory::allocate(40);
    void* same = objectMemory::allocate(97);  // the same 16-byte size step as 100
    EXPECT_NE(other, a);
    EXPECT_EQ(same, a);
    objectMemory::release(other, 40);
    objectMemory::release(same, 97);
}

// Blocks a thread kept go back to the heap when it ends (LeakSanitizer would tell otherwise), and
// a block made on one thread may be freed on another.
TEST(ObjectMemory, BlocksCrossThreadsAndAThreadsSparesGoWhenItEnds) {
    std::vector<void*> made;
    for (int i = 0; i < 64; ++i) made.push_back(objectMemory::allocate(48));
    std::thread([&] {
        for (void* p : made) objectMemory::release(p, 48);
        void* again = objectMemory::allocate(48);
        objectMemory::release(again, 48);
    }).join();
    void* big = objectMemory::allocate(4096);
    objectMemory::release(big, 4096);
}

// An object made in the memory of a destroyed one is a new object: references to the old one
// stay null, and the new one is reached by its own.
TEST(ObjectMemory, ARefToADestroyedObjectStaysNullWhenANewOneTakesItsMemory) {
    World world;
    SceneObject* old = world.createObject("antiguo");
    Ref<SceneObject> toOld(old);
    Ref<Transform> toOldTransform(&old->transform());
    world.destroyImmediate(old);
    std::vector<Ref<SceneObject>> fresh;
    for (int i = 0; i < 8; ++i) fresh.emplace_back(world.createObject("nuevo"));
    EXPECT_EQ(toOld.get(), nullptr);
    EXPECT_EQ(toOldTransform.get(), nullptr);
    for (auto& r : fresh) ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(fresh.front()->name(), "nuevo");
}
