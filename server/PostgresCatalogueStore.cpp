#include "server/PostgresCatalogueStore.h"

#include <fmt/format.h>

#include "server/CatalogueMigrations.h"
#include "server/DatabaseError.h"
#include "server/SampleCatalogue.h"

namespace tarvena {

namespace {

constexpr std::size_t kConnections = 16;
// Written into catalogue_schema when the schema is made and compared at each later start, so
// changing it would make existing catalogues be refused.
constexpr std::string_view kApplication = "tarvena-catalogue";
// Taken while the schema is checked or made, so that servers starting together make it once.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(1415988033)";

// As in the SQLite store: each stamp classed by what it matches first, in one round trip. LIKE in
// the C collation with ASCII letters folded gives the same matches as SQLite's LIKE; the pattern
// comes folded already, so that it is not folded again for every stamp.
constexpr std::string_view kSearch = R"sql(
SELECT kind::text, nombre, tema, year, picture, descripcion, tarifa FROM (
    SELECT CASE WHEN lower(nombre COLLATE "C") LIKE nullif($1::text, '') ESCAPE '\' THEN 1
                WHEN lower(tema COLLATE "C") LIKE nullif($1::text, '') ESCAPE '\' THEN 2
                WHEN year = $2::text THEN 3 END AS kind,
           id, nombre, tema, year, picture, descripcion, tarifa
    FROM stamps) AS classed
WHERE kind IS NOT NULL ORDER BY id
)sql";

constexpr std::string_view kInsertStamp =
    "INSERT INTO stamps (nombre, tema, year, picture, descripcion, tarifa) VALUES ($1::text, $2::text, "
    "$3::text, "
    "$4::text, $5::text, $6::text)";
// A name already stored gets the new type and bytes instead of failing, so stamps that share a
// picture can each insert it.
constexpr std::string_view kInsertPicture =
    "INSERT INTO pictures (name, content_type, bytes) VALUES ($1::text, $2::text, $3::bytea) "
    "ON CONFLICT (name) DO UPDATE SET content_type = EXCLUDED.content_type, bytes = EXCLUDED.bytes";

void insertStamp(PostgresConnection& connection, const CatalogueStamp& stamp) {
    connection.run(kInsertStamp,
                   {parameter(stamp.nombre), parameter(stamp.tema), parameter(stamp.year),
                    parameter(stamp.picture), parameter(stamp.descripcion), parameter(stamp.tarifa)});
}

void insertPicture(PostgresConnection& connection, std::string_view name, const StampPicture& picture) {
    connection.run(kInsertPicture,
                   {parameter(name), parameter(picture.contentType), parameter(picture.bytes)});
}

void insertSampleCatalogue(PostgresConnection& connection) {
    SampleCatalogue::forEach([&](const CatalogueStamp& stamp, const StampPicture& picture) {
        insertStamp(connection, stamp);
        insertPicture(connection, stamp.picture, picture);
    });
}

// Runs the migrations newer than `from` in list order: from 2 with a latest version of 4, those
// numbered 3 and 4. It opens no transaction itself; the caller must hold one, or a failed step
// would leave the schema between two versions.
void migrate(PostgresConnection& connection, int from) {
    for (const auto& migration : catalogueMigrations()) {
        if (migration.version > from) connection.execute(migration.postgresql);
    }
    const std::string version = std::to_string(latestCatalogueVersion());
    // No WHERE is needed because the table holds a single row, which must exist before this runs.
    connection.run("UPDATE catalogue_schema SET version = $1::text::integer", {parameter(version)});
}

// The body signals failure only by throwing. A normal return commits, an early one too; an
// exception, even from COMMIT itself, rolls back and is passed on.
void transaction(PostgresConnection& connection, const auto& body) {
    connection.execute("BEGIN");
    try {
        body();
        connection.execute("COMMIT");
    } catch (...) {
        try {
            connection.execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // The first fault is the one worth reporting.
        }
        throw;
    }
}

}  // namespace

