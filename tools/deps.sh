# Debian packages the project needs, and a function that installs the missing ones.
# Sourced by run.sh and test.sh; nothing is downloaded from anywhere but the Debian archive.

# Building and running the program.
RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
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
    # The short fuzzing run of the article decoder: clang with libFuzzer and the sanitizers.
    clang libclang-rt-14-dev
)

ensure_packages()
{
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
