#pragma once
#include <utility>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Listener.h"

namespace runtime {

// Points every reference of a cloned component that named something inside the original
// at its counterpart in the clone; references to outside objects are kept.
class RefRemapper final : public FieldVisitor {
public:
    explicit RefRemapper(const std::vector<std::pair<Object*, Object*>>& map) : map_(map) {}

    void field(const char*, std::vector<Listener>& listeners) override {
        for (auto& l : listeners) remap(l.target);
    }
    void refField(const char*, RefBase& ref, const RefKind&) override { remap(ref); }
    void refListField(const char*, RefList& list, const RefKind&) override {
        for (std::size_t i = 0; i < list.size(); ++i) remap(list.at(i));
    }

private:
    const std::vector<std::pair<Object*, Object*>>& map_;
    void remap(RefBase& ref) {
        Object* o = ref.object();
        if (!o) return;
        for (auto& [from, to] : map_)
            if (from == o) {
                ref.reset(to);
                return;
            }
    }
};

}  // namespace runtime
