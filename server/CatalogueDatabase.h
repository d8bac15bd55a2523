#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/Result.h"
#include "server/CatalogueStamp.h"
#include "server/CatalogueStore.h"
#include "server/StampPicture.h"

namespace tarvena {

// The stamp catalogue, its pictures and the contact messages in the app's wire formats, over a
// store that is either a SQLite file or a PostgreSQL database. Safe to use from many threads.
class CatalogueDatabase {
public:
    // Where the pictures are served, relative to the server's root.
    static constexpr std::string_view picturePath = "PHPSellos/imagenes/";

    // `location` is a SQLite file (created with the sample catalogue when new) or a
    // "postgresql://" address. `pictureBaseUrl` (e.g. "http://127.0.0.1:8731/") is put in front of
    // picturePath in every link. Throws DatabaseError when the store cannot be opened or is not a catalogue.
    CatalogueDatabase(const std::string& location, std::string pictureBaseUrl);
    ~CatalogueDatabase();
    CatalogueDatabase(const CatalogueDatabase&) = delete;
    CatalogueDatabase& operator=(const CatalogueDatabase&) = delete;

    // Text that a catalogue field can hold: UTF-8, no NUL. Anything else is refused before the store
    // sees it (a NUL would end the pattern early and match every stamp).
    static bool isCatalogueText(std::string_view text);

    // The whole reply body: "5;" for an empty text; "1;", "2;" or "3;" followed by the records found
    // by name, else topic, else year, each as six fields and ";"; "4;" when none (also for a text
    // that is no catalogue text); "0;" on a database fault.
    std::string searchReply(std::string_view text);

    bool storeContact(std::string_view nombre, std::string_view mail, std::string_view mensaje);

    // Refuses a stamp with ";" in any field: the reply has no escaping, so it would shift every later field.
    runtime::Result<void> addStamp(const CatalogueStamp& stamp);
    runtime::Result<void> addPicture(std::string_view name, const StampPicture& picture);
    // Nothing for an unknown name; throws DatabaseError on a fault of the store.
    std::optional<StampPicture> picture(std::string_view name);
    // See CatalogueStore::pictureRevision; throws DatabaseError on a fault of the store.
    std::string pictureRevision(std::string_view name);
    // Every picture's name; throws DatabaseError on a fault of the store.
    std::vector<std::string> pictureNames();
    // Replaces the stamps and pictures with the sample catalogue.
    runtime::Result<void> loadSampleCatalogue();

    std::size_t stampCount();

private:
    void appendRecord(std::string& reply, const CatalogueStore::StampFields& stamp) const;

    std::unique_ptr<CatalogueStore> store_;
    std::string pictureBaseUrl_;
};

}  // namespace tarvena
