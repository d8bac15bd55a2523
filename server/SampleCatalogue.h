#pragma once
#include <cstddef>
#include <functional>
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
    // Every stamp with its picture, for a store to insert; throws DatabaseError when a picture
    // cannot be encoded.
    static void forEach(const std::function<void(const CatalogueStamp&, const StampPicture&)>& insert);
};

}  // namespace tarvena
