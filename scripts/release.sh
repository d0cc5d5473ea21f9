#!/usr/bin/env bash
# Makes the release artefacts in dist/: the Debian package (CPack, from the release tree build/),
# the Windows zip (tabvox-convert.exe from build/windows, the page from build/web, and texts for
# Windows users) and SHA256SUMS. Trees an earlier stage built are only brought up to date; a tree
# that is missing is built, with its tests, by its own script. scripts/check_deb.sh and
# scripts/check_zip.sh prove the artefacts.
set -euo pipefail
cd "$(dirname "$0")/.."

# help2man writes the converter's manual, dpkg-shlibdeps (dpkg-dev) the package's dependencies.
bash scripts/install_missing.sh help2man dpkg-dev zip

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [[ -f build/windows/build.ninja ]]; then
  cmake --build --preset windows --target tabvox-convert
else
  bash scripts/windows.sh
fi
if [[ -f build/web/build.ninja ]]; then
  cmake --build --preset web
else
  bash scripts/web.sh
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"
rm -rf dist
(cd build && cpack -G DEB)
deb="dist/tabvox_${version}_amd64.deb"
[[ -f "$deb" ]] || { echo "release.sh: cpack did not write $deb" >&2; exit 1; }

# The zip: its files at the top, texts with Windows line ends, every date the last commit's.
zip_name="tabvox-${version}-windows-x64.zip"
stage="build/release/windows"
rm -rf "$stage"
mkdir -p "$stage"
cp build/windows/bin/tabvox-convert.exe build/web/tabvox.html "$stage/"
crlf() { sed 's/\r$//; s/$/\r/'; }
sed "s/@VERSION@/$version/" packaging/windows/README.txt | crlf >"$stage/README.txt"
crlf <docs/profiles.example.toml >"$stage/profiles.example.toml"
crlf <LICENSE >"$stage/LICENSE.txt"
crlf <THIRD-PARTY.md >"$stage/THIRD-PARTY.txt"
committed="$(git log -1 --format=%ct 2>/dev/null || date +%s)"
touch -d "@$committed" "$stage"/*
(cd "$stage" && zip -X -q -9 "../../../dist/$zip_name" tabvox-convert.exe tabvox.html README.txt \
   profiles.example.toml LICENSE.txt THIRD-PARTY.txt)

(cd dist && sha256sum "$(basename "$deb")" "$zip_name" >SHA256SUMS)
echo "release.sh: dist/ holds:"
ls -l dist
