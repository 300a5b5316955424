#!/usr/bin/env bash
# The Debian package as a player gets it. The package made in the build folder is
# checked with lintian, installed with apt-get, its desktop entry and AppStream metadata
# validated, and the installed game started as its desktop entry starts it, from PATH. It
# then plays a match from the menu to the score, reading the tip files of the package;
# F1 hands the package's help page to the desktop, and every window of the game opens.
# Last, the package is removed again, whatever happened before: a run stopped half-way
# (Ctrl+C, a failure) removes it too.
#
# A stumpline package this test did not install is left alone: the test refuses to run,
# in one line, before it installs anything. One that a run of this test left behind when
# it could not finish (killed outright, the machine turned off) is known by a marker
# beside it, kMarker below, and is replaced and removed as the test's own.
#
#   package_e2e.sh <build folder> <screenshot folder>
#
# Installing and removing need root: apt-get runs through sudo for anyone else. The
# desktop and the helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$here/lib.sh"

if [ $# -ne 2 ]; then
    echo "usage: $0 <build folder> <screenshot folder>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
readme="$here/../../README.md"

readonly kPackage=stumpline
# The PATH of a player's session on Debian (/etc/profile): games live in /usr/games.
readonly kSessionPath=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
readonly kDesktopEntry=/usr/share/applications/stumpline.desktop
# Written before the test installs the package, taken away once it has removed it: the
# fingerprint of the package it installs.
readonly kMarker=/var/lib/stumpline-test-package

for tool in apt-get dpkg-query lintian desktop-file-validate appstreamcli strace tesseract; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: '$tool' is not installed (scripts/install-deps.sh --tests)" >&2; exit 1; }
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# The package file: its name made from the project's version the way Debian names it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/${kPackage}_${version}_$(dpkg --print-architecture).deb"
[ -n "$version" ] && [ -f "$deb" ] ||
    { echo "FAIL: no package $deb (cmake --build $1 --target package)" >&2; exit 1; }

# Checks that report and carry on, so that one run shows every finding; the play that
# follows stops at its first.
problems=0
problem() {
    echo "FAIL [checking the package]: $*" >&2
    problems=$((problems + 1))
}

# dpkg's word for the state of the package on this machine: not-installed, installed,
# config-files, half-installed and so on.
package_state() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Status}' "$kPackage" 2>/dev/null) || true
    echo "${state:-not-installed}"
}
installed() { [ "$(package_state)" = installed ]; }

# A package's fingerprint: the checksum of the list of its files' checksums (md5sums),
# which the .deb carries and dpkg keeps while the package is installed.
fingerprint() { md5sum | cut -d ' ' -f 1; }

# Whether the package on this machine is one a run of this test installed: the marker
# is there and names the package's files. A package dpkg left half-way (a run stopped
# while installing or removing it) has no list of checksums yet or any more: the marker
# alone says it.
left_by_the_test() {
    local sums
    [ -f "$kMarker" ] || return 1
    sums=$(dpkg-query --control-path "$kPackage" md5sums 2>/dev/null) || true
    [ -n "$sums" ] && [ -f "$sums" ] || return 0
    [ "$(fingerprint <"$sums")" = "$(cat "$kMarker")" ]
}

# The marker goes only once the package has: should the removal fail, the next run
# still knows the package as the test's own.
remove_package() {
    echo "Removing $kPackage"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 purge -y -qq "$kPackage" >/dev/null ||
        true
    if [ "$(package_state)" != not-installed ] || [ -L /usr/games/stumpline ] || [ -e /usr/lib/games/stumpline ]; then
        echo "FAIL: $kPackage is still installed after apt-get purge ($(package_state))" >&2
        return 1
    fi
    as_root rm -f "$kMarker"
}

# Before anything else: a package of the developer's own stays as it is.
if [ "$(package_state)" != not-installed ] && ! left_by_the_test; then
    echo "FAIL: a $kPackage package this test did not install is on this machine ($(dpkg-query -W -f='${Version}, ${db:Status-Status}' "$kPackage")): remove it (sudo apt-get purge $kPackage) and run the test again" >&2
    exit 1
fi

# The libraries come from the executable: without dpkg-shlibdeps cpack leaves them out
# and only warns.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || problem "the package does not depend on Qt's libraries"

# --- lintian ---------------------------------------------------------------------

