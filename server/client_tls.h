// The TLS of a room's client connection, for servers behind a TLS proxy:
// the server's certificate is checked against the system's trust store (as
// OpenSSL finds it, SSL_CERT_FILE and SSL_CERT_DIR included) and must be
// for the host of the link; TLS 1.2 at least. A connection that fails any
// of it ends there: it is never made in plain text instead.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <string>

// A client context of that kind; its own for each connection.
boost::asio::ssl::context client_tls_context();

// Names the host on a connection before its handshake: sent by name where
// it is one (SNI), and the name or address the certificate must hold.
// False when OpenSSL would not take it.
bool tls_expect_host(SSL* ssl, const std::string& host);

// Why a TLS handshake failed, as a line for the user: the certificate's
// verification, the TLS layer's own error (no common version, not TLS at
// all), or the connection's end meanwhile, which alone (again true) may
// not happen on another try.
std::string tls_refusal(SSL* ssl, const boost::system::error_code& ec, const std::string& where, bool& again);
