#!/usr/bin/env bash
# The Windows installer under Wine: a silent install (/S) for the user alone puts the programs, the
# Start menu entry and the uninstall entry in place; the installed trovik.exe starts and shows its
# window; the silent uninstall leaves nothing of them behind.
# Usage: installer_wine.sh SETUP.EXE WINEPREFIX
set -euo pipefail
setup=$1
export WINEPREFIX=$2
wine=$(command -v wine64 || true)
[[ -z $wine && -x /usr/lib/wine/wine64 ]] && wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

work=$(mktemp -d)
cleanup() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$wineserver" -k 2>/dev/null || true
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
StartXvfb "$work/display" || exit 1

user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/*/ | grep -v '/Public/$' | head -1)
installed=${user_dir}AppData/Local/Programs/Trovik
shortcut="${user_dir}AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Trovik.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trovik'

"$wine" "$setup" /S
"$wineserver" -w
for file in trovik.exe trovik-cli.exe README.txt LICENSE.txt uninstall.exe; do
  [[ -f $installed/$file ]] || fail "the installer did not put $file in $installed"
done
[[ -f $shortcut ]] || fail "no Start menu entry"
"$wine" reg query "$uninstall_key" /v DisplayName >/dev/null 2>&1 || fail "no uninstall entry"

"$wine" "$installed/trovik.exe" >/dev/null 2>&1 &
app_pid=$!
shown=
for _ in $(seq 1 600); do
  for id in $(xdotool search --onlyvisible --name '^Trovik$' 2>/dev/null); do shown=$id; done
  [[ -n $shown ]] && break
  sleep 0.05
done
[[ -n $shown ]] || fail "the installed trovik.exe showed no window"
kill "$app_pid"
"$wineserver" -k 2>/dev/null || true

"$wine" "$installed/uninstall.exe" /S
"$wineserver" -w
[[ ! -e $installed ]] || fail "the uninstaller left $(ls "$installed")"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start menu entry"
! "$wine" reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstaller left its uninstall entry"
echo "installer under Wine: ok"