# No errors; every warning named in the README's Install section with its reason.
echo "=== lintian $deb"
lintian_log=$(mktemp)
lintian --tag-display-limit 0 "$deb" >"$lintian_log" 2>&1 || true
cat "$lintian_log"
grep -q '^E: ' "$lintian_log" && problem "lintian reports errors"
install_section=$(awk '/^## / { inside = ($0 == "## Install") } inside' "$readme")
for tag in $(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' "$lintian_log" | sort -u); do
    grep -qF "\`$tag\`" <<<"$install_section" ||
        problem "lintian warns '$tag', which the README's Install section does not explain"
done
rm -f "$lintian_log"

# --- Installing ------------------------------------------------------------------

if [ "$(package_state)" != not-installed ]; then
    echo "$kPackage $(dpkg-query -W -f='${Version}' "$kPackage") is left from a run of this test" \
        "that could not finish: it is replaced by this build and removed at the end"
fi
trap remove_package EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
dpkg-deb --info "$deb" md5sums | fingerprint | as_root tee "$kMarker" >/dev/null
echo "=== apt-get install $deb"
as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --reinstall --allow-downgrades "$deb" ||
    { echo "FAIL: apt-get could not install $deb" >&2; exit 1; }
installed || { echo "FAIL: $kPackage is not installed after apt-get" >&2; exit 1; }

echo "=== desktop-file-validate $kDesktopEntry"
desktop-file-validate "$kDesktopEntry" || problem "desktop-file-validate found faults"
metainfo=$(dpkg -L "$kPackage" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$' || true)
if [ -n "$metainfo" ]; then
    echo "=== appstreamcli validate --no-net $metainfo"
    appstreamcli validate --no-net "$metainfo" || problem "appstreamcli found faults"
else
    problem "the package has no AppStream metainfo in /usr/share/metainfo"
fi

# The icons in the theme carry the name the desktop entry asks for.
icon=$(sed -n 's/^Icon=//p' "$kDesktopEntry")
icons=$(dpkg -L "$kPackage" | grep '^/usr/share/icons/hicolor/.*/apps/.' || true)
[ -n "$icons" ] || problem "the package has no icons in the hicolor theme"
for file in $icons; do
    [ "$(basename "${file%.*}")" = "$icon" ] ||
        problem "the icon $file is not named after the desktop entry's Icon=$icon"
done

# The command the desktop entry runs, found where a player's session finds it.
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$kDesktopEntry")
game=$(PATH=$kSessionPath command -v "$command" || true)
[ "$game" = /usr/games/stumpline ] ||
    { echo "FAIL: the desktop entry runs '$command', found as '$game', not the package's /usr/games/stumpline" >&2; exit 1; }
# The installed command answers --version as its package's version says.
package_version=$(dpkg-query -W -f='${Version}' "$kPackage")
[ "$("$game" --version)" = "stumpline ${package_version%%-*}" ] ||
    problem "'$game --version' printed '$("$game" --version)', not 'stumpline ${package_version%%-*}'"

# The game's own folder, as the package lists it.
app_dir=$(dirname "$(dpkg -L "$kPackage" | grep '/MATCH\.TXT$')")

e2e_setup "$game" "$2"
e2e_teardown=(remove_package)

# --- Playing the installed game ---------------------------------------------------

# The window with its frame, cut out of the screen saved by screenshot: ready to show.
window_picture() {
    local name=$1 id=$2 x y w h left right top bottom
    screenshot "$name" "$id"
    read -r x y w h <<<"$(geometry "$id")"
    read -r left right top bottom <<<"$(frame_extents "$id")"
    left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
    convert "$shots/$name.png" \
        -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$shots/$name.png"
}

pixels_of() {
    local x y w h
    read -r x y w h <<<"$(geometry "$1")"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage rgb:- | cksum
}

changed() { [ "$(pixels_of "$1")" != "$2" ]; }

# The system calls that opened and read the game's files, from now on.
traced() { [ "$(awk '/^TracerPid:/ { print $2 }' "/proc/$game_pid/status")" != 0 ]; }
watch_files() {
    strace -f -qq -y -e trace=openat,read -e signal=none -s 64 -o "$work/files.log" \
        -p "$game_pid" 2>"$work/strace.log" &
    strace_pid=$!
    poll 5 traced || fail "strace could not attach to the game: $(cat "$work/strace.log")"
}

# Fails unless the game read bytes from the file of the package.
expect_read() {
    local file=$app_dir/$1
    grep -qE "read\([0-9]+<$file>, .*\) = [1-9][0-9]*$" "$work/files.log" ||
        fail "the game did not read $file; it opened: $(grep -o 'openat([^"]*"[^"]*"' "$work/files.log" | sed 's/.*"\(.*\)"/\1/' | grep -v '^/\(proc\|sys\|dev\)' | sort -u | tr '\n' ' ')"
}

# The text a box in the window shows, read off the screen: the box at x,y of the client
# area, w by h, enlarged and in black and white, through tesseract.
shown_text() {
    local id=$1 bx=$2 by=$3 bw=$4 bh=$5 x y w h
    read -r x y w h <<<"$(geometry "$id")"
    import -window root -crop "${bw}x${bh}+$((x + bx))+$((y + by))" +repage png:- |
        convert png:- -resize 300% -colorspace gray -threshold 70% png:- |
        tesseract stdin stdout --psm 6 2>/dev/null
}

