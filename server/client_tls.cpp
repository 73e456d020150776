#include "server/client_tls.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/error.hpp>

namespace ssl = boost::asio::ssl;

ssl::context client_tls_context() {
    ssl::context context(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    // Without a trust store every certificate fails its check, which is
    // then told: nothing is let through for want of one.
    context.set_default_verify_paths(ec);
    context.set_verify_mode(ssl::verify_peer, ec);
    return context;
}

bool tls_expect_host(SSL* ssl, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    // An address is checked as one; only names go out as SNI.
    if (!ec) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0) == 1;
}

std::string tls_refusal(SSL* ssl, const boost::system::error_code& ec, const std::string& where, bool& again) {
    long verified = SSL_get_verify_result(ssl);
    again = false;
    if (verified != X509_V_OK)
        return "the TLS certificate of " + where + " was refused: " + X509_verify_cert_error_string(verified);
    again = ec.category() != boost::asio::error::get_ssl_category();
    return "no TLS connection could be made with " + where + ": " + ec.message();
}
