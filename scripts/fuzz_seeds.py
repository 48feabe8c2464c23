#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz harnesses into fuzz/corpus/<harness>/.

  scripts/fuzz_seeds.py BUILD_DIR

The requests are the recorded mix of tests/golden (management requests with
"@SESSION@" in place of the session cookie, IGD requests) and a few broken
ones; the file formats come from the project's own tools (tools/mkfwimage.py,
BUILD_DIR/tools/cfgbackup). Seeds are named seed-<n>; inputs that fuzzing
added keep libFuzzer's names and are left alone.
"""
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
# The backup key the backup harness deciphers with.
BACKUP_KEY = "k3y-f0r"


def c_strings(text):
    out = ""
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', text):
        out += literal.encode().decode("unicode_escape")
    return out


def golden_steps():
    source = open(os.path.join(ROOT, "tests", "golden", "golden_replies_test.cc")).read()
    block = source[source.index("constexpr Step kMix[]"):source.index("// clang-format on")]
    steps = []
    for kind, body in re.findall(r"\{'([MAI])',((?:\s*\"(?:[^\"\\]|\\.)*\"\s*,?)+)\}", block):
        parts = re.findall(r'((?:\s*"(?:[^"\\]|\\.)*")+)\s*,?', body)
        service, action, args = (c_strings(p) for p in parts)
        steps.append((kind, service, action, args))
    return steps


def management(service, action, args, session):
    urn = "urn:VELTRIX-ROUTER:service:%s:1" % service
    body = ('<?xml version="1.0" encoding="utf-8" ?>\r\n'
            '<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">\r\n'
            '<SOAP-ENV:Body>\r\n<M1:%s xmlns:M1="%s">\r\n%s</M1:%s>\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n'
            % (action, urn, args, action))
    headers = "SOAPAction: %s#%s\r\n" % (urn, action)
    if session:
        headers += "Cookie: sess_id=@SESSION@\r\n"
    return ("POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\n" + headers +
            "Content-Type: text/xml; charset=utf-8\r\nContent-Length: %d\r\n\r\n" % len(body) + body)


IGD_SERVICES = ["Layer3Forwarding", "WANCommonInterfaceConfig", "WANIPConnection", "WANEthernetLinkConfig",
                "WANPPPConnection"]


def igd(service, action, args):
    urn = "urn:schemas-upnp-org:service:%s:1" % service
    body = ('<?xml version="1.0"?>\r\n<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" '
            's:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body><u:%s xmlns:u="%s">\r\n%s'
            '</u:%s></s:Body></s:Envelope>\r\n' % (action, urn, args, action))
    return ("POST /Public_UPNP_C%d HTTP/1.1\r\nHOST: 192.168.1.1:5000\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
            "SOAPACTION: \"%s#%s\"\r\nCONTENT-LENGTH: %d\r\n\r\n" % (IGD_SERVICES.index(service) + 1, urn, action,
                                                                      len(body)) + body)


# Requests of the kind that broke other daemons: a length without a digit, a
# one-character header, no SOAPAction, a path without a method.
BROKEN = [
    "POST /soap/server_sa HTTP/1.1\r\nContent-Length: x\r\n\r\n",
    "POST /soap/server_sa HTTP/1.1\r\nS\r\nContent-Length: 0\r\n\r\n",
    "POST /Public_UPNP_C3 HTTP/1.1\r\nSOAPACTION: #\r\nContent-Length: 0\r\n\r\n",
    "POST /Public_UPNP_C3 HTTP/1.1\r\nSOAPACTION: \"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\"\r\n"
    "Content-Length: 40\r\n\r\n<NewExternalPort>1</NewExternalPort>\r\n\r\n",
    "OPTIONS /soap/server_sa HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
    "GET / HTTP/1.0\r\n\r\n",
    "/soap/server_sa\r\n\r\n",
]


def write(harness, seeds):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith("seed-"):
            os.remove(os.path.join(folder, name))
    for n, seed in enumerate(seeds):
        data = seed.encode("latin-1") if isinstance(seed, str) else seed
        with open(os.path.join(folder, "seed-%03d" % n), "wb") as f:
            f.write(data)


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def firmware_files(tmp):
    kernel = os.path.join(tmp, "kernel")
    with open(kernel, "wb") as f:
        f.write(bytes(range(256)) * 4)
    rootfs = os.path.join(tmp, "rootfs")
    with open(rootfs, "wb") as f:
        f.write(b"rootfs" * 100)
    out = os.path.join(tmp, "fw")
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "mkfwimage.py"), "--board-id", "K40P118T78_VELTRIX",
                    "--kernel", kernel, "--rootfs", rootfs, "--version", "1.0.9.80", "--out", out,
                    "--note", "o74=<MSG003>", "--note", "r1=<MSG001>",
                    "--message", "<MSG003>=Fixes\\More\\\\slashes", "--message", "<MSG001> New look"], check=True)
    files = {name: open(os.path.join(out, name), "rb").read() for name in os.listdir(out)}
    image = next(v for k, v in files.items() if k.endswith(".chk"))
    return image, files["fileinfo.txt"], files["stringtable.dat"]


def backup_text(build, tmp):
    key = os.path.join(tmp, "key")
    with open(key, "w") as f:
        f.write(BACKUP_KEY)
    settings = os.path.join(tmp, "settings")
    with open(settings, "w") as f:
        f.write("lan_ipaddr=192.168.1.1\nwla_ssid=Home\n")
    run = subprocess.run([os.path.join(build, "tools", "cfgbackup"), "build", settings, "--model", "ZK480",
                          "--key-file", key], check=True, capture_output=True)
    return run.stdout.strip()


def area(entries):
    payload = b"".join(b"%s=%s\0" % (k, v) for k, v in sorted(entries)) + b"\0"
    header = b"PLNV" + struct.pack("<III", 1, len(payload), zlib.crc32(payload)) + bytes(16)
    return header + payload


def defaults():
    entries = []
    for line in open(os.path.join(ROOT, "common", "nvram_defaults.txt"), encoding="latin-1"):
        line = line.rstrip("\r\n")
        if not line or line.startswith("#") or "=" not in line:
            continue
        k, v = line.split("=", 1)
        if v:
            entries.append((k.encode("latin-1"), v.encode("latin-1")))
    return sorted(dict(entries).items())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    steps = golden_steps()
    managed = [management(s, a, args, kind == "M") for kind, s, a, args in steps if kind != "I"]
    igds = [igd(s, a, args) for kind, s, a, args in steps if kind == "I"]
    write("management_request", managed + BROKEN)
    write("igd_request", igds + BROKEN)
    write("arguments", managed)
    streams = [managed[2] + managed[3], igds[4] + "<<CUT>>" + igds[5],
               managed[2][:20] + "<<CUT>>" + managed[2][20:] + "<<QUIET>>" + managed[3],
               managed[2][:-10] + "<<QUIET>>" + BROKEN[4], "".join(managed[2:8])] + BROKEN
    write("listener_stream", streams)
    write("template_expand", [bytes([n]) + struct.pack(">HB", n * 7, 3) + b"<&>" for n in range(0, 96, 3)])
    entries = defaults()
    whole = area(entries)
    write("store_area", [b"\0" + whole[32:], b"\1" + whole, b"\0" + area(entries[:3])[32:]])
    write("running_store", [b"\0" + whole, b"\2" + whole, b"\1" + b"PLNR" + bytes(60)])
    with tempfile.TemporaryDirectory() as tmp:
        image, version, table = firmware_files(tmp)
        write("fw_version", [version + b"<<TABLE>>" + table, version, b"file=ZK480-V1.0.3.80.chk\nmd5=00\nsize=9\n"])
        write("image_header", [image[:18432], image])
        text = backup_text(build, tmp)
        write("backup_blob", [text, text[:200]])
        write("base64", [b"\0" + text[:400], b"\x07QUJD\nRA==", b"\x03=="])
    lang = ("[ZK480-NEWGUI-German-language-table]\r\nfile=/lang/ZK480-V1.0.0.5.zip\r\n"
            "md5=%s\r\nsize=1234\r\n[ZK480-NEWGUI-French-language-table]\r\nfile=/lang/ZK480-V1.0.0.6.zip\r\n"
            % hashlib.md5(b"table").hexdigest())
    write("lang_version", [utf16(lang), utf16(lang.replace("German", "Chinese")), lang.encode()])


if __name__ == "__main__":
    main()
