#!/bin/sh
# Renders every picture in art/ into resources/ at the exact kind and size
# the game loads, and again at twice that size as NAME@2x.EXT for screens
# scaled by 1.5 or 2, where the game picks the bigger one.
#
#   art/render.sh            render everything
#   art/render.sh splash     render only the named pictures (file stems)
#
# Needs rsvg-convert (librsvg2-bin), ImageMagick 6 or 7 and the DejaVu /
# Liberation fonts. Output is deterministic: no timestamps or other
# metadata are written into the files.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/.." && pwd)/resources
packages="librsvg2-bin imagemagick fonts-dejavu-core fonts-liberation2"

missing() {
    echo "render.sh: $1" >&2
    echo "Install the tools with:  sudo apt-get install -y $packages" >&2
    exit 1
}

command -v rsvg-convert >/dev/null 2>&1 || missing "rsvg-convert not found"

# Find a working ImageMagick. Check the version banner rather than trusting
# the first "convert" on PATH.
im=""
for c in magick convert convert-im6.q16 /usr/bin/convert; do
    if command -v "$c" >/dev/null 2>&1 &&
       "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then
        im=$c
        break
    fi
done
[ -n "$im" ] || missing "ImageMagick (convert) not found"

if command -v fc-list >/dev/null 2>&1; then
    fc-list | grep -q 'DejaVu Sans' || missing "DejaVu Sans font not found"
    fc-list | grep -q 'Liberation Sans' || missing "Liberation Sans font not found"
fi

mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# name  output-file  width  height  mode  [1x]
#   width and height are the 1x size in pixels; the @2x file is twice both.
#   1x: that size only (the launcher icon, which the game never loads)
#   jpg      photo-style JPEG, 4:2:0 chroma
#   jpgtext  JPEG with full-resolution chroma (small buttons and lettering)
#   jpgmask  as jpgtext, but near-white is snapped to pure white first and
#            the quality is 100: the game keys exact white out of these, and
#            at 92 the ringing leaves an off-white fringe round the drawing
#   png8     256-colour palette PNG
#   png32    RGBA PNG
#   gif      GIF, 256 colours, no dithering
list='
splash                   splash.jpg                   512 343 jpg
main_background          main_background.jpg          500 358 jpg
main_batsman             main_batsman.jpg             324 474 jpg
main_trophy              main_trophy.jpg              322 400 jpg
button_website           button_website.jpg            65  45 jpgmask
button_email             button_email.jpg              60  51 jpgmask
money_start              money_start.jpg              178  51 jpgtext
app_icon                 app_icon.png                  32  32 png8
app_icon                 app_icon_256.png             256 256 png32 1x
pointer_hand             pointer_hand.png              32  32 png32
button_ok                button_ok.jpg                121  20 jpgtext
flag_india               flag_india.gif               150 104 gif
play_match_badge         play_match_badge.jpg          82  82 jpgtext
start_button             start_button.jpg             129  25 jpgmask
options_background       options_background.jpg       275 317 jpg
conditions_background    conditions_background.jpg    500 337 jpg
ground_conditions_banner ground_conditions_banner.jpg 129  32 jpgtext
results_background       results_background.jpg       420 343 jpg
match_results_banner     match_results_banner.jpg     129  51 jpgtext
egg_portrait1            egg_portrait1.jpg             75  82 jpgtext
egg_portrait2            egg_portrait2.jpg             75  82 jpgtext
egg_portrait3            egg_portrait3.jpg             75  82 jpgtext
egg_portrait4            egg_portrait4.jpg             75  82 jpgtext
egg_portrait5            egg_portrait5.jpg             75  82 jpgtext
egg_portrait6            egg_portrait6.jpg             75  82 jpgtext
egg_portrait7            egg_portrait7.jpg             75  82 jpgtext
egg_portrait8            egg_portrait8.jpg             75  82 jpgtext
egg_one_day              egg_one_day.jpg              420 343 jpg
egg_test_match           egg_test_match.jpg           500 465 jpg
wc_emblem                wc_emblem.jpg                 82  82 jpgtext
button_ok_wide           button_ok_wide.jpg           129  25 jpgtext
links_background         links_background.jpg         212 420 jpg
games_banner             games_banner.jpg             320  80 jpgtext
maker_picture            maker_picture.jpg            200 200 jpg
'

# wanted NAME [REQUESTED...]: true when nothing was requested or NAME was
wanted() {
    _name=$1; shift
    [ $# -eq 0 ] && return 0
    for _want in "$@"; do
        [ "$_want" = "$_name" ] && return 0
    done
    return 1
}

for n in "$@"; do
    echo "$list" | grep -q "^$n " || { echo "render.sh: no picture called $n" >&2; exit 1; }
done

# render SOURCE FILE WIDTH HEIGHT MODE: one picture at one size into resources/
render() {
    src=$1 file=$2 w=$3 h=$4 mode=$5
    png="$tmp/$file.png"
    rsvg-convert --width "$w" --height "$h" --format png "$src" -o "$png"
    dst="$out/$file"
    case $mode in
        jpg)
            "$im" "$png" -background white -flatten -alpha off -resize "${w}x${h}!" -type TrueColor \
                -strip -sampling-factor 2x2 -quality 92 "JPG:$dst" ;;
        jpgtext)
            "$im" "$png" -background white -flatten -alpha off -resize "${w}x${h}!" -type TrueColor \
                -strip -sampling-factor 1x1 -quality 92 "JPG:$dst" ;;
        jpgmask)
            "$im" "$png" -background white -flatten -alpha off -resize "${w}x${h}!" -type TrueColor \
                -fuzz 3% -fill white -opaque white \
                -strip -sampling-factor 1x1 -quality 100 "JPG:$dst" ;;
        png8)
            "$im" "$png" -resize "${w}x${h}!" -dither None -colors 256 -strip \
                -define png:exclude-chunks=date,time "PNG8:$dst" ;;
        png32)
            "$im" "$png" -resize "${w}x${h}!" -strip \
                -define png:exclude-chunks=date,time "PNG32:$dst" ;;
        gif)
            "$im" "$png" -background 'rgb(0,128,0)' -flatten -alpha off -resize "${w}x${h}!" \
                -dither None -colors 256 -strip "GIF:$dst" ;;
        *)
            echo "render.sh: unknown mode $mode" >&2; exit 1 ;;
    esac
    echo "  $file  ${w}x${h}"
}

while read -r name file w h mode scales; do
    [ -n "$name" ] || continue
    wanted "$name" "$@" || continue
    src="$here/$name.svg"
    [ -f "$src" ] || { echo "render.sh: missing $src" >&2; exit 1; }
    render "$src" "$file" "$w" "$h" "$mode"
    # The same drawing with twice the pixels each way, by the same rules.
    [ "$scales" = 1x ] || render "$src" "${file%.*}@2x.${file##*.}" $((w * 2)) $((h * 2)) "$mode"
done <<EOF
$list
EOF
