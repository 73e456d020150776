#!/usr/bin/env python3
"""A TCP proxy for the tests that can fall silent, as a hung proxy would.

mute_relay.py PORT: takes connections on a free port of 127.0.0.1 (printed
first, alone on its line) and relays each one's bytes to and from
127.0.0.1:PORT. SIGUSR1 makes it mute: every relayed connection is dropped
and each one taken from then on is held open and never answered, nor read
from; SIGUSR2 relays new connections again (held ones stay mute); SIGTERM
ends it. PORT 0: mute from the start. Each connection taken is logged on
standard error ("relay: connection N relayed" or "... held").
"""
import asyncio
import signal
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


async def main():
    backend = int(sys.argv[1])
    mute = backend == 0
    links = set()
    held = []
    taken = 0

    async def relay(client_reader, client_writer):
        nonlocal taken
        taken += 1
        if mute:
            held.append(client_writer)
            client_writer.transport.pause_reading()
            print(f"relay: connection {taken} held", file=sys.stderr, flush=True)
            return
        print(f"relay: connection {taken} relayed", file=sys.stderr, flush=True)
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

    def fall_silent():
        nonlocal mute
        mute = True
        for link in list(links):
            for writer in link:
                writer.transport.abort()

    def speak_again():
        nonlocal mute
        mute = backend == 0

    loop = asyncio.get_running_loop()
    server = await asyncio.start_server(relay, "127.0.0.1", 0)
    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGUSR1, fall_silent)
    loop.add_signal_handler(signal.SIGUSR2, speak_again)
    loop.add_signal_handler(signal.SIGTERM, stop.set_result, None)
    print(server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await stop
    for writer in held:
        writer.transport.abort()


asyncio.run(main())
