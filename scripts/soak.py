#!/usr/bin/python3
"""Soak: many mixed requests against a running router, with plind's private
memory sampled along the way.

  soak.py --port P --pid-file F [--requests N] [--every K] [--workers W]

Sends N requests (default 1,000,000) to 127.0.0.1:P: management reads and
changes with a logged-in session, unauthenticated management requests, IGD
reads and port-mapping additions and deletions, CORS preflights. Each request
on a new connection, from the LAN hosts 127.0.0.2, 127.0.0.3, ... (one per
worker, each with its own session). Every K requests (default 10,000) it
reads the private (unshared) memory of the process named by F from
/proc/PID/smaps_rollup and prints a line of the curve. At the end: replies by
kind, and whether the curve after the warm-up stays within 1 %.

Exit status 0 when every request got a reply and the memory stayed flat.
"""
import argparse
import multiprocessing
import re
import signal
import socket
import struct
import sys
import time

MGMT_URN = "urn:VELTRIX-ROUTER:service:{}:1"
IGD_URN = "urn:schemas-upnp-org:service:{}:1"
FLAT_LIMIT = 0.01
WARM_UP_SAMPLES = 1
RESPONSE_CODE = re.compile(rb"<ResponseCode>(\d+)</ResponseCode>")
HTTP_STATUS = re.compile(rb"^HTTP/1\.[01] (\d+)")


def mgmt(service, action, args="", cookie=None):
    urn = MGMT_URN.format(service)
    body = ('<?xml version="1.0" encoding="utf-8"?>\r\n<SOAP-ENV:Envelope xmlns:SOAP-ENV='
            '"http://schemas.xmlsoap.org/soap/envelope/">\r\n<SOAP-ENV:Body>\r\n'
            f'<M1:{action} xmlns:M1="{urn}">\r\n{args}</M1:{action}>\r\n'
            '</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n').encode()
    head = (f"POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nSOAPAction: {urn}#{action}\r\n"
            + (f"Cookie: sess_id={cookie}\r\n" if cookie else "")
            + f"Content-Type: text/xml; charset=utf-8\r\nContent-Length: {len(body)}\r\n\r\n")
    return head.encode() + body


def igd(control, service, action, args=""):
    urn = IGD_URN.format(service)
    body = ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>'
            f'<u:{action} xmlns:u="{urn}">{args}</u:{action}></s:Body></s:Envelope>').encode()
    head = (f"POST /{control} HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nSOAPACTION: \"{urn}#{action}\"\r\n"
            f"Content-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: {len(body)}\r\n\r\n")
    return head.encode() + body


def mapping_args(port, client):
    return (f"<NewRemoteHost></NewRemoteHost><NewExternalPort>{port}</NewExternalPort>"
            f"<NewProtocol>TCP</NewProtocol><NewInternalPort>{port}</NewInternalPort>"
            f"<NewInternalClient>{client}</NewInternalClient><NewEnabled>1</NewEnabled>"
            f"<NewPortMappingDescription>soak</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration>")


def delete_args(port):
    return f"<NewRemoteHost></NewRemoteHost><NewExternalPort>{port}</NewExternalPort><NewProtocol>TCP</NewProtocol>"


OPTIONS = b"OPTIONS /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nContent-length: 0\r\n\r\n"


class Worker:
    """One LAN host: its own address, session and port-mapping port."""

    def __init__(self, port, index):
        self.port = port
        self.source = f"127.0.0.{2 + index}"
        self.map_port = 20000 + index
        self.client = f"192.168.1.{100 + index}"
        self.cookie = None
        self.counts = {}
        self.failures = 0
        self.logins = 0

    def exchange(self, request):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        # A reset on close: a million connections must leave no TIME_WAIT behind.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        s.settimeout(30)
        try:
            s.bind((self.source, 0))
            s.connect(("127.0.0.1", self.port))
            s.sendall(request)
            return self.read_reply(s)
        except OSError:
            return b""
        finally:
            s.close()

    @staticmethod
    def read_reply(s):
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk
            head_end = data.find(b"\r\n\r\n")
            if head_end < 0:
                continue
            m = re.search(rb"(?i)content-length:\s*(\d+)", data[:head_end])
            if m and len(data) >= head_end + 4 + int(m.group(1)):
                return data

    def login(self):
        reply = self.exchange(mgmt("DeviceConfig", "SOAPLogin",
                                   "<Username>admin</Username><Password>password</Password>"))
        m = re.search(rb"sess_id=([^;\r\n]+)", reply)
        self.cookie = m.group(1).decode() if m else None
        self.logins += 1

    def record(self, kind, reply):
        if not reply:
            self.failures += 1
            code = "none"
        else:
            m = RESPONSE_CODE.search(reply) or HTTP_STATUS.search(reply)
            code = m.group(1).decode() if m else "?"
        key = f"{kind} {code}"
        self.counts[key] = self.counts.get(key, 0) + 1
        return code

    def logged_in(self, kind, service, action, args=""):
        if self.cookie is None:
            self.login()
        code = self.record(kind, self.exchange(mgmt(service, action, args, self.cookie)))
        if code == "401":
            self.cookie = None  # the session ended (idle or an hour old): log in again

    def step(self, i):
        """Request number i of this worker: a fixed mix in a cycle of 20."""
        n = i % 20
        if n in (0, 5, 10, 15):
            self.logged_in("mgmt GetInfo", "DeviceInfo", "GetInfo")
        elif n in (1, 11):
            self.logged_in("mgmt GetTimeZoneInfo", "DeviceConfig", "GetTimeZoneInfo")
        elif n == 2:
            self.logged_in("mgmt GetSSID", "WLANConfiguration", "GetSSID")
        elif n == 3:
            zone = "GMT+1" if i % 40 < 20 else "GMT+2"
            self.logged_in("mgmt SetTimeZone", "DeviceConfig", "SetTimeZone",
                           f"<NewTimeZone>{zone}</NewTimeZone><NewDaylightSaving>0</NewDaylightSaving>")
        elif n in (4, 14):
            self.record("igd GetStatusInfo",
                        self.exchange(igd("Public_UPNP_C3", "WANIPConnection", "GetStatusInfo")))
        elif n in (6, 16):
            self.record("igd GetExternalIPAddress",
                        self.exchange(igd("Public_UPNP_C3", "WANIPConnection", "GetExternalIPAddress")))
        elif n == 7:
            self.record("igd AddPortMapping", self.exchange(
                igd("Public_UPNP_C3", "WANIPConnection", "AddPortMapping", mapping_args(self.map_port, self.client))))
        elif n == 8:
            self.record("igd GetGenericPortMappingEntry", self.exchange(igd(
                "Public_UPNP_C3", "WANIPConnection", "GetGenericPortMappingEntry",
                "<NewPortMappingIndex>0</NewPortMappingIndex>")))
        elif n == 9:
            self.record("igd DeletePortMapping", self.exchange(
                igd("Public_UPNP_C3", "WANIPConnection", "DeletePortMapping", delete_args(self.map_port))))
        elif n in (12, 18):
            self.record("igd GetTotalBytesReceived", self.exchange(
                igd("Public_UPNP_C2", "WANCommonInterfaceConfig", "GetTotalBytesReceived")))
        elif n == 13:
            self.record("mgmt GetInfo without login", self.exchange(mgmt("DeviceInfo", "GetInfo")))
        elif n == 17:
            self.record("OPTIONS", self.exchange(OPTIONS))
        else:
            self.logged_in("mgmt GetInfo", "DeviceInfo", "GetInfo")


