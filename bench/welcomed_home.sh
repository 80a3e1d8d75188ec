# Sourced by the benchmarks that run the application on a virtual display: a fresh
# home folder ($home, removed on exit), the environment to run it in ($environment)
# and the scripted user's welcome gone through once in it, so the application starts
# on its home screen. Needs $root (the source folder) and $build (the build folder).
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

environment=(env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config"
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb)

"${environment[@]}" "$root/scripts/with-xvfb.sh" 1600x1000x24 "$build/tests/ui_flow/zorva_ui_flow" welcome "$home/welcome" \
  >"$home/welcome.log" 2>&1 || { echo "$(basename "$0"): the welcome did not finish; see its log:" >&2; tail -n 20 "$home/welcome.log" >&2; exit 1; }
