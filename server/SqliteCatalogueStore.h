#pragma once
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "server/CatalogueStore.h"
#include "server/ConnectionPool.h"
#include "server/SqliteConnection.h"

namespace tarvena {

// The catalogue in one SQLite file, the embedded default. The file carries this program's
// application id and its schema version; a new or empty file is given the schema and the sample
// catalogue, a file of another program is refused, and its integrity is checked on opening.
// WAL journal: readers never wait for each other or for the writer, each thread on a pooled
// connection with its statements prepared once.
class SqliteCatalogueStore : public CatalogueStore {
public:
    // The number written in the file's header, so that no other program's database is taken for a catalogue.
    static constexpr std::int32_t kApplicationId = 0x54564341;

    // Throws DatabaseError when the file cannot be opened, is not a catalogue, or is damaged.
    explicit SqliteCatalogueStore(const std::filesystem::path& file);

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
    void prepareFile(SqliteConnection& connection);
    // Runs `body` in one write transaction; writers of this process queue on a lock rather than in
    // SQLite's busy sleeps.
    void write(const std::function<void(SqliteConnection&)>& body);

    struct PendingContact;

    std::filesystem::path file_;
    ConnectionPool<SqliteConnection> pool_;
    std::mutex writer_;
    // Counts the commits this process has seen, its own and those other connections made: the file's
    // revision, the same for every picture.
    std::atomic<std::uint64_t> commitsSeen_{0};

    // Contact messages that arrive together are committed together: one sync of the disk for all of
    // them instead of one each. Each is answered only once its own transaction is durable.
    std::mutex contactMutex_;
    std::condition_variable contactCommitted_;
    std::vector<PendingContact*> contactQueue_;
    bool committingContacts_ = false;
};

}  // namespace tarvena
