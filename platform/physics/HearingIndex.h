#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <vector>

#include "platform/core/ObjectMemory.h"

class btCollisionObject;
class btOverlappingPairCache;

namespace runtime {

// The search for pairs in which one body hears the other, which never looks at two bodies that
// cannot hear each other. For each tag bit of the broadphase's filter words there are two of the
// library's bounding-volume trees: the bodies carrying the tag, and the bodies hearing it. A body
// that moved asks the carriers of the tags it hears and the hearers of its own tag, and adds what
// overlaps it to a pair cache. A swarm of bodies that all hear the same few others (thrown stamps
// hearing the tornado) is thus never walked against itself, as one broadphase holding them all
// must do. Each body is known by a box a little larger than it, stretched the way it last moved,
// and pairs are those of overlapping boxes: a body moving inside its box needs no search at all,
// and the narrow phase answers the few pairs whose boxes overlap but whose shapes plainly do not.
// A tree's leaves follow their bodies only when the tree is asked: the trees of the stamps are
// asked only if the tornado moves, or somebody comes to hear stamps.
class HearingIndex {
public:
    struct Entry;
    // One of a body's leaves, in one tree.
    struct Leaf {
        Entry* owner = nullptr;
        int tree = 0;
        btDbvtNode* node = nullptr;
        bool stale = false;  // in its tree's list of leaves behind their bodies
    };
    // A body's place in the index, and its box.
    struct Entry {
        btCollisionObject* object = nullptr;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // the box
        btVector3 at{0, 0, 0};               // the low corner of its bounds when the box was made
        int tagSlot = 0;                     // its own tag's bit
        int heard = 0;                       // the tag bits it hears
        bool hearsAll = false;
        // The first among its tag's carriers, then one per tree of hearers.
        std::vector<Leaf, ObjectAllocator<Leaf>> leaves;
        bool inIndex() const { return object != nullptr; }
    };

    // `allTagBits` are the bits that stand for tags; a body whose heard bits cover them hears every tag.
    explicit HearingIndex(int allTagBits);
    ~HearingIndex();
    HearingIndex(const HearingIndex&) = delete;
    HearingIndex& operator=(const HearingIndex&) = delete;

    // Puts a body in the index with its bounds, its tag's bit and the tag bits it hears. The entry
    // must stay where it is while it is in the index.
    void insert(Entry& entry, btCollisionObject& object, const btVector3& lo, const btVector3& hi, int tagBit,
                int heardBits);
    void erase(Entry& entry);
    // Gives the body its bounds now; true when they left its box, which is then made again and
    // the body must be searched.
    bool move(Entry& entry, const btVector3& lo, const btVector3& hi);
    // Adds to `pairs` (by the bodies' proxies in the collision world) the bodies whose boxes overlap
    // the entry's and that it hears or that hear it. The pair cache's filter has the last word.
    void search(const Entry& entry, btOverlappingPairCache& pairs);
    // Whether two bodies' boxes overlap: a pair is kept as long as they do.
    static bool overlap(const Entry& a, const Entry& b);

private:
    static constexpr int kSlots = 32;
    // Trees 2s and 2s + 1 hold the carriers and the hearers of the tag of bit s; the last, the
    // bodies hearing every tag.
    static constexpr int kHearAll = 2 * kSlots;
    static int carriers(int slot) { return 2 * slot; }
    static int hearers(int slot) { return 2 * slot + 1; }
    struct Tree {
        btDbvt tree;
        std::vector<Leaf*> stale;
    };
    void ask(int tree, const Entry& entry, btDbvt::ICollide& adder);
    void addLeaf(Entry& entry, int tree);

    int allTagBits_;
    std::array<Tree, 2 * kSlots + 1> trees_;
};

}  // namespace runtime
