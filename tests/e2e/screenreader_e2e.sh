#!/usr/bin/env bash
# A whole match played by keyboard with a real screen reader listening: a private
# session bus with the accessibility bus on it, the game with its accessibility always
# on, and the screen reader with its speech off and everything it would say written to
# its log. Each step presses the keys a player would and checks what would be spoken;
# the windows' trees are read over the bus as any assistive program reads them.
#
#   screenreader_e2e.sh <game executable> <screenshot folder>
#
# What the screen reader would say at each step is kept in the screenshot folder as
# screenreader_transcript.txt.
set -euo pipefail
shopt -s inherit_errexit

# shellcheck source-path=SCRIPTDIR source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup "$@"


readonly here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
reader=$here/screen_reader.py

# The screen reader and the bus it needs must be there: a missing one is a failure, not
# a reason to skip.
for tool in /usr/bin/python3 dbus-launch /usr/libexec/at-spi-bus-launcher; do
    [ -x "$(command -v "$tool" || true)" ] ||
        { echo "FAIL: '$tool' is not installed (scripts/install-deps.sh --tests)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import importlib.util as u, sys; sys.exit(not (u.find_spec("orca") and u.find_spec("pyatspi")))' ||
    { echo "FAIL: the screen reader (orca, python3-pyatspi) is not installed (scripts/install-deps.sh --tests)" >&2; exit 1; }

start_desktop

# --- The session bus, the accessibility bus and the screen reader -----------------

bus_pid=""
atspi_pid=""
orca_pid=""
stop_session() {
    stop_pid "$orca_pid"
    stop_pid "$atspi_pid"
    [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
}
e2e_teardown=(stop_session)

eval "$(dbus-launch --sh-syntax)"
bus_pid=$DBUS_SESSION_BUS_PID
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
atspi_pid=$!

speech=$work/orca.log
mkdir -p "$work/orca-prefs"
/usr/bin/python3 "$reader" orca "$speech" "$work/orca-prefs" >"$work/orca.out" 2>&1 &
orca_pid=$!
# The game starts once the screen reader says it listens: the last line it logs before
# it hands itself to the bus's event loop. Events sent from then on wait for it there.
orca_ready() {
    running "$orca_pid" || return 0 # nothing more to wait for
    grep -qF 'ORCA: Starting registry' "$speech" 2>/dev/null
}
if ! poll 60 orca_ready || ! running "$orca_pid"; then
    cat "$work/orca.out" >&2
    tail -n 20 "$speech" >&2 2>/dev/null || true
    fail "the screen reader did not say it was ready within 60s"
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1


# --- What the screen reader says --------------------------------------------------

transcript=$shots/screenreader_transcript.txt
: >"$transcript"
mark=0
step=""

# Everything spoken since the last step began, one utterance a line.
spoken_since_mark() {
    tail -c +"$((mark + 1))" "$speech" |
        sed -n -e "s/.*SPEECH OUTPUT: '\(.*\)' *{.*/\1/p;t" -e "s/.*SPEECH OUTPUT: '\(.*\)'\$/\1/p" |
        grep -v '^$' || true
}

# A step: the keys a player presses (xdotool key names), after which the screen reader
# is given time to speak.
begin_step() {
    step=$1
    mark=$(stat -c %s "$speech")
}
# The screen reader has said all it had to: its log has not grown for half a second.
log_size=-1
quiet() {
    local size
    size=$(stat -c %s "$speech")
    [ "$size" = "$log_size" ] && return 0
    log_size=$size
    sleep 0.5
    return 1
}
steps=0
end_step() {
    log_size=-1
    poll 30 quiet || true # a reader that never falls silent still gets its tree checked
    steps=$((steps + 1))
    local walked=$shots/screenreader_tree_$steps.txt faults
    tree >"$walked" 2>&1 || fail "the game's windows could not be read over the bus (step '$step')"
    faults=$(tree_faults "$walked")
    [ -z "$faults" ] || fail "on the bus, at step '$step' (tree in $walked):"$'\n'"$faults"
    {
        echo "## $step"
        spoken_since_mark | sed 's/^/    /'
    } >>"$transcript"
}

said() { spoken_since_mark | grep -qF -- "$1"; }
# Waits until the screen reader has said the text (a fixed string) in this step.
expect_said() {
    poll 20 said "$1" || {
        echo "  spoken in this step:" >&2
        spoken_since_mark | sed 's/^/    /' >&2
        fail "the screen reader did not say '$1' ($2)"
    }
}
# Waits until one of the lines of the file has been said in this step.
said_one_of() {
    local line
    while IFS= read -r line; do
        line=${line%$'\r'}
        [ -n "$line" ] && said "$line" && return 0
    done <"$1"
    return 1
}
expect_said_one_of() {
    poll 20 said_one_of "$1" || {
        echo "  spoken in this step:" >&2
        spoken_since_mark | sed 's/^/    /' >&2
        fail "the screen reader said none of the lines of $(basename "$1") ($2)"
    }
}
# The game is on the accessibility bus with a window shown.
on_bus() { tree >/dev/null 2>&1; }
# Waits until the screen reader has announced the window by its title: the game tells
# it which window has the keyboard once the screen reader listens, even when that window
# took the keyboard before the game was on the bus.
expect_window_announced() {
    local title=$2 what=$3
    poll 60 on_bus || fail "the game was not on the accessibility bus within 60s"
    expect_said "$title" "$what"
}
expect_not_said() {
    if said "$1"; then
        fail "the screen reader said '$1' ($2)"
    fi
}

tree() { /usr/bin/python3 "$reader" tree Stumpline; }

# The rules every window's tree on the bus follows; prints a line for each one broken.
#  - A window is a frame or a dialog (or a message box's alert), never a filler, which
#    screen readers pass over; a described picture behind the controls is a panel.
#  - Whatever a player acts on, and every picture shown, has a name; a button or a link
#    that is enabled can be pressed.
#  - Only the captions whose mnemonic hands the focus to a control label it.
tree_faults() {
    awk -F'\t' '
        function field(key,    i) {
            for (i = 2; i <= NF; ++i)
                if (index($i, key "=") == 1) return substr($i, length(key) + 2)
            return ""
        }
        {
            depth = $1; role = field("role"); name = field("name")
            actions = field("actions"); relations = field("relations")
            what = role " \"" name "\""
            if (depth == 0 && role != "frame" && role != "dialog" && role != "alert")
                print what " is a window read as " role
            if (depth == 1 && role == "filler" && name != "")
                print what " is a described picture that screen readers pass over"
            # Hidden controls are left out, but not the items of a closed menu or list.
            shown = field("states") ~ /(^|,)showing(,|$)/ || role ~ /^(menu item|list item)$/
            if (shown && role ~ /^(push button|combo box|text|password text|link|check box|menu item|list item|image)$/ &&
                name == "")
                print "a " role " has no name"
            if ((role == "push button" || role == "link") && field("states") ~ /(^|,)enabled(,|$)/ &&
                actions !~ /(^|,)Press(,|$)/)
                print what " cannot be pressed"
            n = split(relations, list, ";")
            for (i = 1; i <= n; ++i) {
                if (list[i] !~ /^labelled by=/) continue
                label = substr(list[i], length("labelled by=") + 1)
                if (label !~ /^(Money|Select Overs|Select Ground)$/)
                    print what " is labelled by \"" label "\", a caption without a mnemonic"
            }
        }' "$1"
}

# --- The match ---------------------------------------------------------------------

whole_match() {
    local splash money main type options conditions results box key

    begin_step "The game starts: the splash"
    splash=$(splash_shown)
    activate "$splash"
    expect_window_announced "$splash" "The Wicketvale" "the splash's title"
    end_step

    begin_step "Enter: the money dialog"
    press Return
    money=$(money_shown)
    expect_said "Money" "the money box's label"
    expect_said "b100" "the whole money text"
    end_step

    # Word and character navigation asks the screen reader for the word and the
    # character at the caret, the end of the text included: the game answers, and the
    # next key still works.
    for key in Home ctrl+Right ctrl+Left Right End; do
        begin_step "$key: moving through the money text"
        press "$key"
        end_step
    done

    begin_step "Enter: the amount is judged"
    press Return
    box=$(wait_message_box "$kMessageTitle")
    expect_said "Good!" "the message box"
    end_step

    begin_step "Enter: the main window"
    press Return
    main=$(main_shown)
    end_step

    begin_step "Ctrl+P: the opponent window"
    activate "$main"
    press ctrl+p
    type=$(wait_window "Match Type")
    expect_said "Match Type" "the window's title"
    end_step

    begin_step "Tab: the opponent list"
    press Tab
    expect_said "India's opponent" "the opponent list's purpose"
    expect_said "India vs Australia" "the opponent list's value"
    end_step

    begin_step "Down: the next opponent"
    press Down
    expect_said "India vs Bangladesh" "the opponent list's new value"
    end_step

    begin_step "Up: back to the first"
    press Up
    expect_said "India vs Australia" "the opponent list's value again"
    end_step

    begin_step "Tab, Enter: Start"
    press Tab Return
    options=$(wait_window "Match Options")
    expect_said "Select Overs" "the overs list's purpose"
    expect_said "50" "the overs list's value"
    end_step

    begin_step "Up: fewer overs"
    press Up
    expect_said "40" "the overs list's new value"
    end_step

    # In a closed list End chooses the last entry.
    for key in ctrl+Right ctrl+Left Right; do
        begin_step "$key: moving through the overs"
        press "$key"
        end_step
    done

    begin_step "End: the last of the overs"
    press End
    expect_said "50" "the last of the overs"
    end_step

    begin_step "Up: fewer overs again"
    press Up
    expect_said "40" "the overs list's value after End and Up"
    end_step

    begin_step "Tab: the ground"
    press Tab
    expect_said "Select Ground" "the ground list's purpose"
    expect_said "Lords" "the ground list's value"
    end_step

    for key in ctrl+Right ctrl+Left Right; do
        begin_step "$key: moving through the grounds"
        press "$key"
        end_step
    done

    begin_step "End: the last of the grounds"
    press End
    expect_said "Yorkshire" "the last of the grounds"
    end_step

    begin_step "Up 14 times: back to Lords"
    press Up Up Up Up Up Up Up Up Up Up Up Up Up Up
    expect_said "Lords" "the ground list's value after End and Up"
    end_step

    begin_step "Tab, Space: OK"
    press Tab space
    conditions=$(wait_window "Match Conditions at Lords")
    expect_said_one_of "$game_dir/MATCH.TXT" "the pitch report"
    end_step

    begin_step "Enter: the result"
    press Return
    results=$(wait_window "India vs Australia -Match Results")
    expect_said_one_of "$game_dir/RESULTS.TXT" "the reason"
    end_step

    begin_step "Enter: India's score"
    press Return
    expect_said "India made" "the score"
    end_step

    begin_step "Space: OK, back to the main window"
    press space
    wait_gone "$results" "the result window"
    end_step
}

about_links_readme() {
    local main about links readme

    begin_step "The main window, by keys"
    main=$(reach_main_window)
    end_step

    begin_step "F2: the About box"
    activate "$main"
    press F2
    about=$(wait_window "About The Wicketvale")
    expect_said "This program is not to hurt Indian Cricket Team" "the disclaimer"
    end_step

    begin_step "Tab, Tab: the developer"
    press Tab Tab
    expect_said "Developer Kiran Covedrive" "the developer's credit"
    end_step

    begin_step "Tab: the photographer"
    press Tab
    expect_said "Photos courtsy Tom Sillypoint" "the photographer's credit"
    end_step

    begin_step "Escape: back to the main window"
    press Escape
    wait_gone "$about" "the About box"
    end_step

    begin_step "Ctrl+L: the links"
    activate "$main"
    press ctrl+l
    links=$(wait_window "Links")
    end_step

    begin_step "Tab: the next link"
    press Tab
    end_step

    begin_step "Escape: back to the main window"
    press Escape
    wait_gone "$links" "the links"
    end_step

    begin_step "Ctrl+R: the readme"
    activate "$main"
    press ctrl+r
    readme=$(wait_window "Readme")
    expect_said "Readme read only text" "the readme's text box"
    end_step
    # The readme's whole text can be read through the text interface.
    grep -qP '^\d+\trole=text\t.*\ttext=.*Wicketvale.{200,}' "$shots/screenreader_tree_$steps.txt" ||
        fail "the readme's text is not on the bus as text"
}

run_scenario "a whole match heard through the screen reader" whole_match
run_scenario "the About box, the links and the readme heard through the screen reader" \
    about_links_readme
echo "transcript: $transcript"
