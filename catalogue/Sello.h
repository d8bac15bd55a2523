#pragma once
#include <string_view>

namespace tarvena {

// One stamp of a search reply, its six texts exactly as they arrived: views into the reply that the
// list holding the stamp keeps (SearchResults), so a reply of thousands of stamps is read without
// a copy of each text.
struct Sello {
    std::string_view nombre;
    std::string_view tema;
    std::string_view year;
    std::string_view link;
    std::string_view descripcion;
    std::string_view tarifa;

    friend bool operator==(const Sello&, const Sello&) = default;
};

}  // namespace tarvena
