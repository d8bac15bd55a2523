#pragma once
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Resources.h"

namespace tarvena {

// Puts a packaged material, found by name, on its object's renderer at start; or, with
// `_2mats`, only keeps it in `secondMat` and leaves the renderer alone.
class AssingTexture : public runtime::Behaviour {
public:
    std::string mat;
    bool _2mats = false;
    std::shared_ptr<const runtime::Material> secondMat;

    void Start() override;

    template <class V>
    void describe(V& v) {
        v.field("mat", mat);
        v.field("_2mats", _2mats);
        v.field("secondMat", secondMat);
    }
};

}  // namespace tarvena
