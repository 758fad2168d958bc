#!/usr/bin/env bash
# Makes the Qt for Windows that the Windows build of the program uses: Qt 6.4.2 for 64-bit
# MinGW-w64 (posix threads), built from Debian's qt6-base source package with Debian's own Qt as
# the host tools. Only what the program and its suites need: Core, Gui, Widgets, Test, the windows
# platform plugin, the windowsvista style and the JPEG and PNG readers, on Qt's bundled libjpeg,
# libpng, zlib, pcre2, harfbuzz and freetype; no ICU, so text conversion is the program's own.
#
# The kit goes into the user's cache, outside the clone, in a folder named after a hash of this
# script and its patches: it is made once per machine and again whenever the recipe changes.
# Usage: make-kit.sh            make the kit if it is not there yet
#        make-kit.sh --path     only print the kit's folder
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
project=$(readlink -f "$here/../..")
source "$here/lib.sh"

qtVersion=6.4.2
cacheRoot=${XDG_CACHE_HOME:-$HOME/.cache}/tessamid
recipeHash=$(cat "$here/make-kit.sh" "$here"/qtbase-patches/*.patch | sha256sum | cut -c1-12)
kit=$cacheRoot/qt-$qtVersion-mingw-$recipeHash

if [ "${1:-}" = --path ]; then
    echo "$kit"
    exit 0
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--path]" >&2
    exit 2
fi

if [ -e "$kit/.complete" ]; then
    echo "Qt $qtVersion for Windows is ready: $kit"
    exit 0
fi

# Two builds at once on one machine would share the folders: the second waits for the first.
holdLock "$cacheRoot/make-kit.lock" "the Qt kit's folders"
if [ -e "$kit/.complete" ]; then
    echo "Qt $qtVersion for Windows is ready: $kit"
    exit 0
fi

# shellcheck source=../deps.sh
source "$project/tools/deps.sh"
ensure_packages "${WINDOWS_PACKAGES[@]}"

hostVersion=$(dpkg-query -W -f='${Version}' qt6-base-dev)
if [[ $hostVersion != "$qtVersion+"* ]]; then
    echo "The host tools must be Qt $qtVersion, as the kit's source; Debian's qt6-base-dev is $hostVersion." >&2
    exit 1
fi

work=$cacheRoot/work-$recipeHash
log=$kit/make-kit.log
mkdir -p "$kit" "$work"
: >"$log"
started=$(date +%s)
echo "Making Qt $qtVersion for Windows (MinGW-w64) in $kit; its log is $log"

# Debian's source package, through a sources list and package lists of our own, so that the
# machine's apt sources and lists are never touched. The download is kept for later recipes.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
mirror=${TESSAMID_DEBIAN_MIRROR:-http://deb.debian.org/debian}
securityMirror=${TESSAMID_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
apt=$cacheRoot/apt
downloads=$cacheRoot/sources
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sourceparts" "$downloads"
cat >"$apt/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $securityMirror $codename-security main
EOF
aptOptions=(
    -o "Dir::Etc::sourcelist=$apt/sources.list"
    -o "Dir::Etc::sourceparts=$apt/sourceparts"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    # The private folders are root's; apt's download user could not write into them.
    -o "APT::Sandbox::User=$(id -un)"
)

dsc=$downloads/qt6-base_${hostVersion#*:}.dsc
if [ ! -e "$dsc" ]; then
    step "Reading Debian's list of source packages" apt-get "${aptOptions[@]}" update
    # The very source Debian built the host tools from.
    (cd "$downloads" && step "Downloading the source of qt6-base $hostVersion" \
        apt-get "${aptOptions[@]}" source --download-only "qt6-base=$hostVersion")
fi

source=$work/qtbase
if [ ! -e "$work/source.done" ]; then
    rm -rf "$source"
    # Debian's own patches are applied as the package is unpacked; they include security fixes.
    step "Unpacking the source with Debian's patches" dpkg-source --no-check -x "$dsc" "$source"
    for patch in "$here"/qtbase-patches/*.patch; do
        step "Applying $(basename "$patch")" patch -d "$source" -p1 --forward --batch -i "$patch"
    done
    touch "$work/source.done"
fi

# The compilers for Qt's own build; the project's build reaches it through the kit's
# qt.toolchain.cmake, which includes this file, so it lives in the kit.
cat >"$kit/mingw-w64-$triple.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

build=$work/build
features=(
    # Modules and tools of qtbase that the program does not use.
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_testlib_selfcover=OFF
    -DFEATURE_androiddeployqt=OFF -DFEATURE_windeployqt=OFF -DFEATURE_qmake=OFF
    # No OpenGL at all: without INPUT_opengl=no the dynamic OpenGL loader stays on.
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF
    # Qt's DirectWrite font database is built into Gui only with Direct2D, but the windows
    # plugin asks for it whenever MinGW has DirectWrite 3: the plugin would not link.
    -DFEATURE_directwrite3=OFF
    # Text conversion is the program's own, as on a Qt without ICU.
    -DFEATURE_icu=OFF
    # Images: JPEG for the charts, PNG for the clock picture and the icons.
    -DFEATURE_jpeg=ON -DFEATURE_png=ON -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_zstd=OFF
    # The libraries Qt carries, since MinGW has none of them.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON
)
step "Configuring" cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$kit/mingw-w64-$triple.cmake" \
    -DCMAKE_INSTALL_PREFIX="$kit" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -dumpmachine)/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    "${features[@]}"

# Ninja's own percentage, one line at each further five per cent.
echo "== Building (ninja, $(nproc) jobs)"
echo "== Building" >>"$log"
if ! NINJA_STATUS='[%p %f/%t] ' ninja -C "$build" -j "$(nproc)" 2>&1 | tee -a "$log" |
    awk -v shown=-5 'match($0, /^\[ *[0-9]+%/) {
            percent = substr($0, RSTART + 1, RLENGTH - 2) + 0
            if (percent >= shown + 5) { shown = percent - percent % 5; printf "   %3d%%\n", shown; fflush() }
        }'; then
    fail "Building failed"
fi

step "Installing into the kit" cmake --install "$build" --strip

# What travels with the program must name what it is made of. The kit keeps the source's licence
# texts, every attribution file of the source with the licence and copyright files it names, Debian's copyright
# file, and for each of its binaries the source files it was built from, from which the packaging
# names the libraries that the files it carries contain.
keepLicences()
{
    local licences=$kit/share/licences
    rm -rf "$licences"
    mkdir -p "$licences"
    cp -r "$source/LICENSES" "$licences/LICENSES"
    cp "$source/debian/copyright" "$licences/debian-copyright"
    python3 - "$source" "$build" "$licences" <<'EOF'
import json, os, shutil, subprocess, sys

source, build, licences = (os.path.realpath(p) for p in sys.argv[1:4])

def keep(relative):
    target = os.path.join(licences, "source", relative)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(os.path.join(source, relative), target)

for folder, _, files in os.walk(source):
    if "qt_attribution.json" not in files:
        continue
    relative = os.path.relpath(os.path.join(folder, "qt_attribution.json"), source)
    keep(relative)
    with open(os.path.join(source, relative), encoding="utf-8") as f:
        # Some of Qt's attribution files carry tabs inside their strings.
        entries = json.loads(f.read(), strict=False)
    for entry in entries if isinstance(entries, list) else [entries]:
        names = []
        for key in ("LicenseFiles", "LicenseFile", "CopyrightFile"):
            value = entry.get(key, [])
            names += [value] if isinstance(value, str) else value
        for name in names:
            path = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(path) and path.startswith(source + os.sep):
                keep(os.path.relpath(path, source))

# Every source file, header included, that went into each DLL and program the kit holds: the
# objects a binary is linked from, static libraries included, and what each object was compiled from.
def ninja(*arguments):
    return subprocess.run(["ninja", "-C", build, "-t", *arguments], check=True,
                          capture_output=True, text=True).stdout.splitlines()

compiledFrom = {}
current = None
for line in ninja("deps"):
    if line.startswith("    "):
        compiledFrom[current].append(line.strip())
    elif line.strip():
        current = line.split(":")[0]
        compiledFrom[current] = []

def inSource(path):
    path = os.path.realpath(os.path.join(build, path))
    return os.path.relpath(path, source) if path.startswith(source + os.sep) else None

binaries = sorted(line.split(":")[0] for line in ninja("targets", "all")
                  if line.split(":")[0].lower().endswith((".dll", ".exe")))
folder = os.path.join(licences, "used-sources")
os.makedirs(folder)
for binary in binaries:
    used = set()
    for entry in ninja("inputs", binary) + [binary]:
        for path in [entry] + compiledFrom.get(entry, []):
            if (relative := inSource(path)) is not None:
                used.add(relative)
    with open(os.path.join(folder, os.path.basename(binary) + ".txt"), "w", encoding="utf-8") as f:
        f.writelines(path + "\n" for path in sorted(used))
EOF
}
step "Keeping the licences and attributions of the source" keepLicences

# The second line of times is the CPU time of everything the script ran; no pipe, as a subshell
# would count from zero.
times >"$work/times"
read -r childUser childSystem < <(tail -n 1 "$work/times")
wall=$(($(date +%s) - started))
size=$(du -sh "$kit" | cut -f1)
cat >"$kit/kit-info.txt" <<EOF
Qt $qtVersion for $triple, from Debian's qt6-base $hostVersion and the patches of tools/windows
recipe $recipeHash
made in ${wall}s wall clock; CPU time of the build: user $childUser, system $childSystem
size $size
EOF
rm -rf "$work"
touch "$kit/.complete"
echo "Qt $qtVersion for Windows is ready: $kit ($size, ${wall}s)"
