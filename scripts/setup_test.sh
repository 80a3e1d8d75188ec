#!/usr/bin/env bash
# Runs scripts/setup.sh on a PATH of its own, with stand-ins for dpkg-query,
# apt-get and npm that only record what they are asked: Debian's npm package is
# installed when the npm command is missing (plain Debian 12), and left alone when
# Node.js brings its own npm.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A machine where every listed Debian package is installed; npm only if asked.
make_machine() {
  local dir="$1" with_npm="$2"
  mkdir -p "$dir/bin" "$dir/build"
  for tool in bash env sed grep find head cat dirname mkdir chmod mv; do
    ln -s "$(command -v "$tool")" "$dir/bin/$tool"
  done
  printf '#!/bin/sh\necho 0\n' > "$dir/bin/id"
  printf '#!/bin/sh\nprintf "install ok installed"\n' > "$dir/bin/dpkg-query"
  # Installing npm puts the command in place, as the package does.
  cat > "$dir/bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >> "$dir/apt.log"
case " \$* " in *" npm "*) printf '#!/bin/sh\necho "\$*" >> "$dir/npm.log"\n' > "$dir/bin/npm"; chmod +x "$dir/bin/npm";; esac
EOF
  printf '#!/bin/sh\necho "$*" >> "%s/xdg-mime.log"\n' "$dir" > "$dir/bin/xdg-mime"
  if [ "$with_npm" = yes ]; then
    printf '#!/bin/sh\necho "$*" >> "%s/npm.log"\n' "$dir" > "$dir/bin/npm"
  fi
  chmod +x "$dir/bin/"*
  touch "$dir/apt.log" "$dir/npm.log" "$dir/xdg-mime.log"
}

run_setup() {
  local dir="$1"
  PATH="$dir/bin" HOME="$dir/home" XDG_DATA_HOME= ZORVA_BUILD_DIR="$dir/build" ZORVA_SETUP_ASSETS=0 \
    "$dir/bin/bash" "$root/scripts/setup.sh" > "$dir/out.log" 2>&1
}

# Plain Debian 12: nodejs without npm.
plain="$work/plain"
make_machine "$plain" no
if ! run_setup "$plain"; then
  fail "setup failed without npm: $(cat "$plain/out.log")"
fi
grep -qx -- "install -y -qq --no-remove npm" "$plain/apt.log" || fail "npm was not installed: $(cat "$plain/apt.log")"
grep -q -- "^install --prefix $plain/build/npm" "$plain/npm.log" || fail "the npm packages were not fetched"
# The app is registered for its links, in the user's own folders, with the program built here.
grep -qx -- "Exec=$plain/build/host/zorva_host %u" "$plain/home/.local/share/applications/zorva-duvirirar.desktop" ||
  fail "no desktop entry for the app's links"
grep -qx -- "default zorva-duvirirar.desktop x-scheme-handler/zorvaeducation" "$plain/xdg-mime.log" ||
  fail "the entry was not made the links' handler: $(cat "$plain/xdg-mime.log")"

# A Node.js that bundles npm: Debian's npm package would conflict with it.
bundled="$work/bundled"
make_machine "$bundled" yes
if ! run_setup "$bundled"; then
  fail "setup failed with a bundled npm: $(cat "$bundled/out.log")"
fi
if grep -q -- "npm" "$bundled/apt.log"; then fail "npm was installed over a bundled one: $(cat "$bundled/apt.log")"; fi
grep -q -- "^install --prefix $bundled/build/npm" "$bundled/npm.log" || fail "the npm packages were not fetched"

[ "$failures" -eq 0 ] && echo "setup_test: passed"
exit "$failures"
