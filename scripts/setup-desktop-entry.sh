#!/usr/bin/env bash
# Registers the application with the user's desktop for its links
# (zorvaeducation://...): a desktop entry in the user's applications folder that
# starts the built host program with the link (%u) and names the scheme's handler
# type, made the scheme's default handler with xdg-mime. A link clicked in a browser
# or on the desktop widget then starts the program, or reaches the copy that runs.
# ZORVA_HOST_PROGRAM names another program (default <build>/host/zorva_host).
# ZORVA_DESKTOP_ICON names the icon (default the one the build rendered into the
# build tree, by its path; the install's entry names the installed icon theme's).
# ZORVA_DESKTOP_ENTRY_DIR writes the entry into another folder and nothing else: the
# install's, whose entry the desktop's own tools register (they are not run from a
# staging folder, and the user's choice of handler is left alone).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZORVA_BUILD_DIR:-$root/build}"
program="${ZORVA_HOST_PROGRAM:-$build/host/zorva_host}"
applications="${ZORVA_DESKTOP_ENTRY_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/applications}"
icon="${ZORVA_DESKTOP_ICON:-$build/icons/hicolor/256x256/apps/zorva-duvirirar.png}"
entry="zorva-duvirirar.desktop"

# Exec takes a path with reserved characters quoted: inside the quotes " ` $ and \
# are escaped with a backslash, which the value's own escaping writes twice. A % is
# written twice anywhere. A plain path stays bare, which every launcher reads.
quoted="$(printf '%s' "$program" | sed -e 's/%/%%/g')"
case "$program" in
  *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*)
    quoted="\"$(printf '%s' "$program" | sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g')\"" ;;
esac

# A string value escapes its backslashes.
icon="$(printf '%s' "$icon" | sed -e 's/\\/\\\\/g')"

mkdir -p "$applications"
# The names are the application's name in its catalogue (appName), English and Arabic.
cat > "$applications/$entry.partial" <<ENTRY
[Desktop Entry]
Type=Application
Name=Zorva
Name[ar]=زورفا
Exec=$quoted %u
Icon=$icon
Terminal=false
Categories=Education;
MimeType=x-scheme-handler/zorvaeducation;
StartupWMClass=zorva_host
ENTRY
mv -f "$applications/$entry.partial" "$applications/$entry"
[ -z "${ZORVA_DESKTOP_ENTRY_DIR:-}" ] || exit 0

if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default "$entry" x-scheme-handler/zorvaeducation
else
  echo "setup: xdg-mime (xdg-utils) is missing: links to the app are not registered" >&2
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$applications" || true
fi
