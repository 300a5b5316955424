#!/usr/bin/env bash
# The game on the desktops players run, each with its real theme machinery: GNOME's dark
# style (Qt's GTK theme with Adwaita:dark), a KDE session's Breeze Dark colours (Qt's KDE
# theme reading kdeglobals, with fonts of its own) and the Adwaita high-contrast inverse
# style (adwaita-qt6). A plain Qt program is asked first that the theme is in effect.
# Last, KDE's colours are switched from light to dark while the game runs.
# Then the whole game is played by keyboard, every window photographed into
# <screenshot folder>/<theme>/, and each window's client area compared with the same
# window on a desktop without a theme: the game keeps the look its designs were made in,
# pixel for pixel, in the same places, and Enter does the same on every theme.
#
#   themes_e2e.sh <game executable> <screenshot folder>
#
# THEME_PROBE names the probe program (tests/e2e/theme_probe.cpp); THEMES_ONLY, when
# set, the themes to play (light first, the others are compared with it). The desktop and the
# helpers come from lib.sh beside this script.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"

readonly probe=${THEME_PROBE:-}
[ -x "$probe" ] || fail "THEME_PROBE must name the theme probe program (got '$probe')"
for plugin in platformthemes/libqgtk3.so styles/adwaita.so; do
    [ -e "/usr/lib/x86_64-linux-gnu/qt6/plugins/$plugin" ] ||
        fail "Qt's $plugin is not installed (scripts/install-deps.sh --tests)"
done

# The game in a folder of its own with one tip in each tip file, so every theme's
# pitch report and result say the same.
prepare_game() {
    mkdir -p "$work/game"
    cp "$game_exe" "$work/game/"
    printf 'A dry pitch, full of runs.\r\n' >"$work/game/MATCH.TXT"
    printf 'India won the toss and the match.\r\n' >"$work/game/RESULTS.TXT"
    themed_game="$work/game/$(basename "$game_exe")"
}

# A KDE session's Breeze colour scheme, dark unless "light" is asked for, and fonts
# unlike the game's.
write_kdeglobals() {
    if [ "${1:-dark}" = light ]; then
        cat >"$XDG_CONFIG_HOME/kdeglobals" <<'EOF'
[General]
ColorScheme=BreezeLight
font=DejaVu Serif,12,-1,5,50,0,0,0,0,0

[Colors:Button]
BackgroundNormal=252,252,252
ForegroundNormal=35,38,41

[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=35,38,41

[Colors:Window]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,41
EOF
        return 0
    fi
    cat >"$XDG_CONFIG_HOME/kdeglobals" <<'EOF'
[General]
ColorScheme=BreezeDark
font=DejaVu Serif,12,-1,5,50,0,0,0,0,0
menuFont=DejaVu Serif,13,-1,5,50,0,0,0,0,0
toolBarFont=DejaVu Serif,11,-1,5,50,0,0,0,0,0

[KDE]
widgetStyle=Breeze

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252

[Colors:View]
BackgroundNormal=27,30,32
BackgroundAlternate=35,38,41
ForegroundNormal=252,252,252
ForegroundLink=29,153,243
ForegroundVisited=155,89,182

[Colors:Window]
BackgroundNormal=42,46,50
ForegroundNormal=252,252,252

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
EOF
}

# The environment a program of each desktop starts with.
theme_env() {
    case $1 in
    light) echo "STUMPLINE_THEME=none" ;;
    gtk-adwaita-dark) echo "QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark" ;;
    kde-breeze-dark) echo "XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5" ;;
    adwaita-highcontrastinverse) echo "QT_STYLE_OVERRIDE=Adwaita-HighContrastInverse" ;;
    esac
}

# The theme is in effect: a plain Qt program under it gets a dark window colour.
expect_theme_in_effect() {
    local theme=$1 lightness
    # shellcheck disable=SC2046 # one word per variable
    lightness=$(env $(theme_env "$theme") QT_QPA_PLATFORM=xcb "$probe" 2>/dev/null |
        sed -n 's/^window lightness //p')
    [ -n "$lightness" ] || fail "the theme probe printed nothing under $theme"
    if [ "$theme" = light ]; then
        [ "$lightness" -gt 128 ] || fail "a plain Qt program is dark ($lightness) without a theme"
    else
        [ "$lightness" -lt 128 ] ||
            fail "the $theme theme is not in effect: a plain Qt program's window has lightness $lightness"
    fi
}

# Photographs the window: the whole screen into <theme>/<name>.png, its client area
# into the work folder for the comparison.
snap() {
    local name=$1 id=$2 x y w h
    screenshot "$theme/$name" "$id"
    read -r x y w h <<<"$(geometry "$id")"
    convert "$shots/$theme/$name.png" -crop "${w}x${h}+${x}+${y}" +repage \
        "$work/clients/$theme/$name.png"
    echo "$name" >>"$work/clients/$theme/list"
}