WORKER = None


def init_worker(port, index_queue):
    global WORKER
    # Ctrl-C and SIGTERM are for the main process, which ends the soak.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)
    WORKER = Worker(port, index_queue.get())


def run_chunk(args):
    start, count = args
    for i in range(start, start + count):
        WORKER.step(i)
    counts, failures, logins = dict(WORKER.counts), WORKER.failures, WORKER.logins
    WORKER.counts, WORKER.failures, WORKER.logins = {}, 0, 0
    return counts, failures, logins


def private_kib(pid):
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":"):
                fields[parts[0][:-1]] = int(parts[1])
    return fields.get("Private_Clean", 0) + fields.get("Private_Dirty", 0) + fields.get("Private_Hugetlb", 0)


def read_pid(path):
    with open(path) as f:
        return int(f.read().strip())


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--pid-file", required=True)
    p.add_argument("--requests", type=int, default=1_000_000)
    p.add_argument("--every", type=int, default=10_000)
    p.add_argument("--workers", type=int, default=2)
    a = p.parse_args()
    if a.requests < 1 or a.every < 1 or not 1 <= a.workers <= 8:
        sys.exit("soak: --requests and --every from 1, --workers from 1 to 8")

    pid = read_pid(a.pid_file)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    queue = multiprocessing.Queue()
    for i in range(a.workers):
        queue.put(i)
    pool = multiprocessing.Pool(a.workers, init_worker, (a.port, queue))
    totals, failures, logins = {}, 0, 0
    curve = [(0, private_kib(pid))]
    print(f"plind pid {pid}; {a.requests} requests, {a.workers} workers, memory every {a.every}")
    print(f"{'requests':>10} {'private KiB':>12} {'req/s':>8}", flush=True)
    print(f"{0:>10} {curve[0][1]:>12}", flush=True)
    done = 0
    started = time.time()
    try:
        while done < a.requests:
            batch = min(a.every, a.requests - done)
            share = [batch // a.workers + (1 if w < batch % a.workers else 0) for w in range(a.workers)]
            starts = [done + sum(share[:w]) for w in range(a.workers)]
            t0 = time.time()
            # A get() with a timeout is one that Ctrl-C can interrupt.
            results = pool.map_async(run_chunk, list(zip(starts, share)), chunksize=1).get(86400)
            for counts, f, l in results:
                for k, v in counts.items():
                    totals[k] = totals.get(k, 0) + v
                failures += f
                logins += l
            done += batch
            if read_pid(a.pid_file) != pid:
                sys.exit("soak: plind restarted during the soak")
            curve.append((done, private_kib(pid)))
            print(f"{done:>10} {curve[-1][1]:>12} {batch / (time.time() - t0):>8.0f}", flush=True)
    except KeyboardInterrupt:
        # Ctrl-C ends the soak early: the summary covers the samples so far.
        pool.terminate()
        print(f"\nstopped after {done} requests", flush=True)
    pool.close()
    pool.join()

    elapsed = time.time() - started
    print(f"\n{done} requests in {elapsed:.0f} s ({done / elapsed:.0f}/s); {failures} without a reply; "
          f"{logins} logins")
    for k in sorted(totals):
        print(f"  {k:<40} {totals[k]}")
    settled = [kib for _, kib in curve[1 + WARM_UP_SAMPLES:]] or [curve[-1][1]]
    base = settled[0]
    spread = (max(settled) - min(settled)) / base if base else 0.0
    flat = spread <= FLAT_LIMIT
    print(f"private memory after the warm-up ({curve[WARM_UP_SAMPLES][0]} requests): "
          f"{min(settled)}..{max(settled)} KiB, spread {spread * 100:.2f} % "
          f"({'flat' if flat else 'NOT flat'} within {FLAT_LIMIT * 100:.0f} %)")
    return 0 if flat and failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
