/*
 * Carries one connection through a chain of asynchronous steps: readHead, onHead, readBody,
 * onBody, respond, onWritten, then awaitNext and round again, or linger or close. Each step starts
 * the next from its completion handler, and that handler's shared pointer keeps the session alive;
 * once no handler is left, the session is destroyed and leaves the server's list. Parser, reply
 * and serializers are members because pending operations refer to them. The stream's deadline is
 * set at the start of a phase and holds across the operations within it.
 */
#include "server/HttpSession.h"

#include <unistd.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <string_view>

#include "server/HttpServer.h"

namespace tarvena {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;

namespace {

// What is read from a connection at a time, and the pieces a file is sent in.
constexpr std::size_t kReadPiece = 16 * 1024;
constexpr std::size_t kFilePiece = 64 * 1024;
// Static storage lets the asynchronous write refer to these bytes without anything keeping them
// alive.
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

bool expectsContinue(const HttpRequest::Message& request) {
    const auto expect = request.find(http::field::expect);
    return expect != request.end() && beast::iequals(expect->value(), "100-continue");
}

}  // namespace

// The buffer's limit leaves room for a full head plus one more read piece; preparing space past it
// would throw.
HttpSession::HttpSession(HttpServer& server, asio::ip::tcp::socket socket)
    : server_(server), stream_(std::move(socket)), buffer_(server.limits_.maxHeadBytes + kReadPiece) {
    ++server_.open_;
}

HttpSession::~HttpSession() {
    // Unlisted before the members go, since closeLongestWaiting reads listed sessions through
    // plain pointers.
    server_.closed(this);
    --server_.open_;
}

void HttpSession::start() {
    server_.opened(*this);
    // start() is called on the accepting thread, so the first step is handed to the connection's
    // own loop.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->readHead(Clock::now() + self->server_.limits_.headDeadline);
    });
}

void HttpSession::closeSoon() {
    // The server calls this from another loop's thread as a rule, and the stream may be touched
    // only on its own; the captured pointer keeps the session until then.
    asio::post(stream_.get_executor(), [self = shared_from_this()] { self->close(); });
}

// The deadline is a fixed point in time for the whole head, so bytes that trickle in do not extend
// it. The same value is published for closeLongestWaiting to compare.
void HttpSession::readHead(Clock::time_point deadline) {
    parser_ = server_.router_.newParser();
    stream_.expires_at(deadline);
    waitingUntil_.store(deadline.time_since_epoch().count(), std::memory_order_relaxed);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](const error_code& error, std::size_t) { self->onHead(error); });
}

void HttpSession::onHead(const error_code& error) {
    // Comes before anything else, so that a connection whose head has arrived is no longer chosen
    // to make room.
    stopWaiting();
    if (error) {
        const auto status = HttpRouter::statusForParseError(error);
        return status ? refuse(*status) : close();
    }
    ++server_.requests_;
    // Covers the body and the writing of the reply too, as no later step sets another deadline
    // until the reply is out.
    stream_.expires_after(server_.limits_.requestDeadline);
    if (const auto status = server_.router_.refusalOf(*parser_)) return refuse(*status);
    // Asked after refusalOf, so a client is not invited to send a body that will be refused. A
    // request already complete needs no invitation.
    if (!parser_->is_done() && expectsContinue(parser_->get())) {
        return asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                                 [self = shared_from_this()](const error_code& failed, std::size_t) {
                                     if (failed) return self->close();
                                     self->readBody();
                                 });
    }
    readBody();
}

void HttpSession::readBody() {
    if (parser_->is_done()) return onBody({});
    // Goes on with the parser that read the head; body bytes that came along with it are still in
    // buffer_ and are used first.
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](const error_code& error, std::size_t) { self->onBody(error); });
}

void HttpSession::onBody(const error_code& error) {
    if (error) {
        const auto status = HttpRouter::statusForParseError(error);
        return status ? refuse(*status) : close();
    }
    // With a limit of 100, the hundredth request makes served_ 100 and is the last.
    const bool last = server_.stopping_ || ++served_ >= server_.limits_.requestsPerConnection;
    // Runs right here on the loop's only thread, so the other connections of this loop wait until
    // the handler returns.
    HttpReply reply = server_.router_.answer(parser_->get());
    respond(std::move(reply), parser_->keep_alive() && !last);
}

void HttpSession::refuse(int status) {
    // Never kept alive: the unread rest of the request would otherwise be taken for the start of
    // the next one.
    respond(HttpReply::withStatus(status), false);
}

void HttpSession::prepare(HttpReply& reply, bool headRequest, bool keepAlive) {
    auto& message = reply.message;
    // The version is set first because keep_alive chooses the Connection header according to it.
    message.version(11);
    message.keep_alive(keepAlive);
    if (reply.bodyApart() || headRequest) {
        // The message itself does not carry the bytes to be sent here, so the length comes from
        // the reply: a HEAD reply states the size of the body it leaves out.
        if (reply.status() != 304) message.content_length(reply.bodySize());
    } else {
        message.prepare_payload();
    }
}

