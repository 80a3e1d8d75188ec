#!/usr/bin/env bash
# Makes this machine ready to build, run and test the application: installs every
# Debian package listed in scripts/debian-packages.txt that is not installed yet.
# Safe to run again; it does nothing when everything is present.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "setup: not root and no sudo; cannot install packages" >&2; exit 1
  fi
fi

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/debian-packages.txt" | grep -v '^$')
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

export DEBIAN_FRONTEND=noninteractive
# Refreshes the package lists when they are older than a day, or absent.
refresh_lists() {
  if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mtime -1 2>/dev/null | head -n 1)" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
  fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  refresh_lists
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Debian's nodejs comes without npm, which is its own package there; a Node.js that
# bundles npm (NodeSource's) conflicts with that package. So npm is installed only
# when the command is missing, and never at the cost of removing anything.
if ! command -v npm >/dev/null 2>&1; then
  echo "setup: installing npm"
  refresh_lists
  "${sudo_cmd[@]}" apt-get install -y -qq --no-remove npm >/dev/null
fi

# The build's compiler launcher asks ccache for room for both build trees, but any
# ccache run without that setting trims the shared cache to its 5 GB default and
# evicts most of them; so the room is kept in ccache's own configuration too, never
# made smaller than it is.
if command -v ccache >/dev/null 2>&1; then
  want="${ZORVA_CCACHE_SIZE:-20G}"
  have="$(ccache -k max_size 2>/dev/null || echo 0)"
  if [ "$(numfmt --from=iec "$have" 2>/dev/null || echo 0)" -lt "$(numfmt --from=iec "$want")" ]; then
    ccache --max-size "$want" >/dev/null
  fi
fi

if [ -x "$here/setup-npm.sh" ]; then "$here/setup-npm.sh"; fi
# ZORVA_SETUP_ASSETS=0 leaves the generated Quran assets and city catalogue out (the set-up's
# own test runs it on a stand-in machine that has no Python).
if [ "${ZORVA_SETUP_ASSETS:-1}" != 0 ]; then
  "$here/setup-quran-assets.sh"
  "$here/setup-city-catalogue.sh"
  "$here/setup-tajweed-lessons.sh"
  "$here/setup-random-adhkar.sh"
  "$here/setup-alert-sounds.sh"
  # Interface fonts that hide their Arabic-Indic digits behind a stylistic set, or lack the
  # letters of transliteration, get a copy that draws them (Debian's python3, which has fontTools).
  PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/../tools/interface_fonts/interface_copies.py" \
    --build-dir "${ZORVA_BUILD_DIR:-$here/../build}"
fi
# The app's links (zorvaeducation://) reach the program built here, for this user.
"$here/setup-desktop-entry.sh"
echo "setup: ready"
