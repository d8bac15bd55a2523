#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/web/WebRequest.h"

namespace tarvena {

// Copies the tracker's dataset out of the packaged assets into the persistent data folder,
// where the tracker opens it as plain files, then goes on to build index 7.
class ObbExtractor : public runtime::Behaviour {
public:
    void Start() override;
    runtime::Task ExtractObbDatasets();
    void Save(const runtime::WebRequest& w, const std::string& outputPath);

    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
