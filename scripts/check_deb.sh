#!/usr/bin/env bash
# Proves the Debian package in dist/ on this machine, as root: lintian finds no error, it installs
# with apt-get, its converter and its window work from the places it installed them to, the
# desktop knows its entry and the cheat-table type; then it is purged again, so that the machine
# is as it was.
set -euo pipefail
cd "$(dirname "$0")/.."

[[ "$(id -u)" -eq 0 ]] || { echo "check_deb.sh: installs the package, so it runs as root" >&2; exit 1; }
# xdg-mime asks File::MimeInfo's mimetype (libfile-mimeinfo-perl) when no desktop is running.
bash scripts/install_missing.sh lintian desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl

debs=(dist/tabvox_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { echo "check_deb.sh: no single package in dist/ (run scripts/release.sh)" >&2; exit 1; }
deb="${debs[0]}"
version="$(dpkg-deb --field "$deb" Version)"
if dpkg-query -W -f='${Status}' tabvox 2>/dev/null | grep -q 'ok installed'; then
  echo "check_deb.sh: tabvox is installed already; the check would remove it" >&2
  exit 1
fi
mime_type="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' packaging/tabvox-mime.xml)"

source scripts/checks.sh

work="$(mktemp -d)"
export DEBIAN_FRONTEND=noninteractive
cleanup() {
  apt-get purge -y -qq tabvox >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

check "lintian reports no error" lintian --fail-on error "$deb"
check "installs with apt-get" apt-get install -y -qq "./$deb"

check "tabvox-convert --version prints the version" \
  test "$(/usr/bin/tabvox-convert --version)" = "tabvox-convert $version"
check "tabvox --version prints the version without a display" \
  test "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tabvox --version)" = "tabvox $version"
examples=/usr/share/doc/tabvox/examples
check "converts the installed sample" \
  /usr/bin/tabvox-convert --from epsxe205 --to duckstation -o "$work/sample_converted.ct" "$examples/sample.ct"
check "the conversion is for the target" grep -q 'duckstation-qt-x64-ReleaseLTCG.exe' "$work/sample_converted.ct"
check "reads the installed example profiles" \
  bash -c "/usr/bin/tabvox-convert --profiles $examples/profiles.example.toml --list | grep -q duckstation-ram"
check "the converter's manual" bash -c "zcat /usr/share/man/man1/tabvox-convert.1.gz | grep -q -- '--from'"
for doc in LICENSE THIRD-PARTY.md copyright changelog.gz; do
  check "/usr/share/doc/tabvox/$doc" test -s "/usr/share/doc/tabvox/$doc"
done

desktop=/usr/share/applications/tabvox.desktop
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "the entry opens a file" grep -qx 'Exec=tabvox %f' "$desktop"
check "the entry names the cheat-table type" grep -q "^MimeType=.*$mime_type;" "$desktop"
check "the icon" test -s /usr/share/icons/hicolor/scalable/apps/tabvox.svg

# The type from the name, in either case, or else from the root element, as xdg-mime reads it
# through File::MimeInfo.
mkdir -p "$work/home"
cp samples/sample.ct "$work/some.ct"
cp samples/sample.ct "$work/LOUD.CT"
cp samples/sample.ct "$work/no-extension"
for table in some.ct LOUD.CT no-extension; do
  check "xdg-mime names $mime_type for $table" \
    test "$(HOME="$work/home" xdg-mime query filetype "$work/$table")" = "$mime_type"
done

# The window, installed, with a table to open: it must start and keep running without a word
# (a missing resource or plugin stops it with a message). The window tests prove that the table
# given is the one chosen. It runs outside the source tree, so that it finds the installed
# resources, with a home of its own, so that nothing of the user's is read or written.
mkdir -m 700 "$work/runtime"
(cd "$work" && HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
   exec /usr/bin/tabvox "$work/some.ct" >"$work/window.out" 2>&1) &
window=$!
sleep 3
check "tabvox FILE keeps running" kill -0 "$window"
check "tabvox FILE prints nothing" test ! -s "$work/window.out"
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
[[ -s "$work/window.out" ]] && sed 's/^/  tabvox: /' "$work/window.out" >&2

check "purges with apt-get" apt-get purge -y -qq tabvox
check "the programs are gone" test ! -e /usr/bin/tabvox -a ! -e /usr/bin/tabvox-convert
check "the cheat-table type is gone" \
  test "$(HOME="$work/home" xdg-mime query filetype "$work/some.ct")" != "$mime_type"

checks_done check_deb.sh
