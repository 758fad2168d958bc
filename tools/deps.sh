# Debian packages the project needs, and a function that installs the missing ones.
# Sourced by run.sh and test.sh; nothing is downloaded from anywhere but the Debian archive.

# Building and running the program.
RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # The X server's screen, read before Qt starts to fit the window to it (src/platform).
    libxcb1-dev libxcb-randr0-dev
    # Qt's platform plugin for Wayland desktops; X11 comes with qt6-base.
    qt6-wayland
    # Qt's own texts in Simplified Chinese, carried in the program.
    qt6-translations-l10n
    fonts-noto-cjk
)

# Everything the test suite uses on top of that.
TEST_PACKAGES=(
    clang-format
    # The desktop files' validators.
    desktop-file-utils appstream
    # Making the .deb (dpkg-shlibdeps; CPack finds the executables with file) and checking it.
    dpkg-dev file lintian
    # Compiling the Windows resources: MinGW's windres, run over the host's C preprocessor.
    binutils-mingw-w64-x86-64 cpp
    # The window suites on the real X11 platform: a server, a window manager and xprop to see
    # that the manager runs; and on Wayland, under a compositor.
    xvfb openbox x11-utils weston
    # The window on screens like people's: a dock that reserves a taskbar's room (Debian's
    # Python with its X library), and real clicks through the X server's test extension.
    python3-xlib libxcb-xtest0-dev
    # Typing into the real program on X11, before its connection to the display is dropped.
    xdotool
    # Each of those runs gets a session bus of its own, on which the accessibility bus is
    # activated as on a desktop.
    dbus at-spi2-core
    # The short fuzzing run of the article decoder: clang (its runtime, see ensure_fuzzer).
    clang
)

# The Windows build (tools/windows): its Qt made from Debian's source package with Debian's Qt
# as the host tools, the MinGW-w64 compilers, and Wine with an X server to run what it built.
WINDOWS_PACKAGES=(
    cmake ninja-build qt6-base-dev qt6-base-dev-tools
    # apt-get source unpacks with dpkg-source; patch applies the kit's own patches.
    dpkg-dev patch
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    # The suites and the program under 64-bit Wine, on an X server of their own with a window
    # manager; wmctrl finds and closes the program's window, ImageMagick photographs it.
    wine64 xvfb openbox x11-utils wmctrl imagemagick
    # The dock of the screens the window is tried on (tests/util/x11-dock.py).
    python3-xlib
    fonts-noto-cjk
    # What a Windows user downloads: the installer made with NSIS, the portable folder zipped;
    # their check unzips it and reads the Start-menu shortcut with Python.
    nsis zip unzip python3
    # Reading the resources back out of tessamid.exe (check-resources.py).
    python3-pefile
)

ensure_packages()
{
    if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
        echo "This is not a Debian-like machine (no dpkg-query or apt-get), so the packages cannot" \
            "be checked or installed here. Install the equivalents of: $*" >&2
        return 1
    fi
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These Debian packages are missing and sudo is not available to install them: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing Debian packages: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# clang and the runtime of libFuzzer and the sanitizers that matches its version.
ensure_fuzzer()
{
    ensure_packages clang || return 1
    local major
    major=$(clang -dumpversion | cut -d. -f1)
    ensure_packages "libclang-rt-$major-dev"
}
