#!/usr/bin/python3
"""NSIS gives the uninstaller the installer's version information, whose description reads
"... 安装程序" (setup program). makensis runs this on the uninstaller it is about to store
(!uninstfinalize), so that uninstall.exe describes itself as the uninstaller, "... 卸载程序", to
Explorer, Task Manager and the installed programs. Both words are four characters: the string is
rewritten in place and nothing else in the file moves. The uninstaller checks its own integrity
at start: a CRC-32 of everything after its first 512 bytes (the PE headers, which signing
changes) up to the CRC itself, which ends the data that its first header counts; that CRC is
written anew. Debian's python3-pefile.

Usage: describe-uninstaller.py UNINSTALLER.exe
"""

import os
import struct
import sys
import zlib

import pefile

SETUP = "安装程序"
UNINSTALL = "卸载程序"
# NSIS's first header: flags, then 0xDEADBEEF and "NullsoftInst", the length of the compressed
# headers, and the length of everything from this header on, the CRC's four bytes included.
FIRST_HEADER = b"\xef\xbe\xad\xdeNullsoftInst"
UNCHECKED = 512


def fail(message):
    sys.exit(f"describe-uninstaller.py: {message}")


def integrity(data):
    """(offset of the stored CRC, the CRC the data has)."""
    header = data.find(FIRST_HEADER) - 4
    if header < UNCHECKED or header % 512:
        fail("no NSIS header where an uninstaller has it")
    _, following = struct.unpack_from("<ii", data, header + 20)
    at = header + following - 4
    if following < 28 or at + 4 > len(data):
        fail("the NSIS header counts more data than the file holds")
    return at, zlib.crc32(data[UNCHECKED:at])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: describe-uninstaller.py UNINSTALLER.exe")
    path = sys.argv[1]
    with open(path, "rb") as f:
        original = f.read()
    at, crc = integrity(original)
    if struct.unpack_from("<I", original, at)[0] != crc:
        fail(f"{path} does not pass its own integrity check before the change")

    pe = pefile.PE(data=original)
    changed = 0
    for info in getattr(pe, "FileInfo", None) or []:
        for part in info:
            for table in getattr(part, "StringTable", []):
                description = table.entries.get(b"FileDescription", b"").decode("utf-8")
                if description.endswith(SETUP):
                    new = description[: -len(SETUP)] + UNINSTALL
                    table.entries[b"FileDescription"] = new.encode("utf-8")
                    changed += 1
    if not changed:
        fail(f"{path} has no description ending in {SETUP}")
    data = bytearray(pe.write())
    if len(data) != len(original):
        fail("the description changed the file's length")
    at, crc = integrity(data)
    struct.pack_into("<I", data, at, crc)
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


if __name__ == "__main__":
    main()
