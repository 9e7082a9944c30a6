#!/usr/bin/python3
"""A real FTP server on 127.0.0.1 for the console's FTP tests.

One account with its home folder; every folder named with --deny refuses
everything ("550 Not enough privileges."). The port is chosen by the system
unless --port names one; "READY <port>" on stdout says the server listens.
Every command the server receives is logged on stderr.
"""
import argparse
import logging
import signal
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--deny", action="append", default=[])
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stderr, level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    for folder in args.deny:
        authorizer.override_perm(args.user, args.home + "/" + folder.strip("/"), perm="", recursive=True)

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # a wrong password is answered at once

    server = FTPServer(("127.0.0.1", args.port), handler)
    signal.signal(signal.SIGTERM, lambda *_: server.close_all() or sys.exit(0))
    print("READY", server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
