#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace tarvena {

// An object of the AR scene that opens the page in `link` when tapped.
class LinkWeb : public runtime::Behaviour {
public:
    std::string link;

    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("link", link);
    }
};

}  // namespace tarvena
