#!/usr/bin/env bash
# Cross-compiles the core, tabvox-convert.exe and their test suites for 64-bit Windows with
# MinGW-w64 (preset "windows", build/windows), then runs the suites and a few command-line cases
# under wine64, headless, in a wine prefix of its own under build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++-mingw-w64-x86-64 wine64
  googletest libcli11-dev libtinyxml2-dev dpkg-dev debian-archive-keyring
)
bash scripts/install_missing.sh "${packages[@]}"

tinyxml2_source="$(bash scripts/tinyxml2_source.sh)"
cmake --preset windows -DTABVOX_TINYXML2_SOURCE="$tinyxml2_source" >/dev/null
cmake --build --preset windows

source scripts/wine_env.sh
source scripts/checks.sh

# A suite that wine itself dropped is run once more; a failing test fails both times.
ctest --preset windows || ctest --preset windows --rerun-failed

# --- tabvox-convert.exe itself, on a few command lines ---
exe="$PWD/build/windows/bin/tabvox-convert.exe"
cases="$PWD/build/windows/cli-cases"
rm -rf "$cases"
mkdir -p "$cases"
cd "$cases"
explain_failure() {  # what the last run printed
  echo "  stdout: $(cat out)" >&2
  echo "  stderr: $(cat err)" >&2
}

# convert RUN ARGUMENTS...: runs the converter, keeping stdout, stderr and the exit status
convert() {
  set +e
  "$wine" "$exe" "$@" >out 2>err
  status=$?
  set -e
}

cp ../../../samples/sample.ct game.ct
convert --from epsxe205 --to duckstation game.ct
check "converts" test "$status" -eq 0
check "writes the derived output" grep -q 'duckstation-qt-x64-ReleaseLTCG.exe' game_converted.ct
check "says where it saved" grep -q 'game.ct: saved to .*game_converted.ct' out

printf 'an earlier conversion\n' >game_converted.ct
convert --from epsxe205 --to duckstation game.ct
check "converts onto an existing output" test "$status" -eq 0
check "replaces the existing output" grep -q 'duckstation-qt-x64-ReleaseLTCG.exe' game_converted.ct
check "says it replaced it" grep -q 'game.ct: replaced .*game_converted.ct' out
check "leaves no hidden file" test "$(ls -A | grep -c '^\.')" -eq 0

cp game.ct copy.ct
convert --from epsxe205 --to duckstation -o copy.ct copy.ct
check "converts onto its input" grep -q 'duckstation-qt-x64-ReleaseLTCG.exe' copy.ct

sed 's|<Address>00D9C8A4</Address>|<Address>?12</Address>|' game.ct >broken.ct
printf 'kept\n' >broken_converted.ct
convert --from epsxe205 --to duckstation broken.ct
check "refuses a failing entry with exit 1" test "$status" -eq 1
check "names the entry" grep -q 'broken.ct: line 4, entry "Gold": Address "?12": not a hexadecimal number' err
check "keeps what was at the output" test "$(cat broken_converted.ct)" = kept

printf 'not a table' >text.ct
convert --from epsxe205 --to duckstation text.ct
check "refuses a file that is not XML" grep -q 'text.ct: line 1: not well-formed XML' err

cp game.ct first.ct
cp game.ct FIRST.cta
convert --from epsxe205 --to duckstation first.ct FIRST.cta
check "never writes one output twice, whatever the letter case" \
  grep -q 'FIRST.cta: not saved: FIRST_converted.ct: it was already written for an earlier input' err

cp game.ct plan.ct
printf 'edited\n' >PLAN_CONVERTED.ct
convert --from epsxe205 --to duckstation plan.ct PLAN_CONVERTED.ct
check "refuses an output that is a later input, whatever the letter case" \
  grep -q 'plan.ct: not saved: plan_converted.ct: it is also the input PLAN_CONVERTED.ct, given later' err
check "leaves that input as it was" test "$(cat PLAN_CONVERTED.ct)" = edited

folder="Tabellen für Jürgen 测试"
mkdir "$folder"
cp game.ct "$folder/Spiel für Jürgen.ct"
convert --from epsxe205 --to epsxe202 --mode static "$folder/Spiel für Jürgen.ct"
check "converts a path with non-ASCII letters" test "$status" -eq 0
check "names the non-ASCII output" test -f "$folder/Spiel für Jürgen_converted.ct"
check "prints the non-ASCII name" grep -q 'Spiel für Jürgen_converted.ct' out

convert --from 1 --to 99 game.ct
check "a usage error exits with 2" test "$status" -eq 2

printf 'kept\n' >kept_converted.ct
cp game.ct kept.ct
convert -n --from epsxe205 --to duckstation kept.ct
check "-n fails an input whose output exists" test "$status" -eq 1
check "-n says why" grep -q 'kept.ct: not saved: kept_converted.ct: it exists, and -n leaves it as it is' err
check "-n keeps what was there" test "$(cat kept_converted.ct)" = kept

# The prompt hands wildcards over as typed: the program expands them itself.
mkdir globs
cp game.ct globs/one.ct
cp game.ct globs/Two.CT
printf 'notes\n' >globs/notes.txt
convert --detect 'globs\*.ct'
check "expands * itself, letter case aside" test "$status" -eq 0 -a "$(grep -c ': epsxe205 (4 of 4 entries)' out)" -eq 2
check "names each match with its folder" grep -q '^globs\\Two.CT: epsxe205' out
convert --detect 'globs/?ne.ct'
check "expands ? itself" test "$(tr -d '\r' <out)" = 'globs\one.ct: epsxe205 (4 of 4 entries)'
convert --from epsxe205 --to duckstation 'globs\*.xyz' 'globs\one.ct'
check "a pattern that matches nothing fails with 1" test "$status" -eq 1
check "says the pattern matches nothing" grep -q 'globs\\\*.xyz: no file matches it' err
check "converts the other inputs" test -f globs/one_converted.ct

checks_done tabvox-convert.exe
