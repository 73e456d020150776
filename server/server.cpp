/*
 * Runs the server from start to stop. serve opens the listening socket, makes the rooms' folder,
 * sets up the rooms and then lets one io_context drive everything until a signal stops it. Each
 * accepted connection becomes an HTTP session. The acceptor and the site's name are locals of
 * serve that the accept handlers only refer to, so they must outlast io.run.
 */
#include "server/server.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "server/http_session.h"
#include "server/rooms.h"
#include "server/rooms_folder.h"

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr const char* DEFAULT_SITE = "build/web/site";

std::string site_folder(const ServeOptions& options) {
    if (!options.site.empty()) return options.site;
    const char* env = std::getenv("KEPPU_SITE");
    return env && *env ? env : DEFAULT_SITE;
}

// The rooms' folders lie in one private folder of the server's own.
std::string temporary_folder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Takes one connection, then waits for the next by calling itself. Closing the acceptor gives
// operation_aborted, which ends this chain; after another error the next wait begins all the same.
void accept(tcp::acceptor& acceptor, const std::string& site) {
    acceptor.async_accept([&acceptor, &site](boost::system::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (!ec) {
            // Screens and keys are small messages wanted at once, not gathered.
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            start_http_session(std::move(socket), site);
        }
        accept(acceptor, site);
    });
}

bool listen(tcp::acceptor& acceptor, const ServeOptions& options) {
    boost::system::error_code ec;
    auto address = asio::ip::make_address(options.address, ec);
    if (ec) {
        std::fprintf(stderr, "keppu: '%s' is no address to listen on\n", options.address.c_str());
        return false;
    }
    tcp::endpoint end(address, static_cast<unsigned short>(options.port));
    acceptor.open(end.protocol(), ec);
    // Each step runs only while ec is clear, so the message below tells the first failure.
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(end, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) std::fprintf(stderr, "keppu: cannot listen on %s port %d: %s\n", options.address.c_str(), options.port, ec.message().c_str());
    return !ec;
}

}  // namespace

int serve(const ServeOptions& options) {
    // Writing to a peer that has closed would otherwise end the whole process; now the write
    // returns an error.
    signal(SIGPIPE, SIG_IGN);
    asio::io_context io(1);
    tcp::acceptor acceptor(io);
    if (!listen(acceptor, options)) return 1;
    RoomSettings settings;
    int folder_lock = -1;
    settings.folder = make_rooms_folder(temporary_folder(), folder_lock);
    settings.fixed_time = options.fixed_time;
    settings.idle_close = std::chrono::seconds(options.idle_close_s);
    settings.hang_limit = std::chrono::seconds(options.hang_limit_s);
    if (settings.folder.empty()) {
        std::perror("keppu: the rooms' folder");
        return 1;
    }
    std::string site = site_folder(options);
    if (access((site + "/index.html").c_str(), R_OK) != 0)
        std::fprintf(stderr, "keppu: no site in %s (web/build.sh makes it); only rooms are served\n", site.c_str());
    setup_rooms(io, settings);
    accept(acceptor, site);
    asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&](boost::system::error_code, int) {
        std::fprintf(stderr, "keppu: stopping\n");
        acceptor.close();
        close_all_rooms();
        io.stop();
    });
    // With port 0 the system picks one, so the port to print is asked from the socket.
    auto local = acceptor.local_endpoint();
    std::printf("keppu: serving http://%s:%d/ (site %s)\n", local.address().to_string().c_str(), local.port(), site.c_str());
    // stdout into a pipe is fully buffered; a program waiting there for the address would see
    // nothing yet.
    std::fflush(stdout);
    io.run();
    release_rooms();
    rmdir(settings.folder.c_str());
    close(folder_lock);
    return 0;
}