# Fails unless the box shows one of the lines of the package's tip file, give or take a
# few letters misread: the distance of their letters (case, spaces and punctuation left
# out) is at most one in twenty.
expect_tip_from() {
    local name=$1 file=$app_dir/$1 id=$2 text best
    shift 2
    text=$(shown_text "$id" "$@")
    best=$(awk -v shown="$text" '
        function letters(s) { s = tolower(s); gsub(/[^a-z]/, "", s); return s }
        function distance(a, b,    i, j, m, n, d, cost) {
            m = length(a); n = length(b)
            for (i = 0; i <= m; i++) d[i, 0] = i
            for (j = 0; j <= n; j++) d[0, j] = j
            for (i = 1; i <= m; i++)
                for (j = 1; j <= n; j++) {
                    cost = substr(a, i, 1) != substr(b, j, 1)
                    d[i, j] = d[i - 1, j - 1] + cost
                    if (d[i - 1, j] + 1 < d[i, j]) d[i, j] = d[i - 1, j] + 1
                    if (d[i, j - 1] + 1 < d[i, j]) d[i, j] = d[i, j - 1] + 1
                }
            return d[m, n]
        }
        BEGIN { RS = "\r\n|\r|\n"; want = letters(shown); best = -1 }
        { line = letters($0) }
        line != "" {
            k = distance(want, line)
            if (best < 0 || k < best) { best = k; bestLine = $0; bestLength = length(line) }
        }
        END { if (best >= 0 && best * 20 <= bestLength) print bestLine }' "$file")
    [ -n "$best" ] ||
        fail "the window shows '${text//$'\n'/ }', which is no line of $file"
    echo "  shown from $name: $best"
}

launched() { launch_logged; }

scenario_play() {
    local splash money main box type options conditions results before about gallery page
    splash=$(splash_shown)
    window_picture splash "$splash"
    activate "$splash"
    press Return
    money=$(money_shown)
    window_picture money "$money"
    activate "$money"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Good!' box"
    main=$(main_shown)
    window_picture main "$main"

    # A match from the menu to the score, the tip files watched as they are read.
    watch_files
    activate "$main"
    press ctrl+p
    type=$(wait_window "Match Type")
    window_picture match_type "$type"
    xdotool mousemove --window "$type" 164 112 click 1
    options=$(wait_window "Match Options")
    window_picture match_options "$options"
    xdotool mousemove --window "$options" 152 140 click 1
    conditions=$(wait_window "Match Conditions at Lords")
    window_picture match_conditions "$conditions"
    # The pitch report's box: 144,112 in the window, 297 by 165.
    expect_tip_from MATCH.TXT "$conditions" 144 112 297 165
    xdotool mousemove --window "$conditions" 72 180 click 1
    results=$(wait_window "India vs Australia -Match Results")
    # The result's box: 128,72, as far as the window's edges (322 by 165).
    expect_tip_from RESULTS.TXT "$results" 128 72 322 165
    activate "$results"
    before=$(pixels_of "$results")
    press Return
    poll 10 changed "$results" "$before" || fail "Return drew no score in the result window"
    window_picture match_score "$results"
    kill "$strace_pid" 2>/dev/null || true
    wait "$strace_pid" 2>/dev/null || true
    expect_read MATCH.TXT
    expect_read RESULTS.TXT
    xdotool mousemove --window "$results" 64 172 click 1
    wait_gone "$results" "the result window, after OK,"

    # F1: the package's help page, handed to the desktop whole.
    activate "$main"
    press F1
    poll 5 launched || fail "F1 did not run xdg-open within 5s"
    sleep 0.2
    [ "$(cat "$work/xdg-open.log")" = "1 [$app_dir/help.htm]" ] ||
        fail "F1 ran xdg-open as: $(cat "$work/xdg-open.log") (expected: 1 [$app_dir/help.htm])"

    activate "$main"
    press ctrl+w
    page=$(wait_window "World Cup 2003")
    window_picture world_cup "$page"
    press Return
    wait_gone "$page" "the World Cup page, after Enter,"

    activate "$main"
    press ctrl+r
    page=$(wait_window "Readme")
    window_picture readme "$page"
    xdotool mousemove --window "$page" 244 380 click 1
    wait_gone "$page" "the readme, after OK,"

    activate "$main"
    press F2
    about=$(wait_window "About The Wicketvale")
    window_picture about "$about"
    xdotool mousemove --window "$about" 344 188 click 1
    wait_gone "$about" "the About box, after OK,"

    # The gallery's code in the money box, then OK on the About box.
    activate "$main"
    press ctrl+m
    money=$(money_shown)
    press ctrl+a
    xdotool type --delay 30 Parvel
    press Return
    box=$(wait_message_box "$kMessageTitle")
    answer "$box" Return "the 'Good!' box for the gallery's code"
    activate "$main"
    press F2
    about=$(wait_window "About The Wicketvale")
    xdotool mousemove --window "$about" 344 188 click 1
    gallery=$(wait_window "Easter Egg")
    window_picture gallery "$gallery"

    activate "$main"
    press ctrl+l
    page=$(wait_window "Links")
    window_picture links "$page"
}

start_desktop
echo "Desktop on $DISPLAY; screenshots in $shots"
run_scenario "the installed game: a match to the score, F1 and every window" scenario_play "$game"

if [ "$problems" -gt 0 ]; then
    echo "FAIL: $problems problem(s) with the package (above)" >&2
    exit 1
fi