# The whole game by keyboard, each window photographed once it has opened.
tour() {
    local splash money box main type options conditions results before about gallery page
    splash=$(splash_shown)
    snap splash "$splash"
    focused "$splash" "the splash"
    press Return
    wait_gone "$splash" "the splash, after Enter,"
    money=$(money_shown)
    focused "$money" "the money dialog"
    snap money "$money"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    focused "$box" "the 'Good!' box"
    snap message_good "$box"
    press Return
    wait_gone "$box" "the 'Good!' box"
    main=$(main_shown)
    focused "$main" "the main window"
    snap main "$main"

    press ctrl+p
    type=$(wait_window "Match Type")
    focused "$type" "the opponent window"
    snap match_type "$type"
    press Tab Tab Return
    options=$(wait_window "Match Options")
    focused "$options" "the options window"
    snap options "$options"
    press Tab Tab space
    conditions=$(wait_window "Match Conditions at Lords")
    focused "$conditions" "the conditions window"
    expect_client_at "$conditions" 158 157 "the conditions window"
    snap conditions "$conditions"
    press Return
    results=$(wait_window "India vs Australia -Match Results")
    focused "$results" "the result window"
    expect_client_at "$results" 157 156 "the result window"
    snap results "$results"
    before=$(score_band "$results")
    press Return
    poll 3 band_changed "$results" "$before" || fail "Enter drew no score in the result window"
    snap results_score "$results"
    # With the score drawn, Enter does nothing, whatever the theme says of buttons.
    press Return
    sleep 0.5
    shown "$results" || fail "Enter closed the result window after the score"
    press space
    wait_gone "$results" "the result window, after Space on OK,"
    focused "$main" "the main window, after the match,"

    press F2
    about=$(wait_window "About The Wicketvale")
    focused "$about" "the About box"
    snap about "$about"
    press Escape
    wait_gone "$about" "the About box, after Escape,"
    focused "$main" "the main window, after the About box,"
    enter_money "$main" Parvel
    focused "$main" "the main window, after the money"
    press F2
    about=$(wait_window "About The Wicketvale")
    focused "$about" "the About box"
    press Return
    gallery=$(wait_window "Easter Egg")
    focused "$gallery" "the gallery"
    snap gallery "$gallery"
    press Escape
    wait_gone "$gallery" "the gallery, after Escape,"
    focused "$main" "the main window, after the gallery,"

    press ctrl+l
    page=$(wait_window "Links")
    focused "$page" "the links page"
    snap links "$page"
    press Escape
    wait_gone "$page" "the links page, after Escape,"
    focused "$main" "the main window, after the links page,"
    press ctrl+r
    page=$(wait_window "Readme")
    focused "$page" "the readme"
    snap readme "$page"
    press Tab Return
    wait_gone "$page" "the readme, after Enter on OK,"
    focused "$main" "the main window, after the readme,"
    press ctrl+w
    page=$(wait_window "World Cup 2003")
    focused "$page" "the World Cup page"
    snap world_cup "$page"
    press Return
    wait_gone "$page" "the World Cup page, after Enter,"
    focused "$main" "the main window, after the World Cup page,"

    press ctrl+c
    box=$(wait_message_box "$kGameTitle" "$main")
    focused "$box" "the exit question"
    snap message_exit "$box"
    press Return
    poll 2 ended "$game_pid" || fail "the game still runs 2s after Yes to the exit question"
    wait "$game_pid" || fail "the game ended with an error after Yes"
    game_pid=""
}

# How many pixels of a window's client area differ from the same window without a
# theme, each channel allowed a little for the text caret's blinking.
pixels_apart() {
    compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 || true
}

# Every window the same size and the same picture as without a theme.
expect_as_without_theme() {
    local name here light size_here size_light apart report=""
    while read -r name; do
        # Message boxes are the desktop's own, with its icons: their face is checked
        # apart.
        [[ $name != message_* ]] || continue
        here="$work/clients/$theme/$name.png" light="$work/clients/light/$name.png"
        size_here=$(identify -format '%wx%h' "$here")
        size_light=$(identify -format '%wx%h' "$light")
        [ "$size_here" = "$size_light" ] ||
            fail "$name is $size_here under $theme, $size_light without a theme"
        if [ "$name" = results_score ]; then
            # The score itself is random: the band it is drawn in is left out.
            convert "$here" -crop "x+0+72" +repage "$work/here.png"
            convert "$light" -crop "x+0+72" +repage "$work/light.png"
            here="$work/here.png" light="$work/light.png"
        fi
        apart=$(pixels_apart "$here" "$light")
        # A caret is at most 2 pixels wide and a line high.
        [ "${apart%%.*}" -le 40 ] ||
            fail "$name under $theme differs from the look without a theme in $apart pixels (see $shots/$theme/$name.png and $shots/light/$name.png)"
        report+=" $name:$apart"
    done <"$work/clients/$theme/list"
    echo "  pixels apart from the look without a theme:$report"
}

# A message box keeps the game's light face and dark text: most of it is light.
expect_light_message_boxes() {
    local name light
    for name in message_good message_exit; do
        light=$(convert "$work/clients/$theme/$name.png" -colorspace Gray -format '%[fx:mean]' info:)
        awk -v l="$light" 'BEGIN { exit !(l > 0.75) }' ||
            fail "the message box $name is dark (mean lightness $light) under $theme"
    done
}

