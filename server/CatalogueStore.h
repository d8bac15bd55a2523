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
    // What the stamps found were matched by, numbered as the reply's status.
    enum class Field { Name = 1, Topic = 2, Year = 3 };
    struct Found {
        Field field = Field::Name;
        std::vector<CatalogueStamp> stamps;  // in catalogue order; none when nothing matched
    };

    virtual ~CatalogueStore() = default;

    // In one query: the stamps whose name is LIKE `pattern` (ASCII letters in any case, "\"
    // escaping); when there are none, those whose topic is; when there are none, those whose year
    // equals `year`. Without a pattern only the year is searched.
    virtual Found search(std::optional<std::string_view> pattern, std::string_view year) = 0;
    virtual std::optional<StampPicture> picture(std::string_view name) = 0;
    // A value that changes whenever the picture under `name` may have changed, appeared or gone,
    // here or through another process; found without reading the picture's bytes.
    virtual std::string pictureRevision(std::string_view name) = 0;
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
