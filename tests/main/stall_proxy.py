#!/usr/bin/env python3
"""A loopback HTTP proxy for the fault scenarios: it accepts every connection and either never
answers at all (--target omitted: a stalled server), or forwards to --target and swallows the reply
of the first request whose request line holds --stall-once (the server did the work, its answer
never came back). It ends on its own after --lifetime seconds, so a test that dies leaves nothing.

The first line on standard output is "listening http://127.0.0.1:PORT/"."""

import argparse
import socket
import sys
import threading


def read_request(client):
    """One whole request: its head and as many body bytes as Content-Length says."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = client.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = client.recv(65536)
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n" + body


def closing(request):
    """The request with "Connection: close", so the reply ends with the upstream connection."""
    head, _, body = request.partition(b"\r\n\r\n")
    lines = [line for line in head.split(b"\r\n") if not line.lower().startswith(b"connection:")]
    return b"\r\n".join(lines + [b"Connection: close"]) + b"\r\n\r\n" + body


def hold(client):
    """Keeps the connection open, answering nothing, until the caller gives up."""
    try:
        while client.recv(65536):
            pass
    except OSError:
        pass


def serve(client, options, state):
    with client:
        request = read_request(client)
        if not options.target:
            return hold(client)
        first_line = request.split(b"\r\n", 1)[0].decode("latin-1")
        with state["lock"]:
            swallow = bool(options.stall_once) and options.stall_once in first_line and not state["stalled"]
            if swallow:
                state["stalled"] = True
        host, _, port = options.target.rpartition(":")
        with socket.create_connection((host, int(port)), timeout=60) as upstream:
            upstream.sendall(closing(request))
            reply = b""
            while True:
                chunk = upstream.recv(65536)
                if not chunk:
                    break
                reply += chunk
        if swallow:
            print("swallowed the reply to " + first_line, flush=True)
            return hold(client)
        client.sendall(reply)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", help="HOST:PORT to forward to; without it nothing is ever answered")
    parser.add_argument("--stall-once", help="swallow the reply of the first request whose request line holds this")
    parser.add_argument("--lifetime", type=float, default=300)
    options = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print("listening http://127.0.0.1:%d/" % listener.getsockname()[1], flush=True)
    state = {"lock": threading.Lock(), "stalled": False}

    def accept():
        while True:
            client, _ = listener.accept()
            threading.Thread(target=serve, args=(client, options, state), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    threading.Event().wait(options.lifetime)
    sys.exit(0)


if __name__ == "__main__":
    main()
