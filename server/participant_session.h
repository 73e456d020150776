// One participant's WebSocket connection: its first message creates or
// joins a room, every later one is checked and passed to the room. Limits
// of size and rate are per connection; a connection that breaks them is
// closed alone.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include <string>

inline constexpr double MESSAGES_PER_SECOND = 40;  // a fast typist with key repeat
inline constexpr double MESSAGE_BURST = 80;
inline constexpr size_t MAX_QUEUED_BYTES = 1024 * 1024;  // for a reader too slow to keep up

// Takes over the socket once the request is known to be an upgrade from
// an allowed origin; peer names the connection in the log.
void start_participant_session(boost::asio::ip::tcp::socket socket,
                               boost::beast::http::request<boost::beast::http::string_body> request,
                               std::string peer);
