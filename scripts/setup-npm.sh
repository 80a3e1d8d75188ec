#!/usr/bin/env bash
# Installs the npm packages of scripts/npm-packages.txt into <build>/npm, once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
dest="$build/npm"
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$root/scripts/npm-packages.txt" | grep -v '^$' || true)
[ "${#wanted[@]}" -gt 0 ] || exit 0
stamp="$dest/.installed"
want_list="$(printf '%s\n' "${wanted[@]}")"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want_list" ]; then exit 0; fi
mkdir -p "$dest"
[ -f "$dest/package.json" ] || echo '{"name":"zorva-build-assets","private":true}' > "$dest/package.json"
echo "setup: fetching npm packages into $dest"
npm install --prefix "$dest" --no-audit --no-fund --loglevel=error "${wanted[@]}" >/dev/null
printf '%s\n' "$want_list" > "$stamp"
