"""The life of a test server script: it says "READY <port>" once it listens and exits as soon as
its standard input closes, so that it never outlives the test that started it."""

import os
import sys
import threading


def _exit_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def announce(port):
    threading.Thread(target=_exit_when_stdin_closes, daemon=True).start()
    print("READY %d" % port, flush=True)
