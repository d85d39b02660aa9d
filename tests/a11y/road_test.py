#!/usr/bin/python3
"""The main road of the real application through the accessibility bus alone: sign in,
connect, another node chosen in the node-selection sheet with a delay test, and logout.
Every control is found by the name the bus reports and used through its accessibility
actions. Two real local nodes (microsocks for SOCKS5, tinyproxy for HTTP) carry a
request each through the engine's mixed port to a loopback origin, which sees by the
source address which node the request came through.

    road_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import contextlib
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

from atspi_walk import BUTTON_ROLES, WalkError, local_ports, port_free, run_road
from account_test import account_road
from sign_in_test import sign_in

HERE = os.path.dirname(os.path.abspath(__file__))
KEYS = os.path.join(HERE, "..", "..", "data", "l10n", "keys.json")
# The engine's mixed port when the settings were never changed.
MIXED_PORT = 7892


def english(*keys):
    """The English catalogue texts of the keys, so that the names follow the catalogue."""
    with open(KEYS, encoding="utf-8") as f:
        table = {entry["key"]: entry["texts"]["en"] for entry in json.load(f)}
    return [table[k] for k in keys]


def wait(check, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise WalkError("timed out after %ss waiting for %s" % (timeout, what))
        time.sleep(0.2)


def free_port():
    """A port for another process to listen on, taken below the system's range of
    ephemeral ports: one from that range, free when asked, can be taken by any
    outgoing connection of the machine before the other process binds it."""
    for _ in range(200):
        port = random.randrange(20000, 32000)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port
    raise RuntimeError("no free port below the ephemeral range")


class Origin:
    """A loopback HTTP server that answers "hello" and records each peer's address."""

    def __init__(self):
        self.peers = []
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.port = self.server.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, peer = self.server.accept()
            except OSError:
                return
            self.peers.append(peer[0])
            threading.Thread(target=self._answer, args=(conn,), daemon=True).start()

    @staticmethod
    def _answer(conn):
        with conn:
            data = b""
            while b"\r\n\r\n" not in data:
                chunk = conn.recv(4096)
                if not chunk:
                    return
                data += chunk
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello")

    def close(self):
        self.server.close()


def fetch(proxy_port, origin_port):
    """A plain HTTP request to the origin through the mixed port; the body, or None."""
    try:
        with socket.create_connection(("127.0.0.1", proxy_port), timeout=5) as s:
            s.sendall(("GET http://127.0.0.1:%d/ HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n"
                       % (origin_port, origin_port)).encode())
            answer = b""
            while not answer.endswith(b"hello"):
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
    except OSError:
        return None
    return answer.split(b"\r\n\r\n", 1)[-1] if answer.startswith(b"HTTP/1.1 200") else None


