#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/CatalogueStamp.h"
#include "server/StampPicture.h"

namespace tarvena {

class SqliteConnection;

// The stamp catalogue, its pictures and the contact messages, in one SQLite file.
// One connection, shared by the server's threads under a lock; every value is a bound parameter.
class CatalogueDatabase {
public:
    // Where the pictures are served, relative to the server's root.
    static constexpr std::string_view picturePath = "PHPSellos/imagenes/";

    // Opens `file`, creating it with the sample catalogue when it holds no catalogue yet.
    // `pictureBaseUrl` (e.g. "http://127.0.0.1:8731/") is put in front of picturePath in every link.
    // Throws DatabaseError when the file cannot be opened or is not a catalogue.
    CatalogueDatabase(const std::filesystem::path& file, std::string pictureBaseUrl);
    ~CatalogueDatabase();
    CatalogueDatabase(const CatalogueDatabase&) = delete;
    CatalogueDatabase& operator=(const CatalogueDatabase&) = delete;

    // The whole reply body: "5;" for an empty text; "1;", "2;" or "3;" followed by the records found
    // by name, else topic, else year, each as six fields and ";"; "4;" when none; "0;" on a database fault.
    std::string searchReply(std::string_view text);

    bool storeContact(std::string_view nombre, std::string_view mail, std::string_view mensaje);

    // Refuses a stamp with ";" in any field: the reply has no escaping, so it would shift every later field.
    bool addStamp(const CatalogueStamp& stamp, std::string* error = nullptr);
    bool addPicture(std::string_view name, const StampPicture& picture, std::string* error = nullptr);
    std::optional<StampPicture> picture(std::string_view name);

    std::size_t stampCount();

private:
    void createSampleCatalogue();
    void insertStamp(const CatalogueStamp& stamp);
    void insertPicture(std::string_view name, const StampPicture& picture);
    std::string recordsMatching(std::string_view sql, std::string_view value);
    std::string linkTo(std::string_view picture) const;

    std::mutex mutex_;
    std::unique_ptr<SqliteConnection> connection_;
    std::string pictureBaseUrl_;
};

}  // namespace tarvena
