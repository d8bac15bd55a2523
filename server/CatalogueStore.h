#pragma once
#include <cstddef>
#include <functional>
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
    // What a stamp found was matched by, numbered as the reply's status.
    enum class Field { Name = 1, Topic = 2, Year = 3 };
    // A stamp's fields as the store reads them, valid only during the call they are passed to.
    struct StampFields {
        std::string_view nombre, tema, year, picture, descripcion, tarifa;
    };
    using Matched = std::function<void(Field, const StampFields&)>;

    virtual ~CatalogueStore() = default;

    // In one query, every stamp that matches, in catalogue order, passed to `each` with what it
    // matches first: its name LIKE `pattern` (ASCII letters in any case, "\" escaping), else its
    // topic, else its year equal to `year`. Without a pattern only the year is searched.
    virtual void search(std::optional<std::string_view> pattern, std::string_view year,
                        const Matched& each) = 0;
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
