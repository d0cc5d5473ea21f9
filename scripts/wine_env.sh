# shellcheck shell=bash
# Sourced by the scripts that run Windows programs: wine64, headless and quiet, in the wine prefix
# build/windows/wine, ready when this returns. Sets $wine and $wineserver and stops the wine
# server when the script exits.

# Headless and quiet; no prompts for the .NET and HTML engines the converter never uses.
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine reads the command line's bytes in the locale's encoding: UTF-8, as the file names used.
export LC_ALL=C.UTF-8
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[[ -x "$wine" ]] || wine="$(command -v wine64 || command -v wine)"
[[ -x "$wineserver" ]] || wineserver="$(command -v wineserver)"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
[[ -d "$WINEPREFIX" ]] || "$wine" wineboot --init >/dev/null 2>&1
# A new prefix goes on settling after wineboot returns, and a server that stops in between drops
# the next program ("wine client error: recvmsg"): wait until it is done.
"$wineserver" -w
