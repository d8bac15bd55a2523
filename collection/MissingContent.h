#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace tarvena {

// Content that lacks what a step needs: the step is skipped, and the log says once per
// behaviour what is missing, so a step skipped at every sighting or press does not flood it.
class MissingContent {
public:
    // Whether `present`; the first time `what` is found missing, logs
    // "<object>: <class> has no <what>".
    bool check(const runtime::Component& owner, bool present, std::string_view what);

    template <class R>
    auto* require(const runtime::Component& owner, const R& ref, std::string_view what) {
        auto* p = ref.get();
        check(owner, p != nullptr, what);
        return p;
    }

private:
    std::vector<std::string> reported_;
};

}  // namespace tarvena
