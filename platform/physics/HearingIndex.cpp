/*
 * Finds pairs of bodies by asking, for a body that is new or has left its box, only the trees its
 * tags concern. insert() gives a body one leaf among its tag's carriers and others among the
 * hearers; move() remakes the box but merely marks those leaves stale, and ask() refreshes a tree
 * just before querying it. Callers should finish all inserts and moves before the first search(),
 * or a body may be tested against a box that is about to change.
 */
#include "platform/physics/HearingIndex.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>

namespace runtime {

namespace {

// A body's box reaches this far past its bounds on every side, and ahead of it twice the way it
// went since its last box, up to kMaxLead; a leap further than kLeap (a placement from outside)
// stretches nothing.
constexpr btScalar kBoxMargin = 0.05f;
constexpr btScalar kBoxLead = 2.f;
constexpr btScalar kMaxLead = 0.25f;
constexpr btScalar kLeap = 1.f;

void makeBox(HearingIndex::Entry& e, const btVector3& lo, const btVector3& hi) {
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    box.Expand(btVector3(kBoxMargin, kBoxMargin, kBoxMargin));
    const btVector3 moved = lo - e.at;
    const btScalar length = moved.length();
    // A shift of 0.1 stretches the box by 0.2, and one of 0.2 by the capped 0.25. On insertion the
    // shift is zero, so the division is skipped.
    if (length > 0 && length < kLeap)
        box.SignedExpand(moved * (std::min(length * kBoxLead, kMaxLead) / length));
    e.lo = box.Mins();
    e.hi = box.Maxs();
    e.at = lo;
}

bool inside(const btVector3& lo, const btVector3& hi, const HearingIndex::Entry& box) {
    return box.lo.x() <= lo.x() && box.lo.y() <= lo.y() && box.lo.z() <= lo.z() && hi.x() <= box.hi.x() &&
           hi.y() <= box.hi.y() && hi.z() <= box.hi.z();
}

// Every body of one tree whose bounds overlap the asking body's, as a pair of the collision world.
struct PairAdder final : btDbvt::ICollide {
    PairAdder(const HearingIndex::Entry& asking, btOverlappingPairCache& cache)
        : self(asking), pairs(cache) {}
    const HearingIndex::Entry& self;
    btOverlappingPairCache& pairs;
    void Process(const btDbvtNode* node) override {
        const auto& other = *static_cast<const HearingIndex::Entry*>(node->data);
        // A body that hears its own tag, or every tag, comes upon its own leaf here.
        if (&other == &self || !HearingIndex::overlap(self, other)) return;
        pairs.addOverlappingPair(self.object->getBroadphaseHandle(), other.object->getBroadphaseHandle());
    }
};

// The bit's position: 1 << 5 gives slot 5. Zero, meaning no tag, falls into slot 0.
int slotOf(int bit) {
    return bit > 0 ? std::countr_zero(static_cast<unsigned>(bit)) : 0;
}

}  // namespace

HearingIndex::HearingIndex(int allTagBits) : allTagBits_(allTagBits) {}

HearingIndex::~HearingIndex() = default;

// Bounds are inclusive, so boxes that merely touch count as overlapping.
bool HearingIndex::overlap(const Entry& a, const Entry& b) {
    return TestAabbAgainstAabb2(a.lo, a.hi, b.lo, b.hi);
}

void HearingIndex::addLeaf(Entry& entry, int tree) {
    const btDbvtVolume volume = btDbvtVolume::FromMM(entry.lo, entry.hi);
    entry.leaves.push_back(Leaf{&entry, tree, trees_[tree].tree.insert(volume, &entry), false});
}

void HearingIndex::insert(Entry& entry, btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                          int tagBit, int heardBits) {
    // Must come first: it resets the whole entry, so anything set earlier would be lost.
    erase(entry);
    entry.object = &object;
    // Makes the shift seen by makeBox zero, so a first box has no stretch.
    entry.at = lo;
    makeBox(entry, lo, hi);
    entry.tagSlot = slotOf(tagBit);
    entry.heard = heardBits & allTagBits_;
    entry.hearsAll = entry.heard == allTagBits_;
    // A body hearing three tags takes four leaves; one hearing every tag takes two, its own and
    // one in the shared tree.
    entry.leaves.reserve(1 + (entry.hearsAll ? 1 : std::popcount(static_cast<unsigned>(entry.heard))));
    addLeaf(entry, carriers(entry.tagSlot));
    if (entry.hearsAll) {
        addLeaf(entry, kHearAll);
    } else {
        for (int s = 0; s < kSlots; ++s)
            if (entry.heard & (1 << s)) addLeaf(entry, hearers(s));
    }
}

void HearingIndex::erase(Entry& entry) {
    if (!entry.inIndex()) return;
    for (Leaf& leaf : entry.leaves) {
        Tree& t = trees_[leaf.tree];
        // The stale list points into entry.leaves, which the reset below frees; a pointer left
        // behind would dangle at the next ask().
        if (leaf.stale) t.stale.erase(std::find(t.stale.begin(), t.stale.end(), &leaf));
        t.tree.remove(leaf.node);
    }
    entry = Entry{};
}

bool HearingIndex::move(Entry& entry, const btVector3& lo, const btVector3& hi) {
    if (!entry.inIndex() || inside(lo, hi, entry)) return false;
    makeBox(entry, lo, hi);
    for (Leaf& leaf : entry.leaves) {
        // Already listed: ask() reads the owner's latest box, so several moves between two queries
        // cost one tree update.
        if (leaf.stale) continue;
        leaf.stale = true;
        trees_[leaf.tree].stale.push_back(&leaf);
    }
    return true;
}

// Brings the tree's leaves up to their bodies, then asks it.
void HearingIndex::ask(int tree, const Entry& entry, btDbvt::ICollide& adder) {
    Tree& t = trees_[tree];
    if (!t.tree.m_root) return;
    for (Leaf* leaf : t.stale) {
        btDbvtVolume volume = btDbvtVolume::FromMM(leaf->owner->lo, leaf->owner->hi);
        t.tree.update(leaf->node, volume);
        leaf->stale = false;
    }
    t.stale.clear();
    t.tree.collideTV(t.tree.m_root, btDbvtVolume::FromMM(entry.lo, entry.hi), adder);
}

void HearingIndex::search(const Entry& entry, btOverlappingPairCache& pairs) {
    if (!entry.inIndex()) return;
    PairAdder adder(entry, pairs);
    // Those it hears,
    for (int s = 0; s < kSlots; ++s)
        if (entry.hearsAll || (entry.heard & (1 << s))) ask(carriers(s), entry, adder);
    // and those hearing it.
    ask(hearers(entry.tagSlot), entry, adder);
    // Bodies hearing every tag have no leaf in the per-tag hearer trees, so this tree is asked
    // whatever the entry's tag. Two bodies that hear each other can come up twice in one search.
    ask(kHearAll, entry, adder);
}

}  // namespace runtime