class Nodes:
    """A SOCKS5 and an HTTP node on 127.0.0.1, each leaving from its own loopback address."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="qor-road-nodes-")
        self.procs = []
        self.socks_port, self.http_port = free_port(), free_port()
        conf = os.path.join(self.dir, "tinyproxy.conf")
        with open(conf, "w") as f:
            f.write("Port %d\nListen 127.0.0.1\nBind 127.0.0.3\nTimeout 30\nMaxClients 16\nAllow 127.0.0.1\n"
                    "LogLevel Connect\nDisableViaHeader Yes\n" % self.http_port)
        self._start(["microsocks", "-i", "127.0.0.1", "-p", str(self.socks_port), "-b", "127.0.0.2"])
        self._start(["tinyproxy", "-d", "-c", conf])
        for port in (self.socks_port, self.http_port):
            wait(lambda: not port_free(port), 10, "the node on port %d" % port)

    def _start(self, args):
        self.procs.append(subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True))

    def profile(self):
        return ("mixed-port: 7890\nmode: rule\nproxies:\n"
                "  - {name: socks-node, type: socks5, server: 127.0.0.1, port: %d}\n"
                "  - {name: http-node, type: http, server: 127.0.0.1, port: %d}\n"
                "proxy-groups:\n  - {name: PROXY, type: select, proxies: [socks-node, http-node]}\n"
                "rules:\n  - MATCH,PROXY\n" % (self.socks_port, self.http_port))

    def stop(self):
        for p in self.procs:
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait(timeout=5)
        shutil.rmtree(self.dir, ignore_errors=True)


# The seeded account's subscription id on the test panel.
DEMO_UUID = "6f1c2a0e-7d3b-4c55-9a10-3e2f4b5c6d70"


def control(port, path, body):
    request = urllib.request.Request("http://127.0.0.1:%d/_control/%s" % (port, path), data=body.encode(), method="PUT")
    urllib.request.urlopen(request, timeout=5).close()


def serve_profile(deployment, dialect, profile):
    """Every local service process serves the nodes' profile as the subscription. A
    ppanel row names its subscription on https hosts of its own; here it carries the
    link to the local subscription server instead."""
    with open(deployment, encoding="utf-8") as f:
        subscription = json.load(f)["localServices"]["subscription"]
    for port in local_ports(deployment):
        control(port, "subscription", profile)
        if dialect == "ppanel":
            control(port, "subscribe-row", json.dumps({"subscribe_url": "%s/sub/%s" % (subscription, DEMO_UUID)}))


def containing(session, part, roles=BUTTON_ROLES, root=None):
    """The first showing control whose reported name holds `part`."""
    for acc in session.walk(root):
        try:
            if part in (acc.name or "") and acc.getRoleName() in roles and "showing" in session.states(acc):
                return acc
        except Exception:
            continue
    return None


def described(session, name, part, roles=BUTTON_ROLES):
    """The first showing control named `name` whose description starts with `part`."""
    for acc in session.walk(None):
        try:
            if (acc.name == name and (acc.description or "").startswith(part) and acc.getRoleName() in roles
                    and "showing" in session.states(acc)):
                return acc
        except Exception:
            continue
    return None


def road(session, origin):
    connect_text, disconnect_text, latency_text, close_text, sheet_text = english(
        "openConnect", "disconnecting", "latencyTest", "turnOff", "nodeSelection")

    # Connect from the dashboard; the button is then named for disconnecting.
    session.press(session.wait_for(name=connect_text, roles=BUTTON_ROLES, enabled=True, timeout=30))
    session.wait_for(name=disconnect_text, roles=BUTTON_ROLES, timeout=30)
    wait(lambda: fetch(MIXED_PORT, origin.port) == b"hello", 20, "a request through the mixed port")
    if origin.peers[-1] != "127.0.0.2":
        raise WalkError("the first request left from %s, not through the SOCKS5 node" % origin.peers[-1])

    # The node row describes the node in use; pressed, it opens the sheet.
    row = wait(lambda: described(session, sheet_text, "socks-node"), 20, "the node row describing socks-node")
    session.press(row)
    session.press(session.wait_for(name="http-node", roles=BUTTON_ROLES, timeout=20))
    wait(lambda: described(session, sheet_text, "http-node"), 10, "the node row describing http-node")
    before = len(origin.peers)
    wait(lambda: fetch(MIXED_PORT, origin.port) == b"hello" and len(origin.peers) > before
         and origin.peers[-1] == "127.0.0.3", 10, "a request through the HTTP node")

    # The delay test: each node's card describes its measured delay.
    session.press(session.wait_for(name=latency_text, roles=BUTTON_ROLES, enabled=True, timeout=10))
    for node in ("socks-node", "http-node"):
        card = session.wait_for(name=node, roles=BUTTON_ROLES, timeout=10)
        wait(lambda: (card.description or "").endswith(" ms"), 15, "a delay on the card of %s" % node)
    session.press(session.wait_for(name=close_text, roles=BUTTON_ROLES, timeout=10))
    session.wait_gone(name=latency_text, roles=BUTTON_ROLES, timeout=10)

    # Disconnected again before leaving.
    session.press(session.wait_for(name=disconnect_text, roles=BUTTON_ROLES, enabled=True, timeout=10))
    session.wait_for(name=connect_text, roles=BUTTON_ROLES, timeout=30)


@contextlib.contextmanager
def local_nodes(_args):
    """The two nodes and the origin, beside the application."""
    if not shutil.which("microsocks") or not shutil.which("tinyproxy"):
        raise WalkError("microsocks and tinyproxy are not installed (scripts/setup.sh)")
    wait(lambda: port_free(MIXED_PORT), 30, "the mixed port %d to be free" % MIXED_PORT)
    nodes = Nodes()
    origin = None
    try:
        origin = Origin()
        yield nodes, origin
    finally:
        if origin:
            origin.close()
        nodes.stop()


def main():
    def steps(session, beside):
        nodes, origin = beside
        # The local panels the session started serve the nodes as the subscription.
        serve_profile(session.deployment_file, session.dialect, nodes.profile())
        sign_in(session)
        road(session, origin)
        account_road(session)
    return run_road("sign-in, connect, node choice and logout through the accessibility bus", steps,
                    default_timeout=170, around=local_nodes)


if __name__ == "__main__":
    sys.exit(main())
