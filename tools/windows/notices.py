#!/usr/bin/python3
"""Writes what travels with the Windows downloads beside the program: LICENSE.txt, the program's
own licence; licences/, the licence texts of what the folder carries besides; and NOTICES.txt,
which names each of those, the files it is in, its licence and copyright, and where its source
can be had. The Qt kit says what each of its DLLs was built from (make-kit.sh keeps the source's
attribution files and, per binary, the source files that went into it), so only the libraries
inside the DLLs that the folder carries are named. MinGW's runtime DLLs are named from the Debian
packages they come from.

Usage: notices.py --kit KIT --folder FOLDER --licence LICENSE --patches DIR --version VERSION
                  [--runtime DLL-PATH...]
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

QT_LICENCES = ["LGPL-3.0-only.txt", "GPL-3.0-only.txt"]


def fail(message):
    sys.exit(f"notices.py: {message}")


def windows(path):
    return path.replace("/", "\\")


def attributions(licences):
    """[(folder of the attribution file, relative to the source; entry)] of the whole source."""
    found = []
    root = os.path.join(licences, "source")
    for folder, _, files in os.walk(root):
        if "qt_attribution.json" not in files:
            continue
        with open(os.path.join(folder, "qt_attribution.json"), encoding="utf-8") as f:
            entries = json.loads(f.read(), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            found.append((os.path.relpath(folder, root), entry))
    return sorted(found, key=lambda item: (item[1].get("Name", ""), item[0]))


def covers(folder, entry, path):
    """Whether the attribution in FOLDER speaks for the source file PATH."""
    if "Files" in entry:
        files = entry["Files"].split() if isinstance(entry["Files"], str) else entry["Files"]
        return any(path == os.path.normpath(os.path.join(folder, name)) for name in files)
    top = os.path.normpath(os.path.join(folder, entry.get("Path", "")))
    return path == top or path.startswith(top + "/")


def names(entry, *keys):
    found = []
    for key in keys:
        value = entry.get(key, [])
        found += [value] if isinstance(value, str) else value
    return found


def package_of(path):
    """(binary package, source package, source version) of the Debian package holding PATH."""
    owner = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True, text=True)
    if owner.returncode != 0:
        owner = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
    if owner.returncode != 0:
        fail(f"no Debian package holds {path}")
    package = owner.stdout.split(":")[0]
    query = subprocess.run(
        ["dpkg-query", "-W", "-f=${source:Package} ${source:Version}", package],
        capture_output=True, text=True, check=True)
    source, version = query.stdout.split()
    return package, source, version


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kit", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--licence", required=True)
    parser.add_argument("--patches", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--runtime", nargs="*", default=[])
    options = parser.parse_args()

    licences = os.path.join(options.kit, "share", "licences")
    info = open(os.path.join(options.kit, "kit-info.txt"), encoding="utf-8").read()
    match = re.search(r"from Debian's qt6-base (\S+)", info)
    if not match:
        fail(f"{options.kit}/kit-info.txt names no version of Debian's qt6-base")
    qt_source_version = match.group(1)
    qt_version = qt_source_version.split("+")[0]

    folder = options.folder
    out = os.path.join(folder, "licences")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    def carry(source, *parts):
        target = os.path.join(out, *parts)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        return windows(os.path.relpath(target, folder))

    shutil.copyfile(options.licence, os.path.join(folder, "LICENSE.txt"))

    # The Qt binaries of the folder, each with the source files it was built from.
    built_from = {}
    for directory, _, files in os.walk(folder):
        for name in files:
            record = os.path.join(licences, "used-sources", name + ".txt")
            if name.lower().endswith(".dll") and os.path.exists(record):
                relative = windows(os.path.relpath(os.path.join(directory, name), folder))
                with open(record, encoding="utf-8") as f:
                    built_from[relative] = [line.strip() for line in f if line.strip()]
    if not built_from:
        fail(f"no DLL of {folder} is one of the kit's")
    # A binary's record lists the files of the DLLs it links against too (their import libraries
    # are among its inputs). A file is one binary's own when no binary it links against, whose
    # record is then a part of its own, lists it.
    records = {}
    for name in os.listdir(os.path.join(licences, "used-sources")):
        with open(os.path.join(licences, "used-sources", name), encoding="utf-8") as f:
            records[name[:-len(".txt")]] = {line.strip() for line in f if line.strip()}
    for binary in built_from:
        own = records[os.path.basename(binary.replace("\\", "/"))]
        linked = [used for used in records.values() if used < own]
        built_from[binary] = sorted(path for path in own if not any(path in used for used in linked))

    lines = [
        f"Tessamid {options.version} for Windows: what this folder carries besides the program",
        "本文件夹中除 Tessamid 本身以外的软件，以及它们的许可证和源代码",
        "",
        "tessamid.exe is Tessamid, under the MIT licence: LICENSE.txt. The other programs and",
        "libraries of this folder are the work of others, each under its own licence, as below;",
        "the texts of the licences are in the folder licences.",
        "",
    ]

    qt_texts = [carry(os.path.join(licences, "LICENSES", name), "Qt", name) for name in QT_LICENCES]
    patches = [carry(os.path.join(options.patches, name), "Qt", "patches", name)
               for name in sorted(os.listdir(options.patches)) if name.endswith(".patch")]
    debian = carry(os.path.join(licences, "debian-copyright"), "Qt", "debian-copyright.txt")
    snapshot = "https://snapshot.debian.org/package/qt6-base/" + qt_source_version.replace("+", "%2B") + "/"
    lines += [
        f"== Qt {qt_version}",
        "Files: " + ", ".join(sorted(built_from)),
        "Licence: GNU Lesser General Public License, version 3 (LGPL-3.0-only): "
        f"{qt_texts[0]}, with the GNU General Public License, version 3, it builds on: {qt_texts[1]}",
        "Copyright: The Qt Company Ltd. and other contributors; Debian's record of every",
        f"  copyright holder of the source: {debian}",
        f"Source: Debian's source package qt6-base {qt_source_version}, built for MinGW-w64 with",
        "  Debian's own patches and this project's " + ", ".join(patches) + ":",
        f"  {snapshot}",
        "  You may replace these DLLs with your own build of Qt from that source.",
        "",
        "Qt carries these libraries, in the files named:",
        "",
    ]

    named = set()
    for directory, entry in attributions(licences):
        inside = sorted(binary for binary, used in built_from.items()
                        if any(covers(directory, entry, path) for path in used))
        if not inside:
            continue
        texts = []
        for name in names(entry, "LicenseFiles", "LicenseFile", "CopyrightFile"):
            source = os.path.normpath(os.path.join(licences, "source", directory, name))
            if os.path.isfile(source):
                texts.append(carry(source, "Qt", os.path.normpath(os.path.join(directory, name))))
        title = entry.get("Name", entry.get("Id", directory))
        if entry.get("Version"):
            title += " " + entry["Version"]
        named.add(entry.get("Id", title))
        lines.append(f"-- {title}")
        lines.append("   In: " + ", ".join(inside))
        licence = entry.get("LicenseId") or entry.get("License", "")
        lines.append(f"   Licence: {licence}" + (": " + ", ".join(texts) if texts else ""))
        for copyright in entry.get("Copyright", "").splitlines():
            if copyright.strip():
                lines.append(f"   {copyright.strip()}")
        if entry.get("Homepage"):
            lines.append(f"   Home page: {entry['Homepage']}")
        lines.append("")

    # MinGW's runtime, from the Debian packages of the compiler that built the program.
    by_package = {}
    for path in options.runtime:
        by_package.setdefault(package_of(path), []).append(os.path.basename(path))
    for (package, source, version), dlls in sorted(by_package.items()):
        copyright = os.path.join("/usr/share/doc", package, "copyright")
        if not os.path.exists(copyright):
            fail(f"{package} has no copyright file {copyright}")
        text = carry(copyright, "MinGW", f"{package}-copyright.txt")
        gcc = any(name.startswith(("libstdc++", "libgcc")) for name in dlls)
        lines += [
            "== " + ("The GCC runtime libraries" if gcc else "The MinGW-w64 runtime library"),
            "Files: " + ", ".join(sorted(dlls)),
            ("Licence: GNU General Public License, version 3 or later, with the GCC Runtime "
             f"Library Exception, version 3.1: {qt_texts[1]}; the exception's text is in {text}"
             if gcc else f"Licence: the licences that Debian's record names: {text}"),
            f"Source: Debian's source package {source} {version}:",
            "  https://snapshot.debian.org/package/" + source + "/" + version.replace("+", "%2B") + "/",
            "",
        ]

    with open(os.path.join(folder, "NOTICES.txt"), "w", encoding="utf-8-sig", newline="\r\n") as f:
        f.write("\n".join(lines))
    print(f"NOTICES.txt: Qt and {len(named)} libraries inside it, {len(by_package)} runtime packages")


if __name__ == "__main__":
    main()
