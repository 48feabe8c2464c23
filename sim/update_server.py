#!/usr/bin/python3
"""Update server of the simulated router: HTTPS and FTP on loopback only.

  update_server.py make-ca DIR
      A throw-away certificate authority and a server certificate for
      127.0.0.1 (ca.crt, ca.key, server.crt, server.key), made with the
      openssl command line.
  update_server.py serve --docroot D --certs DIR --ready FILE
                         [--log FILE] [--lifetime SECONDS]
      Serves the files under D over HTTPS and anonymous, read-only FTP on
      127.0.0.1 (ports chosen by the system) and writes "https=PORT" and
      "ftp=PORT" lines to FILE once both listen. Ends by itself after the
      lifetime (default 600 s) or on SIGTERM.

Misbehaviour for tests, by marker files next to a served file F:
  F.hang  HTTPS requests for F get no answer (the connection stays open
          until the lifetime or a shutdown)
  F.cut   HTTPS answers announce the full length of F, send half of it
          and close the connection
  F.corrupt  HTTPS answers send F with its last byte changed
  F.ftp-hang  FTP retrievals of F get no answer (the client gives up)
  F.ftp-cut   FTP retrievals of F send half of it and end the transfer
"""
import argparse
import http.server
import logging
import os
import signal
import ssl
import subprocess
import sys
import threading
import urllib.parse

HANG_LIMIT = 60


def run_openssl(args, cwd):
    subprocess.run(["openssl"] + args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_ca(folder):
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(os.path.join(folder, "server.crt")):
        return
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run_openssl(["req", "-x509"] + ec + ["-keyout", "ca.key", "-out", "ca.crt", "-days", "30",
                 "-subj", "/CN=Simulated router test CA",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign"], folder)
    run_openssl(["req"] + ec + ["-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"], folder)
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run_openssl(["x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                 "-out", "server.crt", "-days", "30", "-extfile", "server.ext"], folder)


class Handler(http.server.BaseHTTPRequestHandler):
    docroot = "."
    log_file = None
    stopping = threading.Event()

    def log_message(self, fmt, *args):
        if self.log_file:
            with open(self.log_file, "a") as f:
                f.write("%s\n" % (fmt % args))

    def local_file(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        full = os.path.realpath(os.path.join(self.docroot, path.lstrip("/")))
        inside = full == self.docroot or full.startswith(self.docroot + os.sep)
        return full if inside else None

    def do_GET(self):
        full = self.local_file()
        if full and os.path.exists(full + ".hang"):
            self.log_message("GET %s hang", self.path)
            self.stopping.wait(HANG_LIMIT)
            self.close_connection = True
            return
        if not full or not os.path.isfile(full):
            self.send_error(404, "Not Found")
            return
        with open(full, "rb") as f:
            body = f.read()
        if body and os.path.exists(full + ".corrupt"):
            body = body[:-1] + bytes([body[-1] ^ 0xFF])
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if os.path.exists(full + ".cut"):
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.log_message("GET %s cut", self.path)
            self.close_connection = True
            return
        self.wfile.write(body)


def start_https(docroot, certs, log_file):
    Handler.docroot = docroot
    Handler.log_file = log_file
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(certs, "server.crt"), os.path.join(certs, "server.key"))
    # The handshake runs in the request thread, so a silent client blocks nobody.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_ftp(docroot):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    quiet = logging.getLogger("pyftpdlib")
    quiet.addHandler(logging.NullHandler())
    quiet.setLevel(logging.WARNING)
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(docroot)

    class Ftp(FTPHandler):
        def ftp_RETR(self, file):
            if os.path.exists(file + ".ftp-hang"):
                self.log("RETR %s hang" % file)
                return None
            if os.path.exists(file + ".ftp-cut"):
                with open(file, "rb") as f:
                    body = f.read()
                self.log("RETR %s cut" % file)
                self.push_dtp_data(body[: len(body) // 2], isproducer=False, cmd="RETR")
                return file
            return super().ftp_RETR(file)

    Ftp.authorizer = authorizer
    Ftp.timeout = 60
    server = FTPServer(("127.0.0.1", 0), Ftp)
    threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.5, "handle_exit": False}, daemon=True).start()
    return server


def serve(a):
    docroot = os.path.realpath(a.docroot)
    https = start_https(docroot, a.certs, a.log)
    ftp = start_ftp(docroot)
    ready = f"https={https.server_address[1]}\nftp={ftp.address[1]}\n"
    with open(a.ready + ".tmp", "w") as f:
        f.write(ready)
    os.replace(a.ready + ".tmp", a.ready)
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    done.wait(a.lifetime)
    Handler.stopping.set()
    https.shutdown()
    ftp.close_all()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    m = sub.add_parser("make-ca")
    m.add_argument("dir")
    s = sub.add_parser("serve")
    s.add_argument("--docroot", required=True)
    s.add_argument("--certs", required=True)
    s.add_argument("--ready", required=True)
    s.add_argument("--log")
    s.add_argument("--lifetime", type=float, default=600)
    a = p.parse_args()
    if a.cmd == "make-ca":
        make_ca(a.dir)
    else:
        serve(a)


if __name__ == "__main__":
    sys.exit(main())
