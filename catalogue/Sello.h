#pragma once
#include <string>

namespace tarvena {

// One stamp of a search reply, its six texts kept exactly as they arrived.
struct Sello {
    Sello() = default;
    Sello(std::string nombreSello, std::string temaSello, std::string yearSello, std::string enlaceImagen,
          std::string descripcionSello, std::string tarifaSello)
        : nombre(std::move(nombreSello)),
          tema(std::move(temaSello)),
          year(std::move(yearSello)),
          link(std::move(enlaceImagen)),
          descripcion(std::move(descripcionSello)),
          tarifa(std::move(tarifaSello)) {}

    std::string nombre;
    std::string tema;
    std::string year;
    std::string link;
    std::string descripcion;
    std::string tarifa;

    friend bool operator==(const Sello&, const Sello&) = default;
};

}  // namespace tarvena