bool PostgresCatalogueStore::isAddress(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

// The lambda holds its own copy of the URI, so opening connections later does not depend on the
// caller's string.
PostgresCatalogueStore::PostgresCatalogueStore(const std::string& uri)
    : pool_([uri] { return std::make_unique<PostgresConnection>(uri); }, kConnections) {
    try {
        auto connection = pool_.acquire();
        prepareDatabase(*connection);
    } catch (const DatabaseError& error) {
        throw DatabaseError(fmt::format("catalogue {}: {}", PostgresConnection::describe(uri), error.what()));
    }
}

// Tells three cases apart: a marked catalogue is checked and upgraded, an unmarked schema with
// tables is refused, and an empty one is set up and filled with the samples. PostgreSQL creates
// tables transactionally, so a failure on the way leaves no half-made catalogue behind.
void PostgresCatalogueStore::prepareDatabase(PostgresConnection& connection) {
    transaction(connection, [&] {
        // Must come before the look at the marker table: a server that waited here then finds the
        // table the first one committed. The end of the transaction releases the lock.
        connection.execute(kSchemaLock);
        // to_regclass gives NULL for a missing table, where selecting from it would raise an error
        // and abort the transaction.
        const auto marked = connection.run("SELECT to_regclass('catalogue_schema') IS NOT NULL", {});
        if (marked.text(0, 0) == "t") {
            const auto schema = connection.run("SELECT application, version::text FROM catalogue_schema", {});
            // The row count is tested first, so an empty marker table is refused without reading a
            // row that is not there.
            if (schema.rows() != 1 || schema.text(0, 0) != kApplication) {
                throw DatabaseError("not a stamp catalogue (another program's schema table)");
            }
            const int version = std::stoi(schema.text(0, 1));
            if (version > latestCatalogueVersion()) {
                throw DatabaseError(
                    fmt::format("made by a newer version of this program (schema {})", version));
            }
            if (version < latestCatalogueVersion()) migrate(connection, version);
            // Leaves only the lambda, so the transaction still commits. The samples are not loaded
            // again, even if the catalogue has been emptied since.
            return;
        }
        const auto tables = connection.run(
            "SELECT count(*)::text FROM pg_catalog.pg_tables WHERE schemaname = current_schema()", {});
        if (tables.text(0, 0) != "0")
            throw DatabaseError("not a stamp catalogue (the database holds other tables)");
        connection.execute(
            "CREATE TABLE catalogue_schema (application TEXT NOT NULL, version INTEGER NOT NULL)");
        // Version 0 goes in first because migrate only updates the row.
        connection.run("INSERT INTO catalogue_schema (application, version) VALUES ($1::text, 0)",
                       {parameter(kApplication)});
        migrate(connection, 0);
        insertSampleCatalogue(connection);
    });
}

// The body's result is returned by value and must not refer to the connection, whose loan ends
// here. An error such as a rejected statement leaves a healthy connection in use.
template <class Body>
auto PostgresCatalogueStore::withConnection(Body&& body) {
    auto connection = pool_.acquire();
    try {
        return body(*connection);
    } catch (...) {
        if (!connection->healthy()) connection.discard();
        throw;
    }
}

// The rollback happens inside, before withConnection judges the connection's health.
template <class Body>
void PostgresCatalogueStore::inTransaction(Body&& body) {
    withConnection([&](PostgresConnection& connection) {
        transaction(connection, [&] { body(connection); });
        return 0;
    });
}

void PostgresCatalogueStore::search(std::optional<std::string_view> pattern, std::string_view year,
                                    const Matched& each) {
    // As lower() folds in the C collation: ASCII letters only.
    std::string folded(pattern.value_or(""));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    withConnection([&](PostgresConnection& connection) {
        const auto rows = connection.run(kSearch, {parameter(folded), parameter(year)});
        for (int row = 0; row < rows.rows(); ++row) {
            each(static_cast<Field>(rows.view(row, 0).front() - '0'),
                 {rows.view(row, 1), rows.view(row, 2), rows.view(row, 3), rows.view(row, 4),
                  rows.view(row, 5), rows.view(row, 6)});
        }
        return 0;
    });
}

std::optional<StampPicture> PostgresCatalogueStore::picture(std::string_view name) {
    return withConnection([&](PostgresConnection& connection) -> std::optional<StampPicture> {
        const auto rows = connection.run("SELECT content_type, bytes FROM pictures WHERE name = $1::text",
                                         {parameter(name)}, true);
        // An unknown name is an ordinary outcome, not an error.
        if (rows.rows() == 0) return std::nullopt;
        return StampPicture{rows.text(0, 0), rows.bytes(0, 1)};
    });
}

// The row's transaction id changes with every write of it; no row, no picture.
std::string PostgresCatalogueStore::pictureRevision(std::string_view name) {
    return withConnection([&](PostgresConnection& connection) {
        const auto rows =
            connection.run("SELECT xmin::text FROM pictures WHERE name = $1::text", {parameter(name)});
        return rows.rows() == 0 ? std::string("none") : rows.text(0, 0);
    });
}

std::vector<std::string> PostgresCatalogueStore::pictureNames() {
    return withConnection([](PostgresConnection& connection) {
        const auto rows = connection.run("SELECT name FROM pictures ORDER BY name", {});
        std::vector<std::string> names;
        for (int row = 0; row < rows.rows(); ++row) names.push_back(rows.text(row, 0));
        return names;
    });
}

std::size_t PostgresCatalogueStore::stampCount() {
    return withConnection([](PostgresConnection& connection) {
        // A count without grouping yields one row even for an empty table, so there is always a
        // "0" or more to parse.
        return static_cast<std::size_t>(
            std::stoull(connection.run("SELECT count(*)::text FROM stamps", {}).text(0, 0)));
    });
}

void PostgresCatalogueStore::storeContact(std::string_view nombre, std::string_view mail,
                                          std::string_view mensaje) {
    withConnection([&](PostgresConnection& connection) {
        connection.run(
            "INSERT INTO contact_messages (nombre, mail, mensaje) VALUES ($1::text, $2::text, $3::text)",
            {parameter(nombre), parameter(mail), parameter(mensaje)});
        return 0;
    });
}

void PostgresCatalogueStore::addStamp(const CatalogueStamp& stamp) {
    withConnection([&](PostgresConnection& connection) {
        insertStamp(connection, stamp);
        return 0;
    });
}

void PostgresCatalogueStore::addPicture(std::string_view name, const StampPicture& picture) {
    withConnection([&](PostgresConnection& connection) {
        insertPicture(connection, name, picture);
        return 0;
    });
}

// Replaces all stamps and pictures, added ones included, but keeps the contact messages. Other
// connections see the old catalogue until the commit, and a failure keeps it.
void PostgresCatalogueStore::loadSampleCatalogue() {
    inTransaction([](PostgresConnection& connection) {
        connection.execute("DELETE FROM stamps");
        connection.execute("DELETE FROM pictures");
        insertSampleCatalogue(connection);
    });
}

}  // namespace tarvena
