// The TLS of a room's client connection, for servers behind a TLS proxy:
// the server's certificate is checked against the system's trust store (as
// OpenSSL finds it, SSL_CERT_FILE and SSL_CERT_DIR included) and must be
// for the host of the link; TLS 1.2 at least. A connection that fails any
// of it ends there: it is never made in plain text instead.
//
// It lives in a module of its own, keppu-tls.so (client_tls.cpp), which the
// game loads only for a link that asks for TLS (server/tls_module.h): the
// TLS libraries are not bound at every start. Across that boundary only
// this table of C functions passes; no C++ object, no exception.
#pragma once

#include <stddef.h>

extern "C" {

// One WebSocket of a room over TLS, owned by the module.
struct TlsLink;

// How a TlsLinkFunctions::open ended.
enum TlsOpened {
    TLS_OPENED = 0,         // the room's WebSocket is open
    TLS_NO_ANSWER = 1,      // TLS held but no room's WebSocket answered
    TLS_REFUSED = 2,        // the certificate or the TLS layer refused (refusal says why)
    TLS_REFUSED_AGAIN = 3,  // as refused, but only as the connection ended: another try may pass
    TLS_TIMED_OUT = 4,      // the handshakes took longer than they were given
};

// What TlsLinkFunctions::read gave.
enum TlsRead { TLS_READ_ENDED = -1, TLS_READ_NOTHING = 0, TLS_READ_MESSAGE = 1 };

struct TlsLinkFunctions {
    int version;  // TLS_LINK_VERSION of the module's build
    // Takes over the connected TCP socket fd (closes it in every case) and
    // makes the TLS handshake with host's certificate checked, then the
    // WebSocket handshake for path, whose messages may be max_message
    // long, both within wait_ms. Null only when nothing could be made;
    // else close it.
    TlsLink* (*open)(int fd, const char* host, int port, const char* path, size_t max_message, int wait_ms,
                     int* opened);
    // Why open refused, as a line for the user; empty otherwise.
    const char* (*refusal)(const TlsLink* link);
    // The socket a wait for input may watch.
    int (*socket)(TlsLink* link);
    // Sends one binary message, beside the read, and returns once it is
    // written; false when the connection failed or the server left it
    // unread for 30 s.
    bool (*send)(TlsLink* link, const void* data, size_t size);
    // Waits up to wait_ms (0: only what is there) for the next message,
    // kept in the link until the next read or send. Once ended, close_code holds
    // the server's WebSocket close code (0 if none came).
    int (*read)(TlsLink* link, int wait_ms, const unsigned char** data, size_t* size, int* close_code);
    // Ends the connection and frees the link.
    void (*close)(TlsLink* link);
};

inline constexpr int TLS_LINK_VERSION = 1;
// The module's one exported symbol: a const TlsLinkFunctions.
#define TLS_LINK_SYMBOL "keppu_tls_link_functions"
}
