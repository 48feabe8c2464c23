"""Helpers of the simulated router's scripts: router paths, settings, hosts.

Every absolute router path lives under ROUTER_ROOT; names resolve only
through the sim's hosts table, never through DNS.
"""
import ipaddress
import os
import sys
import time


def root():
    r = os.environ.get("ROUTER_ROOT", "")
    if not r.startswith("/") or r.rstrip("/") == "":
        sys.exit(f"{os.path.basename(sys.argv[0])}: ROUTER_ROOT is not set to a router folder")
    return r.rstrip("/")


def router_path(path):
    """Host path of an absolute router path; None for anything else."""
    if not path.startswith("/") or ".." in path.split("/"):
        return None
    return root() + path


def event(text):
    line = text.replace("\n", " ").replace("\r", " ") + "\n"
    try:
        fd = os.open(root() + "/sim/events.log", os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
        os.write(fd, line.encode(errors="replace"))
        os.close(fd)
    except OSError:
        pass


def setting(name, default=None):
    value = default
    try:
        with open(root() + "/sim/settings") as f:
            for line in f:
                key, sep, v = line.rstrip("\r\n").partition("=")
                if sep and key == name:
                    value = v
    except OSError:
        pass
    return value


def resolve(name):
    """IPv4 address of name from the sim's hosts table, or None."""
    try:
        return str(ipaddress.IPv4Address(name))
    except ValueError:
        pass
    try:
        with open(root() + "/sim/hosts") as f:
            for line in f:
                fields = line.split("#", 1)[0].split()
                if len(fields) >= 2 and name.lower() in (n.lower() for n in fields[1:]):
                    try:
                        return str(ipaddress.IPv4Address(fields[0]))
                    except ValueError:
                        continue
    except OSError:
        pass
    return None


def is_loopback(host):
    if host.lower() == "localhost":
        return True
    try:
        return ipaddress.ip_address(host.strip("[]")).is_loopback
    except ValueError:
        return False


def write_atomic(path, data):
    tmp = f"{path}.{os.getpid()}.tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def write_pid_file(router_file):
    path = router_path(router_file)
    if path:
        try:
            write_atomic(path, str(os.getpid()).encode())
        except OSError:
            pass


def scaled_sleep(seconds):
    try:
        scale = max(1, int(setting("time_scale", "1")))
    except ValueError:
        scale = 1
    time.sleep(seconds / scale)
