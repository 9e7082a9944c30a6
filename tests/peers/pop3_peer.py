#!/usr/bin/python3
"""A scripted POP3 peer for the faults a real server does not produce.

Usage: pop3_peer.py SCENARIO LOGFILE
Listens on 127.0.0.1 on a free port, prints "READY <port>", serves one
connection and writes every byte it received to LOGFILE. Scenarios:
  normal   one message, every reply in one piece
  split    two messages; the reply to RETR 1 leaves in three pieces 0.4 s
           apart: its status line and headers, its dot-stuffed body up to the
           "." of the terminating line, and that line's CR LF
  refuse-user, refuse-stat, refuse-retr
           one message; that command is answered "-ERR Refused by policy."
  refuse-greeting
           greets with "-ERR Too many connections."
  noblank  STAT is answered "+OK" with no blank
  silent   greets, then never answers
  mute     accepts the connection and never sends anything
"""
import select
import socket
import sys
import time

MESSAGE_1 = (b"From: a@example.org\r\nSubject: Primo\r\n\r\nprima riga\r\n"
             b".riga che comincia con un punto\r\n.\r\n..\r\nultima riga\r\n")
MESSAGE_2 = (b"From: b@example.org\r\nSubject: Secondo\r\n\r\nseconda riga\r\n")


def retr(message):
    stuffed = b"".join(b"." + line if line.startswith(b".") else line
                       for line in message.splitlines(keepends=True))
    return b"+OK %d octets\r\n" % len(message) + stuffed + b".\r\n"


def main():
    scenario, log_path = sys.argv[1], sys.argv[2]
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    print("READY %d" % server.getsockname()[1], flush=True)
    conn, _ = server.accept()
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    received = b""
    try:
        if scenario == "mute":
            time.sleep(30)
            return
        if scenario == "refuse-greeting":
            conn.sendall(b"-ERR Too many connections.\r\n")
        else:
            conn.sendall(b"+OK scripted peer ready\r\n")
        buffer = b""
        while True:
            data = conn.recv(4096)
            if not data:
                break
            received += data
            with open(log_path, "wb") as log:
                log.write(received)
            buffer += data
            while b"\r\n" in buffer:
                line, buffer = buffer.split(b"\r\n", 1)
                if scenario == "silent":
                    continue
                command = line.split(b" ")[0].upper()
                if scenario == "refuse-" + command.decode("ascii", "replace").lower():
                    conn.sendall(b"-ERR Refused by policy.\r\n")
                elif command in (b"USER", b"PASS"):
                    conn.sendall(b"+OK\r\n")
                elif command == b"STAT":
                    if scenario == "noblank":
                        conn.sendall(b"+OK\r\n")
                    elif scenario == "split":
                        conn.sendall(b"+OK 2 %d\r\n" % (len(MESSAGE_1) + len(MESSAGE_2)))
                    else:
                        conn.sendall(b"+OK 1 %d\r\n" % len(MESSAGE_1))
                elif command == b"RETR":
                    number = int(line.split(b" ")[1])
                    if scenario == "split" and number == 1:
                        whole = retr(MESSAGE_1)
                        headers = whole.index(b"\r\n\r\n") + 2
                        for piece in (whole[:headers], whole[headers:-2], whole[-2:]):
                            if select.select([conn], [], [], 0)[0]:
                                # the client did not wait for the whole reply
                                received += b"<before the end of the reply>"
                            conn.sendall(piece)
                            time.sleep(0.4)
                    elif scenario == "split":
                        time.sleep(0.4)
                        conn.sendall(retr(MESSAGE_2))
                    else:
                        conn.sendall(retr(MESSAGE_1))
                else:
                    conn.sendall(b"-ERR Unknown command.\r\n")
    except (BrokenPipeError, ConnectionResetError):
        pass
    finally:
        with open(log_path, "wb") as log:
            log.write(received)
        conn.close()
        server.close()


if __name__ == "__main__":
    main()
