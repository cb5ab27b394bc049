#!/usr/bin/env python3
"""A display in front of an X server's unix socket that passes every byte a
fixed delay late each way, as a remote display does, and reads what goes
through: for each client, when it first maps a window, when it first draws
after that (PutImage or CopyArea: the first paint), and how often between
the two it waited for a reply (it sent nothing from a request until an
answer had reached it). One line a client, once it has drawn, to LOG:
  client N map SECONDS paint SECONDS waits N replies N
(SECONDS on the wall clock, as `date +%s.%N`). It ends by itself after
--lifetime seconds.
  delayed_display.py --listen SOCKET --server SOCKET --delay-ms 15 --log LOG"""
import argparse
import asyncio
import os
import signal
import struct
import time

MAP_WINDOW, COPY_AREA, PUT_IMAGE = 8, 62, 72
REPLY, GENERIC_EVENT = 1, 35


class Client:
    """What one client has sent and been answered, as far as it matters."""

    def __init__(self, number, delay, log):
        self.number, self.delay, self.log = number, delay, log
        self.order = "<"
        self.mapped = self.painted = None
        self.waits = self.replies = 0
        self.last_sent = time.monotonic()
        self.answered_since = False

    def sent(self, opcode, now):
        if self.painted is not None:
            return
        if self.mapped is None:
            if opcode == MAP_WINDOW:
                self.mapped = now
        elif opcode in (PUT_IMAGE, COPY_AREA):
            self.painted = now
            with open(self.log, "a") as log:
                log.write(
                    f"client {self.number} map {self.mapped:.6f} paint {self.painted:.6f} "
                    f"waits {self.waits} replies {self.replies}\n"
                )

    def chunk_sent(self, now):
        # A reply came while the client was silent for at least a round
        # trip: it waited for the answer.
        if (
            self.mapped is not None
            and self.painted is None
            and self.answered_since
            and now - self.last_sent >= 1.8 * self.delay
        ):
            self.waits += 1
        self.last_sent = now
        self.answered_since = False

    def answered(self):
        if self.mapped is not None and self.painted is None:
            self.replies += 1
        self.answered_since = True


class Requests:
    """Splits the client's bytes into its setup and then its requests."""

    def __init__(self, client):
        self.client, self.buffer, self.setup = client, b"", True

    def feed(self, data, now):
        client = self.client
        client.chunk_sent(now)
        self.buffer += data
        while True:
            b = self.buffer
            if self.setup:
                if len(b) < 12:
                    return
                client.order = "<" if b[0:1] == b"l" else ">"
                name, auth = struct.unpack(client.order + "HH", b[6:10])
                size = 12 + (name + 3) // 4 * 4 + (auth + 3) // 4 * 4
                if len(b) < size:
                    return
                self.setup = False
            else:
                if len(b) < 4:
                    return
                units = struct.unpack(client.order + "H", b[2:4])[0]
                if units == 0:  # BIG-REQUESTS
                    if len(b) < 8:
                        return
                    units = struct.unpack(client.order + "I", b[4:8])[0]
                size = units * 4
                if len(b) < size:
                    return
                client.sent(b[0], time.time())
            self.buffer = b[size:]


class Answers:
    """Splits the server's bytes into its setup reply and then its messages."""

    def __init__(self, client):
        self.client, self.buffer, self.setup = client, b"", True

    def feed(self, data):
        client = self.client
        self.buffer += data
        while True:
            b = self.buffer
            if self.setup:
                if len(b) < 8:
                    return
                size = 8 + struct.unpack(client.order + "H", b[6:8])[0] * 4
                if len(b) < size:
                    return
                self.setup = False
                self.buffer = b[size:]
                continue
            else:
                if len(b) < 32:
                    return
                size = 32
                if b[0] in (REPLY, GENERIC_EVENT):
                    size += struct.unpack(client.order + "I", b[4:8])[0] * 4
            if len(b) < size:
                return
            if not self.setup and b[0] == REPLY:
                client.answered()
            self.buffer = b[size:]


async def forward(reader, writer, delay, read_hook, write_hook):
    """Passes what reader gives to writer, each piece delay seconds after it
    came, in order."""
    queue = asyncio.Queue()

    async def late_writer():
        loop = asyncio.get_running_loop()
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if write_hook:
                write_hook(data)
            writer.write(data)
            await writer.drain()
        writer.close()

    task = asyncio.create_task(late_writer())
    loop = asyncio.get_running_loop()
    try:
        while data := await reader.read(65536):
            if read_hook:
                read_hook(data)
            queue.put_nowait((loop.time() + delay, data))
    finally:
        queue.put_nowait((0, None))
        try:
            await task
        except (ConnectionError, OSError):
            pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--delay-ms", type=float, default=15)
    parser.add_argument("--log", required=True)
    parser.add_argument("--lifetime", type=float, default=1800)
    args = parser.parse_args()
    delay = args.delay_ms / 1000
    clients = 0

    async def serve(client_reader, client_writer):
        nonlocal clients
        clients += 1
        client = Client(clients, delay, args.log)
        requests, answers = Requests(client), Answers(client)
        try:
            server_reader, server_writer = await asyncio.open_unix_connection(args.server)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(
            forward(
                client_reader,
                server_writer,
                delay,
                lambda data: requests.feed(data, time.monotonic()),
                None,
            ),
            forward(server_reader, client_writer, delay, None, answers.feed),
            return_exceptions=True,
        )

    server = await asyncio.start_unix_server(serve, path=args.listen)
    # Ended by its starter (SIGTERM) or by its lifetime, it takes its socket
    # away, so that the display's number is free again.
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    try:
        await asyncio.wait_for(stop.wait(), args.lifetime)
    except asyncio.TimeoutError:
        pass
    finally:
        server.close()
        try:
            os.unlink(args.listen)
        except OSError:
            pass


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
