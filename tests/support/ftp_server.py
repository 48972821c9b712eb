#!/usr/bin/python3
"""A real FTP server on 127.0.0.1 for the tests, over one folder, on a port the system picks.

Prints "READY <port>" once it listens and exits when its standard input closes, so that it never
outlives the test that started it. Accounts (user / password):

  writer / writer-pw    may do everything
  reader / reader-pw    may list and download only
  breaker / breaker-pw  may do everything, but the server drops the connection after --cut bytes
                        of any upload or download
  staller / staller-pw  downloads, uploads and listings start and then never move
  legacy / legacy-pw    an older server: no EPSV, and PASV announces a foreign address

File names are bytes: whatever the client sends is stored as it is (code page 936 names stay code
page 936 on disk).
"""

import argparse
import logging
import socket

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

from test_server_life import announce

FULL = "elradfmwMT"
ACCOUNTS = {
    "writer": ("writer-pw", FULL),
    "reader": ("reader-pw", "elr"),
    "breaker": ("breaker-pw", FULL),
    "staller": ("staller-pw", FULL),
    "legacy": ("legacy-pw", FULL),
}
FOREIGN_ADDRESS = "192.0.2.1"  # TEST-NET-1: nothing answers there


def drop_connection(channel):
    """Shuts the control and data connections down at once, as a crashing server would."""
    for ch in (channel.data_channel, channel):
        sock = getattr(ch, "socket", None) if ch is not None else None
        if sock is not None:
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class CutFile:
    """A file that lets `limit` bytes through and then drops the client's connection."""

    def __init__(self, file, channel, limit):
        self._file = file
        self._channel = channel
        self._left = limit

    def __getattr__(self, name):
        return getattr(self._file, name)

    def read(self, size=-1):
        if self._left <= 0:
            drop_connection(self._channel)
            return b""
        data = self._file.read(self._left if size < 0 else min(size, self._left))
        self._left -= len(data)
        return data

    def write(self, data):
        if self._left > 0:
            self._file.write(data[: self._left])
            self._left -= len(data)
        if self._left <= 0:
            drop_connection(self._channel)
        return len(data)


class TestFS(AbstractedFS):
    cut_after = 4096

    def open(self, filename, mode):
        file = super().open(filename, mode)
        if self.cmd_channel.username == "breaker":
            return CutFile(file, self.cmd_channel, self.cut_after)
        return file


class Handler(FTPHandler):
    abstracted_fs = TestFS
    # Names travel as raw bytes both ways.
    unicode_errors = "surrogateescape"
    use_sendfile = False
    auth_failed_timeout = 0

    def push(self, s):
        super(FTPHandler, self).push(s.encode("utf8", self.unicode_errors))

    def respond(self, resp, *args, **kwargs):
        # Refuse writes in the words of vsftpd and most Unix servers.
        if resp == "550 Not enough privileges.":
            resp = "550 Permission denied."
        super().respond(resp, *args, **kwargs)

    def on_login(self, username):
        if username == "legacy":
            self.masquerade_address = FOREIGN_ADDRESS

    def _stalls(self):
        if self.username != "staller":
            return False
        self.respond("150 File status okay. About to open data connection.")
        return True

    def ftp_EPSV(self, line):
        if self.username == "legacy":
            self.respond('500 Command "EPSV" not understood.')
            return
        super().ftp_EPSV(line)

    def ftp_RETR(self, file):
        return None if self._stalls() else super().ftp_RETR(file)

    def ftp_STOR(self, file, mode="w"):
        return None if self._stalls() else super().ftp_STOR(file, mode)

    def ftp_LIST(self, path):
        return None if self._stalls() else super().ftp_LIST(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cut", type=int, default=4096)
    args = parser.parse_args()

    logging.basicConfig(filename=args.log, level=logging.INFO)
    TestFS.cut_after = args.cut
    authorizer = DummyAuthorizer()
    for user, (password, perm) in ACCOUNTS.items():
        authorizer.add_user(user, password, args.root, perm=perm)
    Handler.authorizer = authorizer

    server = FTPServer(("127.0.0.1", 0), Handler)
    announce(server.address[1])
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
