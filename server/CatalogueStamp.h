#pragma once
#include <string>

namespace tarvena {

// One stamp as the catalogue keeps it. The search reply carries the same fields in this order,
// except that `picture` (a file name) becomes the full address of the picture.
struct CatalogueStamp {
    std::string nombre;
    std::string tema;
    std::string year;
    std::string picture;
    std::string descripcion;
    std::string tarifa;
};

}  // namespace tarvena
