#!/usr/bin/env python3
"""A minimal inetd for the tests: listens on 127.0.0.1 and runs the given
command for every connection, with the connection as its standard input and
output (as inetd runs gophernicus). "{port}" in the command becomes the port.

    inetd.py COMMAND [ARGS...]

Prints "PORT n" once listening; ends when its standard input closes.
"""
import socket
import subprocess
import sys
import threading


def main():
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    command = [arg.replace("{port}", str(port)) for arg in sys.argv[1:]]

    def serve():
        while True:
            conn, _ = listener.accept()
            child = subprocess.Popen(command, stdin=conn, stdout=conn,
                                     stderr=subprocess.DEVNULL)
            conn.close()
            threading.Thread(target=child.wait, daemon=True).start()

    threading.Thread(target=serve, daemon=True).start()
    print("PORT %d" % port, flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
