#!/usr/bin/env python3
"""Instructions per request of plind, counted by callgrind in a throw-away sim router.

usage: scripts/request_cost.py [BUILD_DIR] [N]    (default build/release, 200)

For each kind of request plind runs twice under callgrind, once with ten
warm-up requests and once with N more; the difference divided by N is the
cost of one request, start-up and warm-up cancelled out. Counts are exact
and repeatable on a loaded machine, unlike times. User-space instructions
only: the kernel's share (system calls) is not in them. Every request
carries "Connection: close" and comes on a connection of its own, from a
LAN address of the sim (127.0.0.2). Not a test: it prints figures.
"""
import glob
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, "build/release"))
N = int(sys.argv[2]) if len(sys.argv) > 2 else 200
router = os.path.join(source, "sim/router")
root = tempfile.mkdtemp(prefix="request-cost-")
s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()


def run(*args, **kw):
    return subprocess.run(["python3", router, *args], check=True, capture_output=True, text=True, **kw)


def exchange(req, src="127.0.0.2"):
    c = socket.socket()
    c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    c.bind((src, 0))
    c.connect(("127.0.0.1", port))
    c.sendall(req.encode())
    data = b""
    while True:
        # whole reply: headers + CONTENT-LENGTH body
        m = re.search(rb"content-length: *(\d+)\r\n", data, re.I)
        h = data.find(b"\r\n\r\n")
        if m and h >= 0 and len(data) >= h + 4 + int(m.group(1)):
            break
        chunk = c.recv(65536)
        if not chunk:
            break
        data += chunk
    c.close()
    return data.decode(errors="replace")


def sa(service, action, args="", extra=""):
    urn = f"urn:VELTRIX-ROUTER:service:{service}:1"
    body = ('<?xml version="1.0" encoding="utf-8"?>\r\n<SOAP-ENV:Envelope xmlns:SOAP-ENV='
            '"http://schemas.xmlsoap.org/soap/envelope/">\r\n<SOAP-ENV:Body>\r\n<M1:' + action +
            f' xmlns:M1="{urn}">\r\n' + args + f"</M1:{action}>\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n")
    return (f"POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nSOAPAction: {urn}#{action}\r\n" + extra +
            f"Content-Type: text/xml; charset=utf-8\r\nConnection: close\r\nContent-Length: {len(body)}\r\n\r\n" + body)


def igd(action, args=()):
    urn = "urn:schemas-upnp-org:service:WANIPConnection:1"
    body = ('<?xml version="1.0"?>\r\n<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:' + action +
            f' xmlns:u="{urn}">\r\n' + "".join(f"<{n}>{v}</{n}>\r\n" for n, v in args) +
            f"</u:{action}></s:Body></s:Envelope>\r\n")
    return (f"POST /Public_UPNP_C3 HTTP/1.1\r\nHOST: 192.168.1.1:5000\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
            f"SOAPACTION: \"{urn}#{action}\"\r\nConnection: close\r\nCONTENT-LENGTH: {len(body)}\r\n\r\n" + body)


pid = 0
env = dict(os.environ, ROUTER_ROOT=root, ROUTER_PORT_5000=str(port), PATH=os.path.join(root, "bin") + ":/usr/bin:/bin")


def start_plind(tag):
    global pid
    pidfile = os.path.join(root, "var/run/plind.pid")
    if os.path.exists(pidfile): os.unlink(pidfile)
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={root}/cg.{tag}", "-q", "--vgdb=no",
                    os.path.join(root, "bin/plind")], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(400):
        try:
            pid = int(open(pidfile).read()); break
        except (OSError, ValueError):
            time.sleep(0.05)
    for _ in range(400):
        try:
            c = socket.create_connection(("127.0.0.1", port)); c.close(); break
        except OSError:
            time.sleep(0.1)


def end_process(p):
    """SIGTERM to a plind this script started, then wait until it is gone."""
    os.kill(p, signal.SIGTERM)
    for _ in range(600):
        try:
            os.kill(p, 0)
            time.sleep(0.05)
        except ProcessLookupError:
            return


def stop_plind(tag):
    global pid
    end_process(pid)
    pid = 0
    total = 0
    for line in open(f"{root}/cg.{tag}"):
        if line.startswith("summary:") or line.startswith("totals:"):
            total = max(total, int(line.split()[1]))
    return total


def cases(sid):
    return {
        "IGD GetExternalIPAddress": [igd("GetExternalIPAddress")],
        "AddPortMapping+DeletePortMapping": [
            igd("AddPortMapping", [("NewRemoteHost", ""), ("NewExternalPort", "8080"), ("NewProtocol", "TCP"),
                                   ("NewInternalPort", "80"), ("NewInternalClient", "192.168.1.20"),
                                   ("NewEnabled", "1"), ("NewPortMappingDescription", "bench"),
                                   ("NewLeaseDuration", "0")]),
            igd("DeletePortMapping", [("NewRemoteHost", ""), ("NewExternalPort", "8080"), ("NewProtocol", "TCP")])],
        "DeviceInfo GetInfo (logged in)": [sa("DeviceInfo", "GetInfo", "", f"Cookie: sess_id={sid}\r\n")],
    }


def run_case(name, n, tag):
    start_plind(tag)
    login = exchange(sa("DeviceConfig", "SOAPLogin", "<Username>admin</Username><Password>password</Password>"))
    sid = re.search(r"sess_id=([^;\r\n ]+)", login).group(1)
    reqs = cases(sid)[name]
    for _ in range(10 + n):
        for r in reqs:
            rep = exchange(r)
            assert "200 OK" in rep, (name, rep[:300])
    return stop_plind(tag)


try:
    run("up", root, "--build", build, "--port", str(port))
    # The router's own plind makes way for one under callgrind, started here.
    end_process(int(open(os.path.join(root, "var/run/plind.pid")).read()))
    for i, name in enumerate(cases("x")):
        base = run_case(name, 0, f"{i}a")
        more = run_case(name, N, f"{i}b")
        per = "pair" if len(cases("x")[name]) > 1 else "request"
        print(f"{name:40s} {(more - base) / N:12.0f} instructions per {per}", flush=True)
finally:
    if pid:
        try: os.kill(pid, signal.SIGKILL)
        except ProcessLookupError: pass
    subprocess.run(["python3", router, "down", root], capture_output=True)
    if os.environ.get("KEEP_PROFILES"):
        for f in glob.glob(f"{root}/cg.*"): shutil.copy(f, os.environ["KEEP_PROFILES"])
    shutil.rmtree(root, ignore_errors=True)
