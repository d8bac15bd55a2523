#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <array>
#include <utility>
#include <vector>

class btBroadphaseProxy;
class btCollisionObject;
class btOverlappingPairCache;

namespace runtime {

// The search for pairs in which one body hears the other, which never looks at two bodies that
// cannot hear each other. For each tag bit of the broadphase's filter words there are two of the
// library's bounding-volume trees: the bodies carrying the tag, and the bodies hearing it. A body
// that moved asks the carriers of the tags it hears and the hearers of its own tag, and adds what
// overlaps it to a pair cache. A swarm of bodies that all hear the same few others (thrown stamps
// hearing the tornado) is thus never walked against itself, as one broadphase holding them all
// must do; and a tree nobody asks (the carriers of a tag nobody hears) is not kept up to date.
class HearingIndex {
public:
    // A body's place in the index, and its bounds.
    struct Entry {
        btCollisionObject* object = nullptr;
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};
        int tagSlot = 0;  // its own tag's bit
        int heard = 0;    // the tag bits it hears
        bool hearsAll = false;
        btDbvtNode* carrier = nullptr;  // among its tag's carriers, while somebody hears the tag
        std::vector<std::pair<int, btDbvtNode*>> hearer;  // among each heard tag's hearers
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
    void move(Entry& entry, const btVector3& lo, const btVector3& hi);
    // Adds to `pairs` (by the bodies' proxies in the collision world) the bodies whose bounds overlap
    // the entry's and that it hears or that hear it. The pair cache's filter has the last word.
    void search(const Entry& entry, btOverlappingPairCache& pairs) const;

    static bool overlap(const Entry& a, const Entry& b);

private:
    static constexpr int kSlots = 32;
    static constexpr int kAll = -1;  // the slot of a body hearing every tag
    struct Slot {
        btDbvt carriers, hearers;
        std::vector<Entry*> members;  // every entry of this tag, so a new audience finds them
        int audience = 0;             // entries hearing this tag (those hearing all tags aside)
    };
    bool heard(int slot) const { return slots_[slot].audience > 0 || hearAllCount_ > 0; }
    void addCarrier(Entry& e);
    void gainAudience(int slot);
    btDbvt& hearersOf(int slot) { return slot == kAll ? hearAll_ : slots_[slot].hearers; }
    static void place(btDbvt& tree, btDbvtNode* leaf, const Entry& e, const btVector3& lo,
                      const btVector3& hi);

    int allTagBits_;
    std::array<Slot, kSlots> slots_;
    btDbvt hearAll_;  // the bodies hearing every tag
    int hearAllCount_ = 0;
};

}  // namespace runtime
