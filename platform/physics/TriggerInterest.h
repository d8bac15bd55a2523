#pragma once
#include <string_view>

namespace runtime {

// Implemented by a behaviour that only cares about trigger contacts with objects of some tags.
// Its object's pairs with anything else are then neither tested nor reported to it, which keeps
// crowds of such objects cheap. The answer depends on the other object's tag alone and is the
// same for the whole life of the behaviour. Behaviours without it hear every contact.
class TriggerInterest {
public:
    virtual bool wantsTriggersWith(std::string_view tag) const = 0;

protected:
    TriggerInterest() = default;
    TriggerInterest(const TriggerInterest&) = default;
    TriggerInterest& operator=(const TriggerInterest&) = default;
    ~TriggerInterest() = default;
};

}  // namespace runtime
