#!/usr/bin/env bash
# Unpacks Debian's source package of tinyxml2, the same version the native build links, into
# build/third_party/ and prints the folder that holds tinyxml2.cpp. The cross builds (Windows,
# browser) compile it themselves. apt reads a private configuration with a deb-src entry, so the
# machine's own package lists stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

version="$(dpkg-query -W -f='${Version}' libtinyxml2-dev 2>/dev/null || true)"
if [[ -z "$version" ]]; then
  echo "tinyxml2_source.sh: libtinyxml2-dev is not installed (run scripts/setup.sh first)" >&2
  exit 1
fi
upstream="${version#*:}"
upstream="${upstream%%+*}"
upstream="${upstream%%-*}"

root="$PWD/build/third_party"
source_dir="$root/tinyxml2-$upstream"
if [[ -f "$source_dir/tinyxml2.cpp" ]]; then
  echo "$source_dir"
  exit 0
fi

apt_root="$root/apt"
mkdir -p "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$apt_root/sources.list.d"
cat >"$apt_root/sources.list" <<'EOF'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
EOF
options=(
  -o "Dir::Etc::sourcelist=$apt_root/sources.list"
  -o "Dir::Etc::sourceparts=$apt_root/sources.list.d"
  -o "Dir::State::lists=$apt_root/lists"
  -o "Dir::Cache=$apt_root/cache"
  -o "APT::Sandbox::User=root"
)
apt-get "${options[@]}" update -qq >&2
(cd "$root" && apt-get "${options[@]}" source -qq "tinyxml2=$version" >&2)

unpacked="$(find "$root" -maxdepth 1 -type d -name "tinyxml2-$upstream*" | head -n 1)"
if [[ -z "$unpacked" || ! -f "$unpacked/tinyxml2.cpp" ]]; then
  echo "tinyxml2_source.sh: the source package did not unpack into $root" >&2
  exit 1
fi
[[ "$unpacked" == "$source_dir" ]] || mv "$unpacked" "$source_dir"
echo "$source_dir"
