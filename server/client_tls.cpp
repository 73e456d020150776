// The module keppu-tls.so: a room's WebSocket over TLS (Boost.Asio's SSL
// over OpenSSL), behind the table of server/client_tls.h.
#include "server/client_tls.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <new>
#include <string>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;

namespace {

ssl::context client_context() {
    ssl::context context(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    // Without a trust store every certificate fails its check, which is
    // then told: nothing is let through for want of one.
    context.set_default_verify_paths(ec);
    context.set_verify_mode(ssl::verify_peer, ec);
    return context;
}

}  // namespace

struct TlsLink {
    asio::io_context io;
    ssl::context context{client_context()};  // before the stream, which takes its settings
    websocket::stream<ssl::stream<beast::tcp_stream>> ws{io, context};
    beast::flat_buffer buffer;
    std::string refusal;
    bool reading = false;  // a read is under way
    bool ready = false;    // the buffer holds a message not given yet
    bool taken = false;    // the buffer holds the message the last read gave
    bool ended = false;
    int close_code = 0;
};

namespace {

// Names the host on the connection before its handshake: sent by name
// where it is one (SNI), and the name or address the certificate must hold.
bool expect_host(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    // An address is checked as one; only names go out as SNI.
    if (!ec) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
}

// Why the handshake failed: the certificate's verification, the TLS
// layer's own error (no common version, not TLS at all), or the
// connection's end meanwhile, which alone may not happen on another try.
int refuse(TlsLink& l, const boost::system::error_code& ec, const std::string& where) {
    long verified = SSL_get_verify_result(l.ws.next_layer().native_handle());
    if (verified != X509_V_OK) {
        l.refusal = "the TLS certificate of " + where + " was refused: " + X509_verify_cert_error_string(verified);
        return TLS_REFUSED;
    }
    l.refusal = "no TLS connection could be made with " + where + ": " + ec.message();
    return ec.category() == asio::error::get_ssl_category() ? TLS_REFUSED : TLS_REFUSED_AGAIN;
}

bool take_socket(TlsLink& l, int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return false;
    boost::system::error_code ec;
    beast::get_lowest_layer(l.ws).socket().assign(address.ss_family == AF_INET6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(),
                                                  fd, ec);
    return !ec;
}

// Runs the link's handlers until finished is set (or nothing is left to run).
void run_until(TlsLink& l, const bool& finished) {
    while (!finished) {
        l.io.restart();
        if (l.io.run_one() == 0) return;
    }
}

int handshakes(TlsLink& l, const std::string& host, int port, const char* path, size_t max_message, int wait_ms) {
    std::string where = host + ":" + std::to_string(port);
    auto& tls = l.ws.next_layer();
    if (!expect_host(tls.native_handle(), host)) {
        l.refusal = "the host " + host + " cannot be checked against a TLS certificate";
        return TLS_REFUSED;
    }
    // One deadline for both handshakes.
    beast::get_lowest_layer(l.ws).expires_after(std::chrono::milliseconds(wait_ms));
    beast::error_code ec;
    bool finished = false;
    tls.async_handshake(ssl::stream_base::client, [&](beast::error_code e) {
        ec = e;
        finished = true;
    });
    run_until(l, finished);
    if (ec == beast::error::timeout) return TLS_TIMED_OUT;
    if (!finished || ec) return refuse(l, ec, where);
    l.ws.read_message_max(max_message);
    l.ws.binary(true);
    finished = false;
    // An IPv6 address goes bracketed into the Host field.
    std::string named = host.find(':') == std::string::npos ? host : "[" + host + "]";
    l.ws.async_handshake(named + ":" + std::to_string(port), path, [&](beast::error_code e) {
        ec = e;
        finished = true;
    });
    run_until(l, finished);
    if (ec == beast::error::timeout) return TLS_TIMED_OUT;
    if (!finished || ec) return TLS_NO_ANSWER;
    // Connected: from here the connection lasts as long as the server keeps it.
    beast::get_lowest_layer(l.ws).expires_never();
    return TLS_OPENED;
}

TlsLink* link_open(int fd, const char* host, int port, const char* path, size_t max_message, int wait_ms,
                   int* opened) {
    *opened = TLS_NO_ANSWER;
    TlsLink* l = nullptr;
    try {
        l = new TlsLink;
    } catch (...) {
        ::close(fd);
        return nullptr;
    }
    if (!take_socket(*l, fd)) {
        ::close(fd);
        return l;
    }
    try {
        *opened = handshakes(*l, host, port, path, max_message, wait_ms);
    } catch (...) {
        l->refusal = "TLS could not be set up";
        *opened = TLS_REFUSED;
    }
    return l;
}

const char* link_refusal(const TlsLink* l) { return l->refusal.c_str(); }

int link_socket(TlsLink* l) {
    return beast::get_lowest_layer(l->ws).socket().native_handle();
}

void start_read(TlsLink& l) {
    l.reading = true;
    l.ws.async_read(l.buffer, [&l](beast::error_code ec, size_t) {
        l.reading = false;
        if (!ec) {
            l.ready = true;
            return;
        }
        l.ended = true;
        // The close frame may be followed by an untidy end of the TLS
        // stream rather than a clean close: the code still counts.
        if (ec == websocket::error::closed || l.ws.reason().code != websocket::close_code::none)
            l.close_code = l.ws.reason().code;
    });
}

// The message the last read gave is done with once the link is used again.
void forget_taken(TlsLink& l) {
    if (l.taken) l.buffer.consume(l.buffer.size());
    l.taken = false;
}

// A message waits to be written this long before the connection counts as
// lost: a server that reads nothing for that long.
constexpr auto SEND_WAIT = std::chrono::seconds(30);

// One asynchronous write beside the read (started if none is), whose
// automatic pongs Beast then keeps apart from it, as a synchronous write
// would not; done before this returns.
bool link_send(TlsLink* l, const void* data, size_t size) {
    forget_taken(*l);
    if (l->ended) return false;
    if (!l->reading && !l->ready) start_read(*l);
    bool written = false;
    beast::error_code ec;
    l->ws.async_write(asio::buffer(data, size), [&](beast::error_code e, size_t) {
        ec = e;
        written = true;
    });
    auto end = std::chrono::steady_clock::now() + SEND_WAIT;
    while (!written) {
        l->io.restart();
        if (l->io.run_one_until(end) == 0 && std::chrono::steady_clock::now() >= end) {
            // The write then ends too, aborted, before its handler's locals go.
            beast::get_lowest_layer(l->ws).socket().close(ec);
            while (!written) {
                l->io.restart();
                if (l->io.run_one() == 0) break;
            }
            return false;
        }
    }
    return !ec;
}

int link_read(TlsLink* l, int wait_ms, const unsigned char** data, size_t* size, int* close_code) {
    forget_taken(*l);
    if (!l->ended && !l->reading && !l->ready) start_read(*l);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    l->io.restart();
    l->io.poll();
    while (l->reading && std::chrono::steady_clock::now() < end) {
        l->io.restart();
        l->io.run_one_until(end);
    }
    if (l->ready) {
        l->ready = false;
        l->taken = true;
        *data = static_cast<const unsigned char*>(l->buffer.data().data());
        *size = l->buffer.size();
        return TLS_READ_MESSAGE;
    }
    if (l->ended) {
        *close_code = l->close_code;
        return TLS_READ_ENDED;
    }
    return TLS_READ_NOTHING;
}

void link_close(TlsLink* l) {
    beast::error_code ec;
    auto& tcp = beast::get_lowest_layer(l->ws);
    tcp.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    tcp.close();
    // The read under way ends with the socket; then nothing refers to it.
    l->io.restart();
    l->io.run_for(std::chrono::seconds(5));
    delete l;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const TlsLinkFunctions keppu_tls_link_functions = {
    TLS_LINK_VERSION, link_open, link_refusal, link_socket, link_send, link_read, link_close,
};
