#!/usr/bin/env bash
# Installs what building, playing and testing the game need on Debian 12.
set -euo pipefail

packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
    # On X11 the game asks the window manager for a frame before mapping a window.
    libxcb1-dev
    fonts-liberation2 fonts-comic-neue fonts-dejavu-core
    xdg-utils
    # The Debian package (cmake --build build --target package): cpack computes its
    # dependencies with dpkg-shlibdeps and looks at the files with file.
    dpkg-dev file
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(xvfb xauth xdotool x11-utils imagemagick openbox time)
    # tests/e2e/wm_watch.cpp reads the X server's RECORD extension through libXtst.
    packages+=(libxtst-dev)
    # The window managers of the desktops players run, each under Xvfb as openbox is;
    # KWin draws its frames with the Breeze decoration, which it lacks without it.
    packages+=(kwin-x11 kwin-style-breeze mutter xfwm4)
    # And those of smaller desktops: two with taskbars, a tiling one, and twm, which
    # knows nothing of the desktop hints.
    packages+=(fluxbox icewm i3-wm twm)
    # The test's own window manager (tests/e2e/hostile_wm.py) is written with it.
    packages+=(python3-xlib)
    # The fuzz targets: Debian's default clang; libFuzzer and the sanitizer runtimes for
    # it, which clang brings only as a recommendation, left out here (libclang-rt-dev);
    # and llvm for the symbolizer that names the frames of their stacks. scripts/fuzz.sh
    # takes the newest clang installed. (gcc's sanitizer runtimes come with
    # build-essential.)
    packages+=(clang libclang-rt-dev llvm)
    # The Windows registry adapter's test: a cross compiler and Wine to run what it
    # builds (64-bit only, so no i386 architecture is needed).
    packages+=(g++-mingw-w64-x86-64-win32 wine64 wine)
    # The package's checkers; strace, which watches the installed game read its tip
    # files, and tesseract, which reads the tip the game shows off the screen.
    packages+=(lintian appstream desktop-file-utils strace tesseract-ocr)
    # Google Benchmark for the benchmarks under bench/ that time code of the game.
    packages+=(libbenchmark-dev)
    # The package built twice must be the same: git gives the last commit's time, and
    # diffoscope shows where two packages differ when they do.
    packages+=(git diffoscope-minimal)
    # The desktops players run: GNOME's theme for Qt programs, the Adwaita styles with
    # their high-contrast ones, and a Wayland compositor with XWayland and Qt's Wayland
    # platform.
    packages+=(qt6-gtk-platformtheme adwaita-qt6 weston xwayland qt6-wayland)
    # A screen reader on the accessibility bus: a session bus of its own, the bus and
    # its registry, the screen reader itself and the Python bindings that read the bus.
    packages+=(dbus-x11 at-spi2-core orca python3-pyatspi)
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# A dpkg run cut short (a machine switched off mid-install, a killed test that was
# installing the game's package) leaves packages half configured or with triggers
# pending, and apt-get then refuses to install anything until it is finished.
if [ -n "$(dpkg --audit 2>/dev/null)" ]; then
    echo "Finishing an interrupted dpkg run: dpkg --configure -a"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" dpkg --configure -a
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# Another apt or dpkg (an unattended upgrade, a package manager window) may hold the
# lock for a while: wait for it rather than fail.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo[@]}" "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
