/*
 * Fills a reply from one body source at a time: each setter drops the other two, so the last call
 * decides what is sent.
 */
#include "server/HttpReply.h"

namespace tarvena {

HttpReply HttpReply::withStatus(int status) {
    HttpReply reply;
    reply.setStatus(status);
    // A 304 has no body, so it gets no Content-Type either.
    if (status != 304) reply.setContent("", "text/plain; charset=utf-8");
    return reply;
}

void HttpReply::setContent(std::string body, std::string_view contentType) {
    // `offset` and `length` may keep old values, which bodySize() ignores once both pointers are
    // empty.
    file.reset();
    shared.reset();
    message.body() = std::move(body);
    message.set(boost::beast::http::field::content_type, contentType);
}

void HttpReply::setFile(int fd, std::uint64_t size, std::string_view contentType) {
    file = std::make_shared<const OpenFile>(fd);
    shared.reset();
    offset = 0;
    length = size;
    message.body().clear();
    message.set(boost::beast::http::field::content_type, contentType);
}

void HttpReply::setShared(std::shared_ptr<const std::string> bytes, std::string_view contentType) {
    file.reset();
    // Read before the move below leaves `bytes` null.
    length = bytes->size();
    offset = 0;
    shared = std::move(bytes);
    message.body().clear();
    message.set(boost::beast::http::field::content_type, contentType);
}

}  // namespace tarvena