# The linear luminance of the band's pixels that the mask covers, summed and divided by
# all the band's pixels.
luminance_under() {
    convert "$1" -crop "x72+0+0" +repage -intensity Rec709Luminance -colorspace LinearGray \
        "$2" -compose multiply -composite -format '%[fx:mean]' info:
}

# The score, drawn in the colour of button text, stands out from the picture behind it
# as it does without a theme: the mean lightness of the pixels the score changed, before
# and after, at least 4.5:1 apart in WCAG's terms.
expect_score_legible() {
    local mask="$work/score_mask.png" ratio
    convert "$work/clients/$theme/results.png" "$work/clients/$theme/results_score.png" \
        -crop "x72+0+0" +repage -compose difference -composite -colorspace Gray \
        -threshold 25% "$mask"
    # The mean over the mask of each picture, as a luminance, then their contrast.
    local before after covered
    covered=$(convert "$mask" -format '%[fx:mean]' info:)
    before=$(luminance_under "$work/clients/$theme/results.png" "$mask")
    after=$(luminance_under "$work/clients/$theme/results_score.png" "$mask")
    ratio=$(awk -v b="$before" -v a="$after" -v m="$covered" 'BEGIN {
        if (m <= 0) { print 1; exit }
        b /= m; a /= m
        hi = (a > b ? a : b) + 0.05; lo = (a > b ? b : a) + 0.05
        printf "%.2f", hi / lo }')
    echo "  score contrast under $theme: $ratio"
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' ||
        fail "the score stands out from the result picture only $ratio:1 under $theme"
}

scenario_theme() {
    mkdir -p "$shots/$theme" "$work/clients/$theme"
    : >"$work/clients/$theme/list"
    [[ $theme != kde-* ]] || write_kdeglobals dark
    expect_theme_in_effect "$theme"
    tour
    expect_score_legible
    expect_light_message_boxes
    [ "$theme" = light ] || expect_as_without_theme
}

# KDE's colours switched from Breeze to Breeze Dark while the game runs, as the desktop's
# settings do it: the new kdeglobals, then the settings portal's signal on the session
# bus. A plain Qt program open meanwhile turns dark; the game's windows, open and opened
# afterwards, stay as they are.
session_bus=""
stop_session_bus() { [ -z "$session_bus" ] || kill "$session_bus" 2>/dev/null || true; }
start_session_bus() {
    local reply
    command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed"
    reply=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$reply")
    session_bus=$(sed -n 2p <<<"$reply")
    export DBUS_SESSION_BUS_ADDRESS
    e2e_teardown=(stop_session_bus)
}

scenario_live_switch() {
    local money box main about probe_pid lightness
    mkdir -p "$shots/$theme" "$work/clients/$theme"
    : >"$work/clients/$theme/list"
    splash_shown >/dev/null
    press Return
    money=$(money_shown)
    focused "$money" "the money dialog"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    focused "$box" "the 'Good!' box"
    press Return
    main=$(main_shown)
    press F2
    about=$(wait_window "About The Wicketvale")
    focused "$about" "the About box"
    env QT_QPA_PLATFORM=xcb "$probe" --wait 60 >"$work/probe.out" 2>/dev/null &
    probe_pid=$!
    poll 30 grep -qx listening "$work/probe.out" || fail "the theme probe did not open its window"
    write_kdeglobals dark
    dbus-send --session --type=signal /org/freedesktop/portal/desktop \
        org.freedesktop.portal.Settings.SettingChanged \
        string:org.kde.kdeglobals.General string:ColorScheme variant:string:BreezeDark
    wait "$probe_pid" || fail "the theme probe failed"
    snap about "$about"
    press Escape
    wait_gone "$about" "the About box, after Escape,"
    focused "$main" "the main window"
    press ctrl+p
    snap match_type "$(wait_window "Match Type")"
    lightness=$(sed -n 's/^window lightness //p' "$work/probe.out")
    [ -n "$lightness" ] && [ "$lightness" -lt 128 ] ||
        fail "the switch to Breeze Dark did not reach a plain Qt program (lightness '$lightness')"
    expect_as_without_theme
}

start_desktop
start_session_bus
prepare_game
echo "Desktop on $DISPLAY; screenshots in $shots/<theme>/"
for theme in ${THEMES_ONLY:-light gtk-adwaita-dark kde-breeze-dark adwaita-highcontrastinverse}; do
    # shellcheck disable=SC2046 # one word per variable
    export $(theme_env "$theme")
    run_scenario "every window under $theme" scenario_theme "$themed_game"
    # shellcheck disable=SC2046
    unset $(theme_env "$theme" | sed 's/=[^ ]*//g')
done
write_kdeglobals light
theme=kde-breeze-switched
# shellcheck disable=SC2046
export $(theme_env kde-breeze-dark)
run_scenario "KDE's colours switched to Breeze Dark while the game runs" scenario_live_switch \
    "$themed_game"