void HttpSession::respond(HttpReply reply, bool keepAlive) {
    keepAlive_ = keepAlive && !HttpRouter::endsTheConnection(reply.status());
    // Moved into the member before any serializer is made, since the serializer refers to the
    // message until the write ends.
    reply_ = std::move(reply);
    // After a parse error the head may be incomplete; its method is then not consulted and the
    // reply is sent with its body.
    const bool headRequest =
        parser_ && parser_->is_header_done() && parser_->get().method() == http::verb::head;
    prepare(reply_, headRequest, keepAlive_);
    if (!headRequest && reply_.shared) return writeShared();
    serializer_.emplace(reply_.message);
    if (!headRequest && !reply_.file) {
        return http::async_write(stream_, *serializer_,
                                 [self = shared_from_this()](const error_code& error, std::size_t) {
                                     if (error) return self->close();
                                     self->onWritten();
                                 });
    }
    // Two cases are left: HEAD, which is finished after the header, and a file, whose pieces
    // follow it.
    http::async_write_header(stream_, *serializer_,
                             [self = shared_from_this(), headRequest](const error_code& error, std::size_t) {
                                 if (error) return self->close();
                                 if (!headRequest) return self->writeFile();
                                 self->onWritten();
                             });
}

// The head and the body in one write, the body straight from the bytes the reply shares.
void HttpSession::writeShared() {
    // The span owns nothing; reply_ holds the shared bytes until awaitNext clears it after the
    // write.
    const boost::span<const char> body(reply_.shared->data() + reply_.offset, reply_.length);
    sharedReply_.emplace(std::move(reply_.message.base()), body);  // the status stays for onWritten
    sharedSerializer_.emplace(*sharedReply_);
    http::async_write(stream_, *sharedSerializer_,
                      [self = shared_from_this()](const error_code& error, std::size_t) {
                          if (error) return self->close();
                          self->onWritten();
                      });
}

// The file goes out piece by piece, so that a large bundle or a range of one costs no memory.
void HttpSession::writeFile() {
    // Ends the chain of pieces, and also covers an empty file.
    if (reply_.length == 0) return onWritten();
    // Allocated for the first file reply and reused by later ones on this connection.
    if (piece_.empty()) piece_.resize(kFilePiece);
    // pread takes its own offset and leaves the descriptor's position alone, so replies sharing
    // one open file do not disturb each other.
    const ssize_t got =
        ::pread(reply_.file->fd(), piece_.data(), std::min<std::uint64_t>(reply_.length, kFilePiece),
                static_cast<off_t>(reply_.offset));
    if (got <= 0) return close();  // the file shrank: the reply cannot be finished
    // Advances by what was really read, so a short read just means one more piece: 150,000 bytes
    // go out as 65,536, 65,536 and 18,928.
    reply_.offset += static_cast<std::uint64_t>(got);
    reply_.length -= static_cast<std::uint64_t>(got);
    asio::async_write(stream_, asio::buffer(piece_.data(), static_cast<std::size_t>(got)),
                      [self = shared_from_this()](const error_code& error, std::size_t) {
                          if (error) return self->close();
                          self->writeFile();
                      });
}

void HttpSession::onWritten() {
    if (keepAlive_ && !server_.stopping_) return awaitNext();
    // The client may still be sending a body we refused: what arrives is read and dropped for a
    // moment, so that the kernel does not answer it with a reset that could destroy our reply
    // before the client has read it.
    if (HttpRouter::endsTheConnection(reply_.status())) return linger();
    close();
}

void HttpSession::awaitNext() {
    // The serializers refer to the messages, so they go first. Clearing reply_ also releases its
    // file or shared bytes, which an idle connection would otherwise hold.
    serializer_.reset();
    sharedSerializer_.reset();
    sharedReply_.reset();
    reply_ = HttpReply();
    parser_.reset();
    // The next request may have come with the last one.
    if (buffer_.size() > 0) return readHead(Clock::now() + server_.limits_.headDeadline);
    const auto deadline = Clock::now() + server_.limits_.idleTimeout;
    stream_.expires_at(deadline);
    waitingUntil_.store(deadline.time_since_epoch().count(), std::memory_order_relaxed);
    // Reads just the first bytes under the idle timeout; their arrival starts the head's own
    // deadline.
    stream_.async_read_some(buffer_.prepare(kReadPiece),
                            [self = shared_from_this()](const error_code& error, std::size_t got) {
                                if (error) return self->close();
                                self->buffer_.commit(got);
                                self->readHead(Clock::now() + self->server_.limits_.headDeadline);
                            });
}

void HttpSession::linger() {
    error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // Set once for the whole phase; dropIncoming does not renew it, so a client that keeps sending
    // cannot prolong it.
    stream_.expires_after(server_.limits_.lingerTime);
    buffer_.clear();
    dropIncoming();
}

void HttpSession::dropIncoming() {
    // Nothing is committed, so each read overwrites the same space and the buffer does not grow.
    stream_.async_read_some(
        buffer_.prepare(kReadPiece), [self = shared_from_this()](const error_code& error, std::size_t) {
            if (error) return self->close();  // the client has closed its side too, or time is up
            self->dropIncoming();
        });
}

// May run more than once: closing the stream cancels pending operations, whose handlers call this
// again with an error, and errors from the repeated shutdown are ignored.
void HttpSession::close() {
    error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

}  // namespace tarvena
