/*
 * Keeps stamps, pictures and contact messages in one SQLite file. The constructor settles whether
 * the file may be used and brings its schema up to date before any other call can run. Reads then
 * take a pooled connection each, while every later change goes through write(), which admits one
 * writer at a time, wraps the work in a transaction and raises the commit count that picture
 * revisions are made from. Contact messages add a step in front of that: callers queue, and one of
 * them commits for the group.
 */
#include "server/SqliteCatalogueStore.h"

#include <fmt/format.h>

#include <system_error>

#include "server/CatalogueMigrations.h"
#include "server/DatabaseError.h"
#include "server/SampleCatalogue.h"

namespace tarvena {

namespace {

constexpr std::size_t kConnections = 64;
// Caps one batch: 300 waiting messages take two commits, of 256 and 44.
constexpr std::size_t kContactsPerCommit = 256;

// Each stamp classed by what it matches first (1 name, 2 topic, 3 year): the three searches in one
// pass over the table in its own order, with nothing to sort or set aside. An empty pattern (NULL)
// matches no name or topic.
constexpr const char* kSearch = R"sql(
SELECT CASE WHEN nombre LIKE nullif(?1, '') ESCAPE '\' THEN 1
            WHEN tema LIKE nullif(?1, '') ESCAPE '\' THEN 2
            WHEN year = ?2 THEN 3 END AS kind,
       nombre, tema, year, picture, descripcion, tarifa
FROM stamps WHERE kind IS NOT NULL ORDER BY id
)sql";

std::int64_t pragmaValue(SqliteConnection& connection, const char* pragma) {
    auto statement = connection.prepare(pragma);
    return statement.step() ? statement.integer(0) : 0;
}

// The schema as SQLite keeps it, to tell a catalogue from another program's database.
std::string schemaText(SqliteConnection& connection) {
    // Sorting by type and name makes the text independent of the order in which things were
    // created. Indexes SQLite makes by itself have a NULL sql, and without coalesce the whole
    // concatenated line would be NULL.
    auto statement = connection.prepare(
        "SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_schema ORDER BY type, name");
    std::string text;
    while (statement.step()) text += statement.text(0) + "\n";
    return text;
}

// Runs the first migration in a throwaway memory database, so the expected text comes from SQLite
// itself and can be compared exactly. This relies on the first entry in the list being version 1.
std::string firstVersionSchema() {
    SqliteConnection memory(":memory:");
    memory.execute(catalogueMigrations().front().sqlite);
    return schemaText(memory);
}

void migrate(SqliteConnection& connection, std::int64_t from) {
    for (const auto& migration : catalogueMigrations()) {
        if (migration.version > from) connection.execute(migration.sqlite);
    }
    connection.execute(fmt::format("PRAGMA user_version = {}", latestCatalogueVersion()).c_str());
    connection.execute(
        fmt::format("PRAGMA application_id = {}", SqliteCatalogueStore::kApplicationId).c_str());
}

void insertStamp(SqliteConnection& connection, const CatalogueStamp& stamp) {
    connection
        .cached(
            "INSERT INTO stamps (nombre, tema, year, picture, descripcion, tarifa) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6)")
        .bind(1, stamp.nombre)
        .bind(2, stamp.tema)
        .bind(3, stamp.year)
        .bind(4, stamp.picture)
        .bind(5, stamp.descripcion)
        .bind(6, stamp.tarifa)
        .run();
}

void insertPicture(SqliteConnection& connection, std::string_view name, const StampPicture& picture) {
    connection.cached("INSERT OR REPLACE INTO pictures (name, content_type, bytes) VALUES (?1, ?2, ?3)")
        .bind(1, name)
        .bind(2, picture.contentType)
        .bindBlob(3, picture.bytes)
        .run();
}

void insertSampleCatalogue(SqliteConnection& connection) {
    SampleCatalogue::forEach([&](const CatalogueStamp& stamp, const StampPicture& picture) {
        insertStamp(connection, stamp);
        insertPicture(connection, stamp.picture, picture);
    });
}

// Runs `body` between BEGIN IMMEDIATE and COMMIT, rolled back when it throws.
template <class Body>
void inTransaction(SqliteConnection& connection, Body&& body) {
    // IMMEDIATE takes the write lock at the start. With a plain BEGIN, a body that reads before it
    // writes could be refused the lock halfway, after another writer had committed.
    connection.execute("BEGIN IMMEDIATE");
    try {
        body();
        // Inside the try, so that a failed COMMIT is rolled back too and the connection is not
        // left in an open transaction.
        connection.execute("COMMIT");
    } catch (...) {
        try {
            connection.execute("ROLLBACK");
        } catch (const DatabaseError&) {
            // The first fault is the one worth reporting; SQLite rolls back on close anyway.
        }
        throw;
    }
}

std::unique_ptr<SqliteConnection> openConnection(const std::filesystem::path& file) {
    auto connection = std::make_unique<SqliteConnection>(file);
    // This setting belongs to the connection, not the file, so each new one needs it. With a WAL
    // journal, FULL syncs the log at every commit; a lower level could lose the last commits in a
    // power cut.
    connection->execute("PRAGMA synchronous = FULL");
    return connection;
}

}  // namespace

