#!/usr/bin/env bash
# Installs Trovik into a throw-away DESTDIR and checks it as a user and a packager would: the
# installed files, the programs, the menu entry, the metadata, the manual pages, the completion
# and the .deb. Prints each check that ran; fails when any check fails.
# Usage: scripts/install-check.sh BUILD PACKAGING E2E_FIXTURE
set -euo pipefail
build=$(cd "$1" && pwd)
packaging=$(cd "$2" && pwd)
fixture=$3

work=$(mktemp -d /tmp/trovik-install-check.XXXXXX)
root=$work/root
cleanup() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
ran() { echo "ran:     $*"; }
failed() { echo "FAIL:    $*"; failures=$((failures + 1)); }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "no project version in $build/CMakeCache.txt"; exit 1; }
app_id=io.github.trovik.Trovik

DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL:    cmake --install"; exit 1; }
ran "cmake --install into DESTDIR=$root, prefix /usr"

compare_files() {
  local what=$1 listing=$2
  if diff -u "$packaging/installed-files.txt" "$listing" >"$work/diff"; then
    ran "$what holds exactly the files of packaging/installed-files.txt"
  else
    failed "$what differs from packaging/installed-files.txt (- missing, + unexpected):"
    sed 1,2d "$work/diff"
  fi
}
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.txt"
compare_files "the DESTDIR install" "$work/installed.txt"

# --- the menu entry -------------------------------------------------------------------------
desktop=$root/usr/share/applications/$app_id.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]]; then
  ran "desktop-file-validate $app_id.desktop"
else
  failed "desktop-file-validate: $out"
fi
entry() { sed -n "s/^$1=//p" "$desktop" | head -1; }
exec_line=$(entry Exec)
icon=$(entry Icon)
[[ -x $root/usr/bin/${exec_line%% *} ]] || failed "Exec=$exec_line names no installed program"
for size in 48x48 64x64 128x128 256x256; do
  png=$root/usr/share/icons/hicolor/$size/apps/$icon.png
  if [[ ! -f $png ]]; then
    failed "Icon=$icon has no $size render"
  elif [[ $(identify -format '%wx%h' "$png") != "$size" ]]; then
    failed "the $size icon is $(identify -format '%wx%h' "$png")"
  fi
done
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || failed "Icon=$icon has no scalable SVG"
ran "Exec and Icon name installed files; each PNG icon has its folder's size"

# --- AppStream metadata -------------------------------------------------------------------
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
if out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
  ran "appstreamcli validate --no-net $app_id.metainfo.xml"
else
  failed "appstreamcli validate: $out"
fi
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  failed "the metadata does not launch $app_id.desktop"
newest_release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest_release == "$version" ]] ||
  failed "the newest release in the metadata is '$newest_release', the project is $version"
ran "the metadata launches the menu entry and its newest release is $version"

# --- manual pages ---------------------------------------------------------------------------
for page in trovik trovik-cli; do
  gz=$root/usr/share/man/man1/$page.1.gz
  src=$work/$page.1
  gzip -dc "$gz" >"$src"
  warnings=$( { groff -ww -z -man "$src"; mandoc -T lint -W warning "$src"; } 2>&1 || true)
  rendered=$(MANWIDTH=80 man -l "$gz" 2>&1 >/dev/null || echo "man -l failed")
  if [[ -n $warnings$rendered ]]; then
    failed "$page(1) does not render cleanly: $warnings$rendered"
  fi
  grep -q "^\.TH .*\"Trovik $version\"" "$src" || failed "$page(1) does not carry version $version"
done
# Every command the completion offers is described in the manual page.
commands=$(sed -n 's/^ *local commands="\(.*\)"$/\1/p' "$root/usr/share/bash-completion/completions/trovik-cli")
[[ -n $commands ]] || failed "no command list in the bash completion"
for command in $commands; do
  grep -q "^\\\\fB$command\\\\fR" "$work/trovik-cli.1" || failed "trovik-cli(1) does not describe '$command'"
done
ran "groff -ww -z, mandoc -T lint and man -l on trovik(1) and trovik-cli(1); each completed command is in the page"

