#pragma once
#include <span>

namespace tarvena {

// One step of the catalogue's schema, written once for each store. Both stores run the same steps
// in the same order and record the version they have reached, so they always hold the same tables.
struct CatalogueMigration {
    int version;
    const char* sqlite;
    const char* postgresql;
};

std::span<const CatalogueMigration> catalogueMigrations();
int latestCatalogueVersion();

}  // namespace tarvena
