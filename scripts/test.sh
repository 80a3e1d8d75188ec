#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test through CTest.
# With ZORVA_SANITIZE=1 it builds a second tree (build-asan) under AddressSanitizer
# and UBSan and runs every test there instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
if [ "${ZORVA_SANITIZE:-0}" = "1" ]; then
  export ZORVA_BUILD_DIR="${ZORVA_BUILD_DIR:-$root/build-asan}"
  # Assertions stay on (Debug), but -O1 without debug information: debug information
  # is a third of the compile time, the optimiser makes the sanitized tests run in
  # about half the time, and the sanitizers' reports still name every function.
  export ZORVA_BUILD_TYPE=Debug
  # The npm packages and the generated Quran assets are the same for every build tree.
  for shared in npm assets; do
    if [ ! -e "$ZORVA_BUILD_DIR/$shared" ] && [ -d "$root/build/$shared" ]; then
      mkdir -p "$ZORVA_BUILD_DIR" && ln -s "$root/build/$shared" "$ZORVA_BUILD_DIR/$shared"
    fi
  done
  "$root/scripts/setup.sh" >/dev/null
  # Clang compiles this tree in well under half of GCC's time with the sanitizers on,
  # and its precompiled headers are a fifth of the size. Clang 14 cannot emit the
  # function-type check of UBSan for coroutines ("Cannot represent a difference
  # across sections"), so that one check is off; the other UBSan checks stay.
  # Use-after-return is only looked for when ASAN_OPTIONS asks for it
  # (detect_stack_use_after_return, off in this Clang), which no run here does: its
  # code in every function with locals would be compiled and never used.
  flags="-fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fsanitize-address-use-after-return=never -fno-omit-frame-pointer"
  link="-fsanitize=address,undefined -fuse-ld=lld"
  # Switching a configured tree's compiler makes CMake drop its cache and, with it,
  # the options below: a tree configured with GCC starts over.
  cache="$ZORVA_BUILD_DIR/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$cache"; then
    rm -rf "$cache" "$ZORVA_BUILD_DIR/CMakeFiles"
  fi
  # A large sanitized test binary takes seconds to start: its suites run about twenty
  # to a process. Batches of 32 sources compile the unoptimised objects in a tenth less
  # time than batches of 16 (the plain tree keeps 16 for a quicker edit-compile loop).
  # The benchmarks are timed from the plain tree only, so this tree leaves them out.
  "$root/scripts/build.sh" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DZORVA_TEST_SUITES_PER_PROCESS=20 -DZORVA_WERROR=ON -DZORVA_UNITY_BATCH=32 \
    -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 -DZORVA_BENCHMARKS=OFF \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link"
  # Every process looks for leaks when it ends; what third-party libraries keep is
  # listed in scripts/lsan-suppressions.txt, and nothing of ours may be. Every
  # allocation and free records its stack: ten frames name the owner and the caller
  # in a report, at a third of the cost of the default thirty.
  # Dynamic TLS is not tracked (intercept_tls_get_addr=0): LeakSanitizer 14 sizes each
  # block of it by a guess that reads the 16 bytes before a block at a page's 16th
  # byte as glibc 2.19's header, which under AddressSanitizer are its own chunk
  # header, and its tracer then died scanning the range made of them ("Tracer caught
  # signal 11", in ScanRangeForPointers). The blocks stay reachable through each
  # thread's vector of them, which the scan of its static TLS finds.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:malloc_context_size=10:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  "$root/scripts/build.sh" -DZORVA_WERROR=ON
fi
build="${ZORVA_BUILD_DIR:-$root/build}"
cd "$build"
# A small machine runs a few more tests than it has cores; every test but a chain of
# the scripted user takes two of CTest's slots (zorva_test_slots in
# cmake/ZorvaTargets.cmake), a chain, which mostly waits on timers and animations, one.
# No more slots than gigabytes of memory free: eight sanitized chains at once peak at
# about 5.7 GB together.
jobs="$(nproc)"
[ "$jobs" -ge 4 ] || jobs=4
slots=$((2 * jobs))
memory="$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)"
[ "${memory:-0}" -ge "$slots" ] || slots="${memory:-0}"
[ "$slots" -ge 2 ] || slots=2
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$slots" "$@"
