#include "server/CatalogueDatabase.h"

#include <fmt/format.h>

#include <array>
#include <system_error>

#include "server/DatabaseError.h"
#include "server/PlainFileName.h"
#include "server/SampleCatalogue.h"
#include "server/SqliteConnection.h"

namespace tarvena {

namespace {

constexpr std::int64_t kSchemaVersion = 1;

// The CHECKs repeat addStamp's rule so that rows written by any other tool cannot break the reply either.
constexpr const char* kSchema = R"sql(
CREATE TABLE stamps (
    id INTEGER PRIMARY KEY,
    nombre TEXT NOT NULL CHECK (instr(nombre, ';') = 0),
    tema TEXT NOT NULL CHECK (instr(tema, ';') = 0),
    year TEXT NOT NULL CHECK (instr(year, ';') = 0),
    picture TEXT NOT NULL CHECK (instr(picture, ';') = 0),
    descripcion TEXT NOT NULL CHECK (instr(descripcion, ';') = 0),
    tarifa TEXT NOT NULL CHECK (instr(tarifa, ';') = 0)
);
CREATE TABLE pictures (
    name TEXT PRIMARY KEY,
    content_type TEXT NOT NULL,
    bytes BLOB NOT NULL
);
CREATE TABLE contact_messages (
    id INTEGER PRIMARY KEY,
    nombre TEXT NOT NULL,
    mail TEXT NOT NULL,
    mensaje TEXT NOT NULL,
    received_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
);
PRAGMA user_version = 1;
)sql";

constexpr std::string_view kColumns = "SELECT nombre, tema, year, picture, descripcion, tarifa FROM stamps ";
constexpr std::string_view kByName = R"sql(WHERE nombre LIKE ?1 ESCAPE '\' ORDER BY id)sql";
constexpr std::string_view kByTopic = R"sql(WHERE tema LIKE ?1 ESCAPE '\' ORDER BY id)sql";
constexpr std::string_view kByYear = R"sql(WHERE year = ?1 ORDER BY id)sql";

// SQLite refuses LIKE patterns longer than this; a text that long cannot be part of any catalogue field.
constexpr std::size_t kLongestLikePattern = 50000;

// The user's text as a LIKE pattern that matches it anywhere, its own "%" and "_" taken literally.
std::string containsPattern(std::string_view text) {
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

std::int64_t schemaVersion(SqliteConnection& connection) {
    auto statement = connection.prepare("PRAGMA user_version");
    return statement.step() ? statement.integer(0) : 0;
}

}  // namespace

CatalogueDatabase::CatalogueDatabase(const std::filesystem::path& file, std::string pictureBaseUrl)
    : pictureBaseUrl_(std::move(pictureBaseUrl)) {
    if (pictureBaseUrl_.find(';') != std::string::npos) {
        throw DatabaseError(fmt::format("picture address {} cannot contain ';'", pictureBaseUrl_));
    }
    try {
        if (file.has_parent_path()) {
            std::error_code ignored;  // a failure shows up when SQLite opens the file
            std::filesystem::create_directories(file.parent_path(), ignored);
        }
        connection_ = std::make_unique<SqliteConnection>(file);
        if (schemaVersion(*connection_) == 0) {
            // Two servers may open a new file at once: only the first one to hold the lock fills it.
            connection_->execute("BEGIN IMMEDIATE");
            try {
                if (schemaVersion(*connection_) == 0) {
                    connection_->execute(kSchema);
                    createSampleCatalogue();
                }
                connection_->execute("COMMIT");
            } catch (...) {
                try {
                    connection_->execute("ROLLBACK");
                } catch (const DatabaseError&) {
                    // The first fault is the one worth reporting; SQLite rolls back on close anyway.
                }
                throw;
            }
        }
        const std::int64_t version = schemaVersion(*connection_);
        if (version != kSchemaVersion) {
            throw DatabaseError(fmt::format("not a stamp catalogue (schema version {})", version));
        }
    } catch (const DatabaseError& error) {
        throw DatabaseError(fmt::format("catalogue {}: {}", file.string(), error.what()));
    }
}

CatalogueDatabase::~CatalogueDatabase() = default;

std::string CatalogueDatabase::searchReply(std::string_view text) {
    if (text.empty()) return "5;";
    std::lock_guard lock(mutex_);
    try {
        const std::string pattern = containsPattern(text);
        if (pattern.size() <= kLongestLikePattern) {
            if (auto records = recordsMatching(kByName, pattern); !records.empty()) return "1;" + records;
            if (auto records = recordsMatching(kByTopic, pattern); !records.empty()) return "2;" + records;
        }
        if (auto records = recordsMatching(kByYear, text); !records.empty()) return "3;" + records;
        return "4;";
    } catch (const DatabaseError&) {
        return "0;";
    }
}

std::string CatalogueDatabase::recordsMatching(std::string_view sql, std::string_view value) {
    auto statement = connection_->prepare(std::string(kColumns) + std::string(sql));
    statement.bind(1, value);
    std::string records;
    while (statement.step()) {
        for (int column = 0; column < 6; ++column) {
            records += column == 3 ? linkTo(statement.text(column)) : statement.text(column);
            records += ';';
        }
    }
    return records;
}

std::string CatalogueDatabase::linkTo(std::string_view picture) const {
    if (picture.empty()) return {};
    return pictureBaseUrl_ + std::string(picturePath) + std::string(picture);
}

bool CatalogueDatabase::storeContact(std::string_view nombre, std::string_view mail,
                                     std::string_view mensaje) {
    std::lock_guard lock(mutex_);
    try {
        auto statement =
            connection_->prepare("INSERT INTO contact_messages (nombre, mail, mensaje) VALUES (?1, ?2, ?3)");
        statement.bind(1, nombre).bind(2, mail).bind(3, mensaje).run();
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

bool CatalogueDatabase::addStamp(const CatalogueStamp& stamp, std::string* error) {
    const std::array<std::string_view, 6> fields = {stamp.nombre,  stamp.tema,        stamp.year,
                                                    stamp.picture, stamp.descripcion, stamp.tarifa};
    for (const auto field : fields) {
        if (field.find(';') != std::string_view::npos) {
            if (error != nullptr)
                *error = fmt::format("stamp \"{}\": no field may contain ';'", stamp.nombre);
            return false;
        }
    }
    std::lock_guard lock(mutex_);
    try {
        insertStamp(stamp);
        return true;
    } catch (const DatabaseError& failure) {
        if (error != nullptr) *error = failure.what();
        return false;
    }
}

bool CatalogueDatabase::addPicture(std::string_view name, const StampPicture& picture, std::string* error) {
    if (!isPlainFileName(name)) {
        if (error != nullptr) *error = fmt::format("picture name \"{}\" is not a plain file name", name);
        return false;
    }
    std::lock_guard lock(mutex_);
    try {
        insertPicture(name, picture);
        return true;
    } catch (const DatabaseError& failure) {
        if (error != nullptr) *error = failure.what();
        return false;
    }
}

std::optional<StampPicture> CatalogueDatabase::picture(std::string_view name) {
    std::lock_guard lock(mutex_);
    try {
        auto statement = connection_->prepare("SELECT content_type, bytes FROM pictures WHERE name = ?1");
        statement.bind(1, name);
        if (!statement.step()) return std::nullopt;
        return StampPicture{statement.text(0), statement.blob(1)};
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
}

std::size_t CatalogueDatabase::stampCount() {
    std::lock_guard lock(mutex_);
    try {
        auto statement = connection_->prepare("SELECT count(*) FROM stamps");
        return statement.step() ? static_cast<std::size_t>(statement.integer(0)) : 0;
    } catch (const DatabaseError&) {
        return 0;
    }
}

void CatalogueDatabase::createSampleCatalogue() {
    const auto& stamps = SampleCatalogue::stamps();
    for (std::size_t index = 0; index < stamps.size(); ++index) {
        const StampPicture picture = SampleCatalogue::picture(index);
        if (picture.bytes.empty()) {
            throw DatabaseError(fmt::format("cannot encode the sample picture {}", stamps[index].picture));
        }
        insertStamp(stamps[index]);
        insertPicture(stamps[index].picture, picture);
    }
}

void CatalogueDatabase::insertStamp(const CatalogueStamp& stamp) {
    auto statement = connection_->prepare(
        "INSERT INTO stamps (nombre, tema, year, picture, descripcion, tarifa) VALUES (?1, ?2, ?3, ?4, ?5, "
        "?6)");
    statement.bind(1, stamp.nombre)
        .bind(2, stamp.tema)
        .bind(3, stamp.year)
        .bind(4, stamp.picture)
        .bind(5, stamp.descripcion)
        .bind(6, stamp.tarifa)
        .run();
}

void CatalogueDatabase::insertPicture(std::string_view name, const StampPicture& picture) {
    auto statement = connection_->prepare(
        "INSERT OR REPLACE INTO pictures (name, content_type, bytes) VALUES (?1, ?2, ?3)");
    statement.bind(1, name).bind(2, picture.contentType).bindBlob(3, picture.bytes).run();
}

}  // namespace tarvena
