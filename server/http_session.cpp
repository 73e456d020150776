/*
 * Serves one TCP connection: it reads a request, answers it, mostly from the site's files, and
 * reads the next one while the connection is kept alive. An accepted WebSocket upgrade leaves this
 * cycle, and the socket goes to a participant session. One operation runs at a time, and its
 * handler holds a shared pointer to the session, which thus lives until no handler is left.
 */
#include "server/http_session.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "server/participant_session.h"
#include "server/site_files.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// Set once in read(), so it covers waiting for the request, reading it and writing the answer
// together; an idle kept-alive connection ends by it too.
constexpr auto REQUEST_TIME = std::chrono::seconds(30);
constexpr unsigned HEADER_LIMIT = 8192;

std::string peer_of(const asio::ip::tcp::socket& socket) {
    beast::error_code ec;
    auto end = socket.remote_endpoint(ec);
    return ec ? std::string("?") : end.address().to_string() + ":" + std::to_string(end.port());
}

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(asio::ip::tcp::socket socket, const std::string& site)
        : peer_(peer_of(socket)), stream_(std::move(socket)), site_(site) {}

    void read() {
        // A parser takes one message only, so each request gets a new one.
        parser_.emplace();
        parser_->header_limit(HEADER_LIMIT);
        // A request that brings a body ends with an error in the handler, which shuts the
        // connection without an answer.
        parser_->body_limit(0);
        stream_.expires_after(REQUEST_TIME);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->shut();
            self->answer(self->parser_->release());
        });
    }

private:
    void answer(http::request<http::string_body> request) {
        if (beast::websocket::is_upgrade(request)) return upgrade(std::move(request));
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(request.version());
        response->keep_alive(request.keep_alive());
        response->set(http::field::server, "keppu");
        fill(request, *response);
        response->prepare_payload();
        // Done after prepare_payload, so HEAD still states the length GET would have: for a file
        // of 500 bytes Content-Length says 500 and no body follows.
        if (request.method() == http::verb::head) response->body().clear();
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, size_t) {
            if (ec || !response->keep_alive()) return self->shut();
            self->read();
        });
    }

    void fill(const http::request<http::string_body>& request, http::response<http::string_body>& response) {
        std::string name = site_file_for(std::string(request.target()));
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            response.result(http::status::method_not_allowed);
        } else if (name.empty() || !read_site_file(site_, name, response.body())) {
            response.result(http::status::not_found);
            response.body() = "Ei löydy.\n";
            response.set(http::field::content_type, "text/plain; charset=utf-8");
        } else {
            response.result(http::status::ok);
            response.set(http::field::content_type, site_media_type(name));
            response.set(http::field::cache_control, "no-cache");
        }
    }

    void upgrade(http::request<http::string_body> request) {
        if (request.target() != ROOM_PATH || !origin_allowed(request)) {
            std::fprintf(stderr, "keppu: upgrade from %s refused: %s\n", peer_.c_str(),
                         request.target() != ROOM_PATH ? "not the room path" : "another origin");
            auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden, request.version());
            response->keep_alive(false);
            response->prepare_payload();
            http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code, size_t) {
                self->shut();
            });
            return;
        }
        // Lifts the request's deadline before the socket is handed on.
        stream_.expires_never();
        start_participant_session(stream_.release_socket(), std::move(request), peer_);
    }

    // Ends only the sending side; the socket itself is closed when the last handler lets go of the
    // session.
    void shut() {
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }

    // Must stay above stream_: members are initialised in this order, and the address is read
    // before the socket is moved away.
    std::string peer_;
    beast::tcp_stream stream_;
    std::string site_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

// A request without an Origin field passes. Otherwise the text after the http or https prefix must
// equal Host exactly, port included: Host game:8080 does not match an origin on game:9090.
bool origin_allowed(const http::request<http::string_body>& request) {
    auto origin = request.find(http::field::origin);
    if (origin == request.end()) return true;
    std::string host(request[http::field::host]);
    std::string value(origin->value());
    return !host.empty() && (value == "http://" + host || value == "https://" + host);
}

void start_http_session(asio::ip::tcp::socket socket, const std::string& site_folder) {
    std::make_shared<HttpSession>(std::move(socket), site_folder)->read();
}
