#!/usr/bin/python3
"""Reads the resources back out of the built tessamid.exe, as Windows finds them: the version
numbers, compared with the build's, the application manifest and the icon MAINICON with each of
its images, compared with the icon file of the sources. Debian's python3-pefile (so Debian's own
Python, not another on PATH). Prints what it checked; exits 1 naming each thing that is wrong.

Usage: check-resources.py PROGRAM.exe ICON.ico VERSION, VERSION being Windows' four numbers
"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

try:
    import pefile
except ImportError:
    sys.exit("check-resources.py: pefile is missing: install the Debian package python3-pefile")

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"

# Windows 10 and 11, the only systems Qt 6 runs on, share this identifier.
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

# The nine images of MAINICON: size in pixels and bits per pixel, in the icon file's order.
ICON_IMAGES = [(16, 4), (32, 4), (16, 8), (32, 8), (48, 8), (16, 32), (32, 32), (48, 32), (64, 32)]


def resources(pe):
    """{(type, name): bytes} for every resource, the first language of each."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if directory is None:
        return found
    for kind in directory.entries:
        kind_id = kind.id if kind.name is None else str(kind.name)
        for entry in kind.directory.entries:
            name = entry.id if entry.name is None else str(entry.name)
            language = entry.directory.entries[0]
            data = language.data.struct
            found[(kind_id, name)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def version_text(most, least):
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def icon_file_images(path):
    """[(width, height, bits, bytes)] of an .ico file, in its directory's order."""
    with open(path, "rb") as file:
        ico = file.read()
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    if kind != 1:
        raise ValueError(f"{path} is not an icon")
    images = []
    for i in range(count):
        width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images.append((width or 256, height or 256, bits, ico[offset:offset + size]))
    return images


def check(program, icon, version):
    problems = []
    pe = pefile.PE(program)
    found = resources(pe)

    # The version: the build's as file and product version, and no strings.
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        problems.append("no version resource (VS_FIXEDFILEINFO)")
    else:
        info = fixed[0]
        file_version = version_text(info.FileVersionMS, info.FileVersionLS)
        product_version = version_text(info.ProductVersionMS, info.ProductVersionLS)
        print(f"   FileVersion {file_version}, ProductVersion {product_version}")
        if file_version != version:
            problems.append(f"FileVersion is {file_version}, not {version}")
        if product_version != version:
            problems.append(f"ProductVersion is {product_version}, not {version}")
        for block in getattr(pe, "FileInfo", None) or []:
            for part in block:
                if getattr(part, "Key", b"") == b"StringFileInfo":
                    problems.append("the version resource carries strings (StringFileInfo)")

    # The manifest, under RT_MANIFEST 1, where Windows looks for an executable's own.
    manifest = found.get((RT_MANIFEST, 1))
    if manifest is None:
        problems.append("no manifest under RT_MANIFEST 1")
    else:
        root = ElementTree.fromstring(manifest)
        controls = [
            identity.attrib
            for identity in root.iter(f"{ASM_V1}assemblyIdentity")
            if identity.get("name") == "Microsoft.Windows.Common-Controls"
        ]
        if not controls:
            problems.append("the manifest asks for no Microsoft.Windows.Common-Controls")
        for attributes in controls:
            print(f"   manifest: {attributes.get('name')} {attributes.get('version')}")
            if attributes.get("version") != "6.0.0.0":
                problems.append(f"Common-Controls version {attributes.get('version')}, not 6.0.0.0")
        identity = root.find(f"{ASM_V1}assemblyIdentity")
        if identity is None or identity.get("version") != version:
            problems.append(f"the manifest's own version is not {version}")
        systems = [os.get("Id") for os in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")]
        print(f"   manifest: supportedOS {', '.join(systems)}")
        if systems != [WINDOWS_10]:
            problems.append(f"the manifest names the systems {systems}, not Windows 10 and 11 alone")
        levels = [level.attrib for level in root.iter(f"{ASM_V3}requestedExecutionLevel")]
        if len(levels) != 1:
            problems.append(f"{len(levels)} requestedExecutionLevel elements, not one")
        for attributes in levels:
            print(f"   manifest: requestedExecutionLevel level={attributes.get('level')}"
                  f" uiAccess={attributes.get('uiAccess')}")
            if attributes.get("level") != "asInvoker":
                problems.append(f"execution level {attributes.get('level')}, not asInvoker")
            if attributes.get("uiAccess") != "false":
                problems.append(f"uiAccess {attributes.get('uiAccess')}, not false")

    # MAINICON: its group names nine images, each the very bytes of the icon file's.
    group = found.get((RT_GROUP_ICON, "MAINICON"))
    if group is None:
        problems.append("no icon group MAINICON")
    else:
        expected = icon_file_images(icon)
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        shown = []
        if kind != 1:
            problems.append("MAINICON is not an icon")
        for i in range(count):
            width, height, _, _, _, bits, size, image_id = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * i)
            width, height = width or 256, height or 256
            shown.append((width, bits))
            image = found.get((RT_ICON, image_id))
            if image is None:
                problems.append(f"image {i + 1} of MAINICON (RT_ICON {image_id}) is missing")
            elif len(image) != size:
                problems.append(f"image {i + 1} of MAINICON holds {len(image)} bytes, not {size}")
            elif i < len(expected) and image != expected[i][3]:
                problems.append(f"image {i + 1} of MAINICON differs from {icon}'s")
        print("   MAINICON: " + ", ".join(f"{size} px {bits} bit" for size, bits in shown))
        if shown != ICON_IMAGES:
            problems.append(f"MAINICON holds {shown}, not {ICON_IMAGES}")
        if [(width, bits) for width, _, bits, _ in expected] != ICON_IMAGES:
            problems.append(f"{icon} does not hold the nine images {ICON_IMAGES}")
    return problems


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: check-resources.py PROGRAM.exe ICON.ico VERSION")
    program, icon, version = sys.argv[1:]
    try:
        problems = check(program, icon, version)
    except (OSError, ValueError, struct.error, pefile.PEFormatError, ElementTree.ParseError) as e:
        problems = [f"cannot be read: {e}"]
    for problem in problems:
        print(f"{program}: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
