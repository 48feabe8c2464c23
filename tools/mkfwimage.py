#!/usr/bin/python3
"""Builds a firmware image for the router and the version file that names it.

  mkfwimage.py --board-id ID --kernel FILE [--rootfs FILE] --version 1.0.3.80
               [--product ZK480] --out DIR [options]

Writes into DIR:
  <PRODUCT>-V<VERSION>.chk  the image: a header (magic "*#$^", header length,
                            kernel and rootfs checksums and lengths, payload
                            checksum, header checksum, board id), then the
                            rootfs part, then the kernel part
  <config file name>        the version file, UTF-16LE with a byte-order mark
                            and CR LF line ends: a header line, "file=",
                            "md5=" (upper-case hex) and "size=" lines, then
                            the release-note lines given with --note
  stringtable.dat           the release-note texts given with --message

Every checksum is CRC-32 (IEEE 802.3, zlib's crc32), the router's
calculate_checksum. All header numbers are big-endian.

Options:
  --config-file-name NAME  version file name (default fileinfo.txt)
  --note LINE              a release-note line, e.g. "o74=<MSG003>"
  --message LINE           a string-table line, e.g. "<MSG003>=Fixes\\More"
  --announce-size N        size line of the version file (default: the
                           image's size; "none" leaves the line out)
  --md5 HEX                md5 line of the version file (default: the image's)
  --publish ROOT           copy the image, the version file and the string
                           table to the simulated router's update server:
                           ROOT/sim/www/<model>/<folder>/ (model in lower case)
  --folder NAME            server folder (default "main", the worldwide one
                           is "ww")
  --model NAME             model folder (default: the product name)
"""
import argparse
import hashlib
import os
import shutil
import struct
import sys
import zlib

MAGIC = b"*#$^"
BOARD_ID_AT = 40
HEADER_LIMIT = 100


def crc(data):
    return zlib.crc32(data) & 0xFFFFFFFF


def build_image(board_id, kernel, rootfs):
    bid = board_id.encode() + b"\0"
    header_len = (BOARD_ID_AT + len(bid) + 3) // 4 * 4
    if header_len >= HEADER_LIMIT:
        sys.exit(f"board id too long for the header: {board_id}")
    payload = rootfs + kernel
    header = bytearray(header_len)
    header[0:4] = MAGIC
    struct.pack_into(">IIIIIII", header, 4, header_len, 0, 0, crc(kernel), crc(rootfs), len(kernel), len(rootfs))
    struct.pack_into(">I", header, 32, crc(payload))
    header[BOARD_ID_AT:BOARD_ID_AT + len(bid)] = bid
    struct.pack_into(">I", header, 36, crc(bytes(header)))
    return bytes(header) + payload


def utf16_file(lines):
    text = "".join(line + "\r\n" for line in lines)
    return b"\xff\xfe" + text.encode("utf-16-le")


def version_file(image_name, image, announce_size, md5, notes):
    lines = ["[Firmware]", f"file={image_name}", f"md5={md5 or hashlib.md5(image).hexdigest().upper()}"]
    if announce_size != "none":
        lines.append(f"size={announce_size if announce_size is not None else len(image)}")
    return utf16_file(lines + list(notes))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--board-id", required=True)
    p.add_argument("--kernel", required=True)
    p.add_argument("--rootfs")
    p.add_argument("--version", required=True)
    p.add_argument("--product", default="ZK480")
    p.add_argument("--out", required=True)
    p.add_argument("--config-file-name", default="fileinfo.txt")
    p.add_argument("--note", action="append", default=[])
    p.add_argument("--message", action="append", default=[])
    p.add_argument("--announce-size")
    p.add_argument("--md5")
    p.add_argument("--publish")
    p.add_argument("--folder", default="main")
    p.add_argument("--model")
    a = p.parse_args()

    image = build_image(a.board_id, read(a.kernel), read(a.rootfs) if a.rootfs else b"")
    image_name = f"{a.product}-V{a.version}.chk"
    os.makedirs(a.out, exist_ok=True)
    files = {
        image_name: image,
        a.config_file_name: version_file(image_name, image, a.announce_size, a.md5, a.note),
        "stringtable.dat": utf16_file(a.message),
    }
    for name, data in files.items():
        write(os.path.join(a.out, name), data)
    print(f"{image_name}: {len(image)} bytes, md5 {hashlib.md5(image).hexdigest().upper()}")
    if a.publish:
        folder = os.path.join(a.publish, "sim/www", (a.model or a.product).lower(), a.folder)
        os.makedirs(folder, exist_ok=True)
        for name in files:
            shutil.copyfile(os.path.join(a.out, name), os.path.join(folder, name))
        print(f"published to {folder}")


main()