# --- bash completion --------------------------------------------------------------------------
# Completes LINE (the cursor at its end) with the installed script and prints the candidates.
complete_line() {
  bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    COMP_LINE=$2 COMP_POINT=${#2}
    read -ra COMP_WORDS <<<"$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _trovik_cli trovik-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "
  ' _ "$root/usr/share/bash-completion/completions/trovik-cli" "$1"
}
while IFS='|' read -r line want; do
  got=$(complete_line "$line")
  [[ ${got% } == "$want" ]] || failed "completing '$line' gives '${got% }', expected '$want'"
done <<'CASES'
trovik-cli co|convert
trovik-cli c|cat check convert cp crunch
trovik-cli --v|--version
trovik-cli convert a.dsk --t|--to
trovik-cli convert a.dsk --to |block dos
trovik-cli convert a.dsk --from |auto block dos
trovik-cli put v.vol --as |code data foto graf info text untyped
trovik-cli new v.vol --blocks |1600 280
trovik-cli new v.vol --order |block dos
trovik-cli ls v.vol -|--help --json --long -l
trovik-cli new v.dsk --|--blocks --date --force --help --name --order
trovik-cli convert a.dsk --o|--output
trovik-cli get v.vol -|--dir --force --help --raw -d
trovik-cli rm v.vol --|--force --help
trovik-cli put v.vol a.txt --|--as --best-fit --date --force --help --name
trovik-cli crunch v.vol --|--force --help
CASES
ran "bash completion of commands, options and option values"

# --- trovik-cli -------------------------------------------------------------------------------
"$fixture" image "$work/disk.dsk"
"$fixture" volume "$work/expected.vol"
cp "$work/disk.dsk" "$work/original.dsk"
cli=$root/usr/bin/trovik-cli
licence_line="Copyright (c) 2026 the Trovik authors; MIT License (see LICENSE)."
for program in trovik-cli trovik; do
  if out=$(DISPLAY= "$root/usr/bin/$program" --version 2>&1) && [[ $out == "$program $version"$'\n'"$licence_line" ]]; then
    ran "installed $program --version: ${out//$'\n'/ / }"
  else
    failed "installed $program --version says '$out', expected '$program $version' and '$licence_line'"
  fi
done
# The window's test image carries sector stamps, not a p-System directory, so its order is given;
# the volume must be byte for byte the one the window writes, and the image must go back intact.
if "$cli" convert "$work/disk.dsk" --from dos -o "$work/out.vol" >"$work/cli.log" 2>&1 &&
  cmp -s "$work/out.vol" "$work/expected.vol" && cmp -s "$work/disk.dsk" "$work/original.dsk" &&
  "$cli" convert "$work/out.vol" --from block --to dos -o "$work/back.dsk" >>"$work/cli.log" 2>&1 &&
  cmp -s "$work/back.dsk" "$work/original.dsk"; then
  ran "installed trovik-cli convert: the window's volume byte for byte, the source unchanged, back to DOS order identical"
else
  failed "installed trovik-cli convert: $(cat "$work/cli.log")"
fi
# A volume made and filled by the installed tool: the text comes back as written, and converting
# it again is refused as already in block order (exit 4) with nothing written.
printf 'PROGRAM HELLO;\nBEGIN\n  WRITELN(1)\nEND.\n' >"$work/hello.pas"
if (cd "$work" && mkdir got && "$cli" new work.dsk --name WORK && "$cli" put work.dsk hello.pas --name HELLO.TEXT &&
  "$cli" convert work.dsk -o work.vol && "$cli" get work.vol HELLO.TEXT -d got) >"$work/cli.log" 2>&1 &&
  cmp -s "$work/got/HELLO.TEXT.txt" "$work/hello.pas"; then
  status=0
  "$cli" convert "$work/work.vol" -o "$work/again.vol" >>"$work/cli.log" 2>&1 || status=$?
  if [[ $status == 4 && ! -e $work/again.vol ]]; then
    ran "installed trovik-cli new, put, convert, get: the text back unchanged; converting again refused"
  else
    failed "installed trovik-cli converted a block-order volume again (exit $status)"
  fi
else
  failed "installed trovik-cli new/put/convert/get: $(cat "$work/cli.log")"
fi

# --- the window, started by the menu entry's command ---------------------------------------
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
StartXvfb "$work/display" || exit 1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# The menu entry hands over the file it opens: here the test image.
start_line=${exec_line//%f/$work/disk.dsk}
(cd "$work" && PATH=$root/usr/bin:$PATH exec $start_line >"$work/trovik.log" 2>&1) &
app_pid=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --name '^Trovik$' 2>/dev/null | head -1) && [[ -n $window ]] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.05
done
if [[ -n $window ]]; then
  wm_class=$(xprop -id "$window" WM_CLASS)
  [[ $wm_class == *"\"$(entry StartupWMClass)\""* ]] ||
    failed "the window's $wm_class does not hold StartupWMClass=$(entry StartupWMClass)"
  import -window root "$build/install-window.png" 2>/dev/null || true
  ran "the installed trovik, started as Exec=$exec_line with a file, shows its window (screenshot: $build/install-window.png)"
else
  failed "the installed trovik showed no window titled Trovik: $(cat "$work/trovik.log")"
fi

# --- the .deb -------------------------------------------------------------------------------
if cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
  deb=$(ls "$work/package"/*.deb)
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort >"$work/deb.txt"
  compare_files "the .deb" "$work/deb.txt"
  field() { dpkg-deb -f "$deb" "$1"; }
  [[ $(field Package) == trovik && $(field Version) == "$version" ]] ||
    failed "the .deb is $(field Package) $(field Version), expected trovik $version"
  [[ -n $(field Maintainer) && -n $(field Section) && -n $(field Description) ]] ||
    failed "the .deb lacks a Maintainer, Section or Description"
  [[ $(field Depends) == *libqt6widgets6* && $(field Depends) == *libc6* ]] ||
    failed "the .deb's dependencies were not computed from the binaries: '$(field Depends)'"
  ran "the .deb: $(basename "$deb"), Depends: $(field Depends)"
  if lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    ran "lintian: no errors$(grep -c '^W:' "$work/lintian.log" | sed 's/^0$//; s/^[1-9].*/, & warnings/')"
  else
    failed "lintian: $(grep '^E:' "$work/lintian.log")"
  fi
else
  failed "cpack: $(tail -5 "$work/cpack.log")"
fi

if ((failures > 0)); then
  echo "install check: $failures failed"
  exit 1
fi
echo "install check: ok"
