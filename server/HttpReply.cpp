#include "server/HttpReply.h"

namespace tarvena {

HttpReply HttpReply::withStatus(int status) {
    HttpReply reply;
    reply.setStatus(status);
    if (status != 304) reply.setContent("", "text/plain; charset=utf-8");
    return reply;
}

void HttpReply::setContent(std::string body, std::string_view contentType) {
    file.reset();
    message.body() = std::move(body);
    message.set(boost::beast::http::field::content_type, contentType);
}

void HttpReply::setFile(int fd, std::uint64_t size, std::string_view contentType) {
    file = std::make_shared<const OpenFile>(fd);
    offset = 0;
    length = size;
    message.body().clear();
    message.set(boost::beast::http::field::content_type, contentType);
}

}  // namespace tarvena
