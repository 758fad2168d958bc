#!/usr/bin/python3
"""NSIS gives the uninstaller the installer's version information, whose description reads
"... 安装程序" (setup program). makensis runs this on the uninstaller it is about to store
(!uninstfinalize), so that uninstall.exe describes itself as the uninstaller, "... 卸载程序", to
Explorer, Task Manager and the installed programs. Both words are four characters: the string is
rewritten in place and nothing else in the file moves. Debian's python3-pefile.

Usage: describe-uninstaller.py UNINSTALLER.exe
"""

import os
import sys

import pefile

SETUP = "安装程序"
UNINSTALL = "卸载程序"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: describe-uninstaller.py UNINSTALLER.exe")
    path = sys.argv[1]
    pe = pefile.PE(path)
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
        sys.exit(f"describe-uninstaller.py: {path} has no description ending in {SETUP}")
    write(path, pe)
    # A checksum, when the file has one, covers the new bytes.
    pe = pefile.PE(path)
    if pe.OPTIONAL_HEADER.CheckSum:
        pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
        write(path, pe)
    else:
        pe.close()


def write(path, pe):
    data = pe.write()
    pe.close()
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


if __name__ == "__main__":
    main()
