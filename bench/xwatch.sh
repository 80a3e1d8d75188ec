# Sourced by the benchmarks that time what a user sees from outside the program: builds
# the shared xwatch tool (../shared/tools/xwatch, never copied into the project) into
# the build folder and names it $xwatch, and the truly bare Qt program $bare. Needs
# $root (the source folder) and $build (the build folder).
xwatch_source="${ZORVA_XWATCH_SOURCE:-}"
if [ -z "$xwatch_source" ]; then
  # The shared folder sits beside the checkout, or beside the folder of worktrees.
  for candidate in "$root/../shared/tools/xwatch/xwatch.c" "$root/../../shared/tools/xwatch/xwatch.c"; do
    [ -f "$candidate" ] && { xwatch_source="$candidate"; break; }
  done
fi
if [ -z "$xwatch_source" ] || [ ! -f "$xwatch_source" ]; then
  echo "$(basename "$0"): xwatch.c not found beside the checkout (../shared/tools/xwatch); set ZORVA_XWATCH_SOURCE" >&2
  exit 1
fi
xwatch="$build/bench/xwatch"
if [ ! -x "$xwatch" ] || [ "$xwatch_source" -nt "$xwatch" ]; then
  mkdir -p "$build/bench"
  cc -O2 -o "$xwatch" "$xwatch_source" -lX11 -lXext -lXtst -lXdamage
fi
bare="$build/bench/bare_qt_window"
if [ ! -x "$bare" ]; then
  echo "$(basename "$0"): $bare is not built (cmake --build $build --target bare_qt_window)" >&2
  exit 1
fi
