#pragma once
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/OpenFile.h"

namespace tarvena {

// A reply as a handler fills it: status and headers, and a body of its own, bytes that many replies
// share, or a file.
struct HttpReply {
    using Message = boost::beast::http::response<boost::beast::http::string_body>;

    Message message{boost::beast::http::status::ok, 11};
    // Set for a body sent from a file: `length` bytes from `offset`, and nothing from `message`.
    std::shared_ptr<const OpenFile> file;
    // Set for a body sent from bytes kept in memory: `length` bytes from `offset`, sent as they lie,
    // never copied.
    std::shared_ptr<const std::string> shared;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    // A reply with no body of its own, only the status (a refusal, say).
    static HttpReply withStatus(int status);

    int status() const { return static_cast<int>(message.result_int()); }
    void setStatus(int status) { message.result(static_cast<unsigned>(status)); }
    void setHeader(std::string_view name, std::string_view value) { message.set(name, value); }
    void setContent(std::string body, std::string_view contentType);
    // Sends `size` bytes of the open file `fd`, which the reply now owns.
    void setFile(int fd, std::uint64_t size, std::string_view contentType);
    void setShared(std::shared_ptr<const std::string> bytes, std::string_view contentType);
    // The body lies outside `message`: in a file or in shared bytes.
    bool bodyApart() const { return file || shared; }
    std::uint64_t bodySize() const { return bodyApart() ? length : message.body().size(); }
};

}  // namespace tarvena
