#include "server/CatalogueDatabase.h"

#include <fmt/format.h>

#include <array>

#include "server/DatabaseError.h"
#include "server/PlainFileName.h"
#include "server/PostgresCatalogueStore.h"
#include "server/SqliteCatalogueStore.h"
#include "server/Utf8.h"

namespace tarvena {

namespace {

// SQLite refuses LIKE patterns longer than this; a text that long cannot be part of any catalogue field.
// Both stores skip the pattern searches past it, so that they give the same answers.
constexpr std::size_t kLongestLikePattern = 50000;

// The user's text as a LIKE pattern that matches it anywhere, its own "%" and "_" taken literally.
std::string containsPattern(std::string_view text) {
    std::string pattern = "%";
    for (const char c : text) {
        // The backslash is escaped too, or one typed by the user would change the meaning of the
        // character after it. "50%" becomes "%50\%%".
        if (c == '\\' || c == '%' || c == '_') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

std::unique_ptr<CatalogueStore> openStore(const std::string& location) {
    if (PostgresCatalogueStore::isAddress(location))
        return std::make_unique<PostgresCatalogueStore>(location);
    return std::make_unique<SqliteCatalogueStore>(location);
}

// The stores report a fault of the database by throwing; here it becomes the Result, "cannot WHAT: REASON".
template <class Action>
runtime::Result<void> reported(const std::string& what, Action&& action) {
    // Only DatabaseError becomes a Result; other exceptions pass through to the caller.
    try {
        action();
        return {};
    } catch (const DatabaseError& failure) {
        return runtime::Error{"cannot " + what + ": " + failure.what()};
    }
}

}  // namespace

CatalogueDatabase::CatalogueDatabase(const std::string& location, std::string pictureBaseUrl)
    : pictureBaseUrl_(std::move(pictureBaseUrl)) {
    // linkTo() puts this address into a reply field, where a ';' would split it in two. Checked
    // before the store is opened, so a refused address leaves no new database file behind.
    if (pictureBaseUrl_.find(';') != std::string::npos) {
        throw DatabaseError(fmt::format("picture address {} cannot contain ';'", pictureBaseUrl_));
    }
    store_ = openStore(location);
}

CatalogueDatabase::~CatalogueDatabase() = default;

bool CatalogueDatabase::isCatalogueText(std::string_view text) {
    return text.find('\0') == std::string_view::npos && isValidUtf8(text);
}

std::string CatalogueDatabase::searchReply(std::string_view text) {
    if (text.empty()) return "5;";
    if (!isCatalogueText(text)) return "4;";
    try {
        const std::string pattern = containsPattern(text);
        // The stamps of the best field only: a better one found later starts the reply again.
        int best = 4;
        std::string reply = "4;";
        store_->search(
            pattern.size() <= kLongestLikePattern ? std::optional<std::string_view>(pattern) : std::nullopt,
            text, [&](CatalogueStore::Field field, const CatalogueStore::StampFields& stamp) {
                const int kind = static_cast<int>(field);
                if (kind > best) return;
                if (kind < best) {
                    best = kind;
                    reply = std::to_string(kind) + ";";
                }
                appendRecord(reply, stamp);
            });
        return reply;
    } catch (const DatabaseError&) {
        return "0;";
    }
}

// The six fields, each followed by ";", the picture as a link.
void CatalogueDatabase::appendRecord(std::string& reply, const CatalogueStore::StampFields& stamp) const {
    for (const std::string_view field : {stamp.nombre, stamp.tema, stamp.year})
        reply.append(field).append(";");
    if (!stamp.picture.empty()) reply.append(pictureBaseUrl_).append(picturePath).append(stamp.picture);
    reply.append(";");
    for (const std::string_view field : {stamp.descripcion, stamp.tarifa}) reply.append(field).append(";");
}

bool CatalogueDatabase::storeContact(std::string_view nombre, std::string_view mail,
                                     std::string_view mensaje) {
    // The reply says only whether the message was stored.
    return static_cast<bool>(
        reported("store the message", [&] { store_->storeContact(nombre, mail, mensaje); }));
}

runtime::Result<void> CatalogueDatabase::addStamp(const CatalogueStamp& stamp) {
    const std::string what = fmt::format("add stamp \"{}\"", stamp.nombre);
    const std::array<std::string_view, 6> fields = {stamp.nombre,  stamp.tema,        stamp.year,
                                                    stamp.picture, stamp.descripcion, stamp.tarifa};
    for (const auto field : fields) {
        // Checked for all six fields before the store is called, so a refused stamp leaves the
        // catalogue as it was.
        if (field.find(';') != std::string_view::npos || !isCatalogueText(field))
            return runtime::Error{"cannot " + what +
                                  ": no field may contain ';', a NUL or bytes that are not UTF-8"};
    }
    return reported(what, [&] { store_->addStamp(stamp); });
}

runtime::Result<void> CatalogueDatabase::addPicture(std::string_view name, const StampPicture& picture) {
    const std::string what = fmt::format("add picture \"{}\"", name);
    if (!isPlainFileName(name) || !isCatalogueText(name))
        return runtime::Error{"cannot " + what + ": it is not a plain file name"};
    return reported(what, [&] { store_->addPicture(name, picture); });
}

std::optional<StampPicture> CatalogueDatabase::picture(std::string_view name) {
    return store_->picture(name);
}

std::string CatalogueDatabase::pictureRevision(std::string_view name) {
    return store_->pictureRevision(name);
}

std::vector<std::string> CatalogueDatabase::pictureNames() {
    return store_->pictureNames();
}

runtime::Result<void> CatalogueDatabase::loadSampleCatalogue() {
    return reported("load the sample catalogue", [&] { store_->loadSampleCatalogue(); });
}

std::size_t CatalogueDatabase::stampCount() {
    try {
        return store_->stampCount();
    } catch (const DatabaseError&) {
        // A caller cannot tell a database fault from an empty catalogue by this number.
        return 0;
    }
}

}  // namespace tarvena