SqliteCatalogueStore::SqliteCatalogueStore(const std::filesystem::path& file)
    : file_(file), pool_([file] { return openConnection(file); }, kConnections) {
    try {
        if (file.has_parent_path()) {
            std::error_code ignored;  // a failure shows up when SQLite opens the file
            std::filesystem::create_directories(file.parent_path(), ignored);
        }
        auto connection = pool_.acquire();
        prepareFile(*connection);
    } catch (const DatabaseError& error) {
        throw DatabaseError(fmt::format("catalogue {}: {}", file.string(), error.what()));
    }
}

void SqliteCatalogueStore::prepareFile(SqliteConnection& connection) {
    // A first look without the write lock, so another program's file is refused before a write
    // transaction is begun on it.
    const auto applicationId = pragmaValue(connection, "PRAGMA application_id");
    if (applicationId != 0 && applicationId != kApplicationId) {
        throw DatabaseError(fmt::format("not a stamp catalogue (application id {:#x})", applicationId));
    }
    // Two servers may open a new file at once: the checks are made again under the write lock.
    inTransaction(connection, [&] {
        const auto id = pragmaValue(connection, "PRAGMA application_id");
        const auto version = pragmaValue(connection, "PRAGMA user_version");
        if (id == kApplicationId) {
            if (version > latestCatalogueVersion()) {
                throw DatabaseError(
                    fmt::format("made by a newer version of this program (schema {})", version));
            }
            if (version < latestCatalogueVersion()) migrate(connection, version);
            return;
        }
        const std::string schema = schemaText(connection);
        // Both must hold for a file to count as new: tables without an id belong to something
        // else, and so does a version number without tables.
        if (schema.empty() && version == 0) {
            migrate(connection, 0);
            insertSampleCatalogue(connection);
        } else if (version == 1 && schema == firstVersionSchema()) {
            migrate(connection, 1);  // written before catalogues carried the application id
        } else {
            throw DatabaseError(fmt::format("not a stamp catalogue (schema version {})", version));
        }
    });
    std::string verdict = "no answer";
    {
        // The block ends the statement's life before the journal mode is changed, which SQLite
        // refuses while a read is open. The argument 1 stops the check at the first problem; a
        // sound file answers with the single row "ok".
        auto check = connection.prepare("PRAGMA integrity_check(1)");
        if (check.step()) verdict = check.text(0);
    }
    if (verdict != "ok") throw DatabaseError(fmt::format("damaged ({})", verdict));
    // Must come after the transaction, since SQLite cannot switch to WAL inside one.
    connection.execute("PRAGMA journal_mode = WAL");
}

void SqliteCatalogueStore::search(std::optional<std::string_view> pattern, std::string_view year,
                                  const Matched& each) {
    auto connection = pool_.acquire();
    try {
        auto& statement = connection->cached(kSearch);
        // A missing pattern is bound as empty text, which the query turns into NULL, leaving only
        // the year to match.
        statement.bind(1, pattern.value_or("")).bind(2, year);
        // The callback gets views into SQLite's buffers, so it must copy whatever it keeps beyond
        // its own call. Running to the last row ends the read, so no reset is needed here.
        while (statement.step()) {
            each(static_cast<Field>(statement.integer(0)),
                 {statement.view(1), statement.view(2), statement.view(3), statement.view(4),
                  statement.view(5), statement.view(6)});
        }
    } catch (...) {
        // The callback may have thrown between two rows, leaving the statement in the middle of
        // its read, so this connection is not reused.
        connection.discard();
        throw;
    }
}

std::optional<StampPicture> SqliteCatalogueStore::picture(std::string_view name) {
    auto connection = pool_.acquire();
    try {
        auto& statement = connection->cached("SELECT content_type, bytes FROM pictures WHERE name = ?1");
        statement.bind(1, name);
        std::optional<StampPicture> found;
        // text() and blob() return copies, so the picture outlives the reset below.
        if (statement.step()) found = StampPicture{statement.text(0), statement.blob(1)};
        statement.reset();  // ends the read at once rather than at the next use
        return found;
    } catch (...) {
        connection.discard();
        throw;
    }
}

std::string SqliteCatalogueStore::pictureRevision(std::string_view) {
    auto connection = pool_.acquire();
    try {
        // Each pooled connection notices a commit for itself, so one commit by another process can
        // raise the count several times: by three if three connections come to ask. The revision
        // may therefore change while a picture has not.
        if (connection->othersCommitted()) ++commitsSeen_;
    } catch (...) {
        connection.discard();
        throw;
    }
    return std::to_string(commitsSeen_.load());
}

