#include "platform/physics/HearingIndex.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>

namespace runtime {

namespace {

// A tree's leaves are kept a little larger than their bodies, and stretched the way they last
// moved, so that a body moving steadily finds its leaf still holding it for a few frames.
constexpr btScalar kLeafMargin = 0.05f;
constexpr btScalar kLeafLead = 2.f;  // frames of the last move a leaf reaches ahead

// Every body of one tree whose bounds overlap the asking body's, as a pair of the collision world.
struct PairAdder final : btDbvt::ICollide {
    PairAdder(const HearingIndex::Entry& asking, btOverlappingPairCache& cache)
        : self(asking), pairs(cache) {}
    const HearingIndex::Entry& self;
    btOverlappingPairCache& pairs;
    void Process(const btDbvtNode* leaf) override {
        const auto& other = *static_cast<const HearingIndex::Entry*>(leaf->data);
        if (&other == &self || !HearingIndex::overlap(self, other)) return;
        pairs.addOverlappingPair(self.object->getBroadphaseHandle(), other.object->getBroadphaseHandle());
    }
};

int slotOf(int bit) {
    return bit > 0 ? std::countr_zero(static_cast<unsigned>(bit)) : 0;
}

}  // namespace

HearingIndex::HearingIndex(int allTagBits) : allTagBits_(allTagBits) {}

HearingIndex::~HearingIndex() = default;

bool HearingIndex::overlap(const Entry& a, const Entry& b) {
    return TestAabbAgainstAabb2(a.lo, a.hi, b.lo, b.hi);
}

void HearingIndex::addCarrier(Entry& e) {
    e.carrier = slots_[e.tagSlot].carriers.insert(btDbvtVolume::FromMM(e.lo, e.hi), &e);
}

// The carriers of a tag somebody has begun to hear: those not in its tree go in where they are now.
void HearingIndex::gainAudience(int slot) {
    for (Entry* e : slots_[slot].members)
        if (!e->carrier) addCarrier(*e);
}

void HearingIndex::insert(Entry& entry, btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                          int tagBit, int heardBits) {
    erase(entry);
    entry.object = &object;
    entry.lo = lo;
    entry.hi = hi;
    entry.tagSlot = slotOf(tagBit);
    entry.heard = heardBits & allTagBits_;
    entry.hearsAll = entry.heard == allTagBits_;
    slots_[entry.tagSlot].members.push_back(&entry);
    const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    if (entry.hearsAll) {
        if (hearAllCount_++ == 0)
            for (int s = 0; s < kSlots; ++s) gainAudience(s);
        entry.hearer.emplace_back(kAll, hearAll_.insert(volume, &entry));
    } else {
        for (int s = 0; s < kSlots; ++s) {
            if (!(entry.heard & (1 << s))) continue;
            if (slots_[s].audience++ == 0 && hearAllCount_ == 0) gainAudience(s);
            entry.hearer.emplace_back(s, slots_[s].hearers.insert(volume, &entry));
        }
    }
    if (!entry.carrier && heard(entry.tagSlot)) addCarrier(entry);
}

void HearingIndex::erase(Entry& entry) {
    if (!entry.inIndex()) return;
    Slot& own = slots_[entry.tagSlot];
    own.members.erase(std::find(own.members.begin(), own.members.end(), &entry));
    if (entry.carrier) own.carriers.remove(entry.carrier);
    for (auto& [slot, leaf] : entry.hearer) {
        hearersOf(slot).remove(leaf);
        --(slot == kAll ? hearAllCount_ : slots_[slot].audience);
    }
    entry = Entry{};
}

void HearingIndex::place(btDbvt& tree, btDbvtNode* leaf, const Entry& e, const btVector3& lo,
                         const btVector3& hi) {
    btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    tree.update(leaf, volume, (lo - e.lo) * kLeafLead, kLeafMargin);
}

void HearingIndex::move(Entry& entry, const btVector3& lo, const btVector3& hi) {
    if (!entry.inIndex()) return;
    Slot& own = slots_[entry.tagSlot];
    if (!heard(entry.tagSlot)) {
        // Nobody asks for this tag's carriers: the tree lets it go until somebody does.
        if (entry.carrier) own.carriers.remove(entry.carrier);
        entry.carrier = nullptr;
    } else if (entry.carrier) {
        place(own.carriers, entry.carrier, entry, lo, hi);
    }
    for (auto& [slot, leaf] : entry.hearer) place(hearersOf(slot), leaf, entry, lo, hi);
    entry.lo = lo;
    entry.hi = hi;
    if (!entry.carrier && heard(entry.tagSlot)) addCarrier(entry);
}

void HearingIndex::search(const Entry& entry, btOverlappingPairCache& pairs) const {
    if (!entry.inIndex()) return;
    const btDbvtVolume volume = btDbvtVolume::FromMM(entry.lo, entry.hi);
    PairAdder adder(entry, pairs);
    // Those it hears,
    for (int s = 0; s < kSlots; ++s)
        if (entry.hearsAll || (entry.heard & (1 << s)))
            slots_[s].carriers.collideTV(slots_[s].carriers.m_root, volume, adder);
    // and those hearing it.
    slots_[entry.tagSlot].hearers.collideTV(slots_[entry.tagSlot].hearers.m_root, volume, adder);
    hearAll_.collideTV(hearAll_.m_root, volume, adder);
}

}  // namespace runtime
