#!/usr/bin/python3
"""A real FTP server on 127.0.0.1 for the console's FTP tests.

One account with its home folder; every folder named with --deny refuses
everything ("550 Not enough privileges."). The port is chosen by the system
unless --port names one; "READY <port>" on stdout says the server listens.
Every command the server receives is logged on stderr.

With --certfile and --keyfile it offers TLS (AUTH TLS, RFC 4217); with
--tls-required as well it refuses any login or transfer without it.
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
    parser.add_argument("--certfile")
    parser.add_argument("--keyfile")
    parser.add_argument("--tls-required", action="store_true")
    args = parser.parse_args()

    logging.basicConfig(stream=sys.stderr, level=logging.DEBUG)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")
    for folder in args.deny:
        authorizer.override_perm(args.user, args.home + "/" + folder.strip("/"), perm="", recursive=True)

    if args.certfile:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            # pyftpdlib 1.5.7 drops a data connection whose TLS handshake
            # starts before RETR or LIST arrives (fixed in 1.5.9).
            def readable(self):
                return self._ssl_accepting or super().readable()

        handler = TLS_FTPHandler
        handler.certfile = args.certfile
        handler.keyfile = args.keyfile
        handler.dtp_handler = DataHandler
        handler.tls_control_required = args.tls_required
        handler.tls_data_required = args.tls_required
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0  # a wrong password is answered at once

    server = FTPServer(("127.0.0.1", args.port), handler)
    signal.signal(signal.SIGTERM, lambda *_: server.close_all() or sys.exit(0))
    print("READY", server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