std::vector<std::string> SqliteCatalogueStore::pictureNames() {
    auto connection = pool_.acquire();
    auto& statement = connection->cached("SELECT name FROM pictures ORDER BY name");
    std::vector<std::string> names;
    while (statement.step()) names.push_back(statement.text(0));
    return names;
}

std::size_t SqliteCatalogueStore::stampCount() {
    auto connection = pool_.acquire();
    auto& statement = connection->cached("SELECT count(*) FROM stamps");
    const auto count = statement.step() ? static_cast<std::size_t>(statement.integer(0)) : 0;
    // Only one row was read, not the end of the result. An unfinished read would keep its old
    // snapshot open on the idle connection and hold back WAL checkpoints.
    statement.reset();
    return count;
}

void SqliteCatalogueStore::write(const std::function<void(SqliteConnection&)>& body) {
    // Taken before a connection is acquired, so writers waiting their turn do not occupy the pool.
    std::lock_guard lock(writer_);
    auto connection = pool_.acquire();
    try {
        inTransaction(*connection, [&] { body(*connection); });
        // Before the connection is given back: its own commits do not show in its data version.
        ++commitsSeen_;
    } catch (...) {
        connection.discard();
        throw;
    }
}

// One caller's message, living on that caller's stack with views of its arguments. The pointer in
// the queue stays valid because storeContact() does not return before `done` is set. `done` and
// `failure` are written under contactMutex_.
struct SqliteCatalogueStore::PendingContact {
    std::string_view nombre, mail, mensaje;
    bool done = false;
    std::exception_ptr failure;
};

// Group commit without a thread of its own. If A arrives alone, it commits at once; B, C and D
// arriving meanwhile wait, and when A finishes, one of them commits all three in a single
// transaction.
void SqliteCatalogueStore::storeContact(std::string_view nombre, std::string_view mail,
                                        std::string_view mensaje) {
    PendingContact mine{nombre, mail, mensaje};
    std::unique_lock lock(contactMutex_);
    contactQueue_.push_back(&mine);
    // A loop, because a thread may commit a batch that lacks its own message: with 300 waiting,
    // number 280 can take over, commit the first 256 and still have to go round again.
    while (!mine.done) {
        if (committingContacts_) {
            contactCommitted_.wait(lock);
            continue;
        }
        // No commit is under way: this thread commits every message waiting now, its own among them.
        committingContacts_ = true;
        const std::size_t count = std::min<std::size_t>(contactQueue_.size(), kContactsPerCommit);
        std::vector<PendingContact*> batch(contactQueue_.begin(),
                                           contactQueue_.begin() + static_cast<long>(count));
        contactQueue_.erase(contactQueue_.begin(), contactQueue_.begin() + static_cast<long>(count));
        // Released during the slow commit so that new messages can join the queue for the next
        // batch.
        lock.unlock();
        std::exception_ptr failure;
        try {
            write([&](SqliteConnection& connection) {
                for (const PendingContact* contact : batch) {
                    connection
                        .cached("INSERT INTO contact_messages (nombre, mail, mensaje) VALUES (?1, ?2, ?3)")
                        .bind(1, contact->nombre)
                        .bind(2, contact->mail)
                        .bind(3, contact->mensaje)
                        .run();
                }
            });
        } catch (...) {
            // Held rather than thrown at once: leaving here would keep committingContacts_ set and
            // the other callers waiting for ever. The batch is one transaction, so its failure is
            // reported to every caller in it.
            failure = std::current_exception();
        }
        // From here to the wait or return the lock is held, so no caller can see `done` and drop
        // its message while the loop still writes to it.
        lock.lock();
        for (PendingContact* contact : batch) {
            contact->failure = failure;
            contact->done = true;
        }
        committingContacts_ = false;
        // Wakes all waiters: those in the batch can return, and one of the rest must take over the
        // next commit.
        contactCommitted_.notify_all();
    }
    if (mine.failure) std::rethrow_exception(mine.failure);
}

void SqliteCatalogueStore::addStamp(const CatalogueStamp& stamp) {
    write([&](SqliteConnection& connection) { insertStamp(connection, stamp); });
}

void SqliteCatalogueStore::addPicture(std::string_view name, const StampPicture& picture) {
    write([&](SqliteConnection& connection) { insertPicture(connection, name, picture); });
}

// Deleting and refilling share one transaction, so readers see either the old catalogue or the
// complete sample. Added stamps and pictures go; contact messages stay.
void SqliteCatalogueStore::loadSampleCatalogue() {
    write([](SqliteConnection& connection) {
        connection.execute("DELETE FROM stamps");
        connection.execute("DELETE FROM pictures");
        insertSampleCatalogue(connection);
    });
}

}  // namespace tarvena
