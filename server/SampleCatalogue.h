#pragma once
#include <cstddef>
#include <vector>

#include "server/CatalogueStamp.h"
#include "server/StampPicture.h"

namespace tarvena {

// The stamps a new catalogue starts with, and their pictures, drawn and encoded on demand.
class SampleCatalogue {
public:
    static const std::vector<CatalogueStamp>& stamps();
    // The picture of stamps()[index], encoded as its file name says (".png" or ".jpg").
    static StampPicture picture(std::size_t index);
};

}  // namespace tarvena
