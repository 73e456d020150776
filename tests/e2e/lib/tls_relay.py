#!/usr/bin/env python3
"""A TLS proxy for the tests, as nginx would be in front of keppu --serve.

tls_relay.py CERT KEY PORT [CERT2 KEY2]: takes TLS connections on a free
port of 127.0.0.1 (printed first, alone on its line) and relays each one's
bytes to and from 127.0.0.1:PORT. SIGUSR1 drops every connection at once,
as a proxy that restarts would; SIGUSR2 does so too and from then on shows
CERT2, as a proxy given another certificate; SIGTERM ends it. Each
connection taken is logged on standard error ("relay: connection N").
"""
import asyncio
import signal
import ssl
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except (ConnectionError, ssl.SSLError):
        pass
    finally:
        writer.close()


async def main():
    cert, key, backend = sys.argv[1], sys.argv[2], int(sys.argv[3])
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    links = set()
    taken = 0

    async def relay(client_reader, client_writer):
        nonlocal taken
        taken += 1
        print(f"relay: connection {taken}", file=sys.stderr, flush=True)
        try:
            backend_reader, backend_writer = await asyncio.open_connection("127.0.0.1", backend)
        except OSError:
            client_writer.close()
            return
        link = (client_writer, backend_writer)
        links.add(link)
        try:
            await asyncio.gather(pipe(client_reader, backend_writer), pipe(backend_reader, client_writer))
        finally:
            links.discard(link)

    def drop_all():
        for link in list(links):
            for writer in link:
                writer.transport.abort()

    def change_certificate():
        # New connections take the context's chain as it is when they start.
        context.load_cert_chain(sys.argv[4], sys.argv[5])
        drop_all()

    loop = asyncio.get_running_loop()
    # A refused handshake is the client's doing in these tests: one line, no trace.
    loop.set_exception_handler(lambda _, c: print(f"relay: {c.get('message')}", file=sys.stderr, flush=True))
    server = await asyncio.start_server(relay, "127.0.0.1", 0, ssl=context)
    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGUSR1, drop_all)
    if len(sys.argv) == 6:
        loop.add_signal_handler(signal.SIGUSR2, change_certificate)
    loop.add_signal_handler(signal.SIGTERM, stop.set_result, None)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await stop


asyncio.run(main())
