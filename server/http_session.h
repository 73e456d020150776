// One HTTP connection: the site's files, or the upgrade to a participant's
// WebSocket at /room when it comes from the serving origin.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include <string>

inline constexpr const char* ROOM_PATH = "/room";

void start_http_session(boost::asio::ip::tcp::socket socket, const std::string& site_folder);

// A browser names the page's origin in every upgrade; it must be the one
// the request was sent to. Programs that are no browser send none.
bool origin_allowed(const boost::beast::http::request<boost::beast::http::string_body>& request);
