#pragma once
#include <string>

#include "server/CatalogueStore.h"
#include "server/ConnectionPool.h"
#include "server/PostgresConnection.h"

namespace tarvena {

// The catalogue in a PostgreSQL database, for a catalogue served by many processes. The database
// records this program's name and the schema version in a table of its own; an empty database is
// given the schema and the sample catalogue, one holding other tables is refused.
class PostgresCatalogueStore : public CatalogueStore {
public:
    static bool isAddress(std::string_view location);

    // Throws DatabaseError when the server cannot be reached or the database is not a catalogue.
    explicit PostgresCatalogueStore(const std::string& uri);

    void search(std::optional<std::string_view> pattern, std::string_view year, const Matched& each) override;
    std::optional<StampPicture> picture(std::string_view name) override;
    std::string pictureRevision(std::string_view name) override;
    std::vector<std::string> pictureNames() override;
    std::size_t stampCount() override;
    void storeContact(std::string_view nombre, std::string_view mail, std::string_view mensaje) override;
    void addStamp(const CatalogueStamp& stamp) override;
    void addPicture(std::string_view name, const StampPicture& picture) override;
    void loadSampleCatalogue() override;

private:
    using Pool = ConnectionPool<PostgresConnection>;
    void prepareDatabase(PostgresConnection& connection);
    // Runs `body` on a pooled connection; a connection that a fault has broken is not reused.
    template <class Body>
    auto withConnection(Body&& body);
    template <class Body>
    void inTransaction(Body&& body);

    Pool pool_;
};

}  // namespace tarvena
