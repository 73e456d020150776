#!/usr/bin/env python3
"""Serves the browser version's files on 127.0.0.1: serve_site.py SITE PORT.

Prints the address once it listens (PORT 0: a free port). A request for a
path that names no file the site could hold (a NUL, a byte run that is no
UTF-8) is answered with 400; requests leave nothing on the terminal.
"""
import functools
import http.server
import sys
import urllib.parse
from http import HTTPStatus


def path_is_sound(raw_path):
    """True when the request's path decodes to UTF-8 text without NULs."""
    path = urllib.parse.urlsplit(raw_path).path
    try:
        text = urllib.parse.unquote(path, errors="strict")
    except UnicodeDecodeError:
        return False
    return "\0" not in text


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        if not path_is_sound(self.path):
            self.send_error(HTTPStatus.BAD_REQUEST)
            return None
        return super().send_head()

    def log_message(self, format, *args):
        # The terminal shows the address and stays quiet after it.
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection early is no fault to report.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        print("usage: serve_site.py SITE PORT", file=sys.stderr)
        return 2
    site, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(SiteHandler, directory=site)
    try:
        server = SiteServer(("127.0.0.1", port), handler)
    except OSError as error:
        print(f"cannot serve on 127.0.0.1:{port}: {error.strerror}", file=sys.stderr)
        return 1
    print(f"Keppu in the browser: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    print(f"(the files are in {site}; any static web server serves them; Ctrl-C stops this one)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
