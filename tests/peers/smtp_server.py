#!/usr/bin/python3
"""A real SMTP server on 127.0.0.1 for the console's mail tests.

TLS from the first byte (unless --plain) with a self-signed certificate for
127.0.0.1 and localhost, made with openssl in --dir (cert.pem, key.pem), and
AUTH PLAIN / LOGIN for one account. Each accepted message is written to
--dir as msg-N.eml (the exact bytes of its DATA) and msg-N.json (envelope
sender, recipients and the login it came with). "READY <port>" on stdout says
the server listens.
"""
import argparse
import json
import logging
import os
import signal
import socket
import ssl
import subprocess
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not os.path.exists(cert):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            base = os.path.join(self.folder, "msg-%d" % self.count)
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        login = session.login_data.decode() if isinstance(session.login_data, bytes) else None
        with open(base + ".json", "w") as out:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": login}, out)
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--plain", action="store_true", help="no TLS at all")
    args = parser.parse_args()
    logging.basicConfig(stream=sys.stderr, level=logging.DEBUG)

    context = None
    if not args.plain:
        cert, key = make_certificate(args.dir)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        # handled=False: aiosmtpd then answers a refusal with its own 535 reply.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    port = free_port()
    controller = Controller(Store(args.dir), hostname="127.0.0.1", port=port, ssl_context=context,
                            authenticator=authenticator, auth_require_tls=False,
                            auth_required=True)
    controller.start()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    print("READY", port, flush=True)
    done.wait()
    controller.stop()


if __name__ == "__main__":
    main()
