#!/usr/bin/env bash
# Proves the Windows zip in dist/ as a Windows user would meet it: unzipped into a folder whose name
# holds a space and non-ASCII letters, its tabvox-convert.exe converts the sample under wine64
# and its page converts it in headless Chromium, opened from file://.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_missing.sh unzip wine64 chromium chromium-driver python3-selenium

zips=(dist/tabvox-*-windows-x64.zip)
[[ ${#zips[@]} -eq 1 && -f "${zips[0]}" ]] || { echo "check_zip.sh: no single zip in dist/ (run scripts/release.sh)" >&2; exit 1; }
zip="$PWD/${zips[0]}"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"
root="$PWD"

folder="$(mktemp -d "${TMPDIR:-/tmp}/Tabvox Prüfung.XXXXXX")"
source scripts/wine_env.sh
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$folder"' EXIT

source scripts/checks.sh

unzip -q "$zip" -d "$folder"
cd "$folder"
check "holds the six files" test "$(ls | sort | tr '\n' ' ')" = \
  "LICENSE.txt README.txt THIRD-PARTY.txt profiles.example.toml tabvox-convert.exe tabvox.html "
for text in README.txt LICENSE.txt THIRD-PARTY.txt; do
  check "$text has Windows line ends" test "$(grep -c $'\r$' "$text")" -eq "$(wc -l <"$text")"
done
check "README.txt names the version" grep -q "Version $version" README.txt

table="Spiel für Jürgen.ct"
cp "$root/samples/sample.ct" "$table"
run() { "$wine" ./tabvox-convert.exe "$@" 2>&1 | tr -d '\r'; }
check "tabvox-convert.exe --version" test "$(run --version)" = "tabvox-convert $version"
said="$(run --from epsxe205 --to duckstation "$table")"
check "tabvox-convert.exe converts the sample" grep -q "saved to .*Spiel für Jürgen_converted.ct" <<<"$said"
check "the conversion is for the target" grep -q 'duckstation-qt-x64-ReleaseLTCG.exe' "Spiel für Jürgen_converted.ct"
said="$(run --profiles profiles.example.toml --list)"
check "tabvox-convert.exe reads the example profiles" grep -q duckstation-ram <<<"$said"
rm "Spiel für Jürgen_converted.ct"

check "the page converts the sample from file://" \
  /usr/bin/python3 "$root/tests/release/zip_page_check.py" "$folder/tabvox.html" "$folder/$table" "$version"

checks_done check_zip.sh
