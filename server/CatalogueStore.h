#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/CatalogueStamp.h"
#include "server/StampPicture.h"

namespace tarvena {

// Where the catalogue, its pictures and the contact messages are kept: a SQLite file or a
// PostgreSQL database, with the same schema and the same answers. Safe to call from many threads.
// Every fault of the storage throws DatabaseError; every value reaches it as a bound parameter.
class CatalogueStore {
public:
    enum class Field { Name, Topic, Year };

    virtual ~CatalogueStore() = default;

    // The stamps in catalogue order whose name or topic is LIKE `value` (ASCII letters in any case,
    // "\" escaping), or whose year equals `value`.
    virtual std::vector<CatalogueStamp> find(Field field, std::string_view value) = 0;
    virtual std::optional<StampPicture> picture(std::string_view name) = 0;
    virtual std::vector<std::string> pictureNames() = 0;
    virtual std::size_t stampCount() = 0;

    // Each one transaction, durable once it returns.
    virtual void storeContact(std::string_view nombre, std::string_view mail, std::string_view mensaje) = 0;
    virtual void addStamp(const CatalogueStamp& stamp) = 0;
    virtual void addPicture(std::string_view name, const StampPicture& picture) = 0;
    // Replaces every stamp and picture with the sample catalogue; contact messages stay.
    virtual void loadSampleCatalogue() = 0;
};

}  // namespace tarvena
