#!/usr/bin/env bash
# Cross-compiles the registry value reader, the Windows adapter and their test program
# with MinGW-w64 and runs it under Wine, in a fresh prefix in the build folder, with no
# display. Missing tools fail the test: scripts/install-deps.sh --tests installs them.
#
#   registry_wine.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$(realpath -m "$2")

compiler=x86_64-w64-mingw32-g++-win32
for tool in "$compiler" wine wineserver; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing; scripts/install-deps.sh --tests installs it" >&2
        exit 1
    fi
done

rm -rf "$work"
mkdir -p "$work"
# Static, so the program needs no MinGW runtime DLLs inside the prefix.
"$compiler" -std=c++20 -Wall -Wextra -Werror -O1 -static -I"$source_dir/src" \
    "$source_dir/tests/wine/registry_wine.cpp" "$source_dir/src/about/RegistryReader.cpp" \
    "$source_dir/tests/wine/WindowsRegistry.cpp" -ladvapi32 -o "$work/registry_wine.exe"

export WINEPREFIX=$work/prefix
# err+module still reports a DLL that fails to load, which plain -all would hide.
export WINEDEBUG=-all,err+module
# No Mono or Gecko installers: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT

status=0
wine "$work/registry_wine.exe" || status=$?
# Wine hands back the low 8 bits of the exit code.
if [ "$status" -ne 0 ]; then
    echo "FAIL: the registry test under Wine exited with $status" >&2
    exit 1
fi
