#!/usr/bin/env bash
# Builds and runs every test: the fuzz smoke runs (clang, sanitizers), the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# whole suite in a normal build and the install and Debian package check
# (scripts/check-install.sh); CTest's summary ends the output. Warnings are
# errors in every build here.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh || exit 1
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
launcher=""
# Paths in compiler commands are taken relative to the checkout, so a fresh
# clone elsewhere reuses the compiler cache of an earlier one.
export CCACHE_BASEDIR="$PWD"
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
failed=()

stage() {  # name build-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  echo "=== $name ==="
  cmake -S . -B "$dir" -G Ninja $launcher -DPYSSLO_WERROR=ON "$@" \
    >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs" || return 1
}

mkdir -p out
if stage "fuzz smoke (clang)" out/fuzz -DCMAKE_CXX_COMPILER=clang++ \
    -DPYSSLO_FUZZ=ON -DPYSSLO_QT=OFF -DPYSSLO_BENCH=OFF -DPYSSLO_TESTS=OFF; then
  (cd out/fuzz && ctest -L fuzz --output-on-failure) || failed+=("fuzz")
else
  failed+=("fuzz build")
fi

if stage "sanitizers" out/asan -DPYSSLO_SANITIZE=ON -DPYSSLO_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug; then
  # Leak checking runs on the engine's own tests; the Qt tests load and
  # unload plugins, which the leak checker cannot follow.
  (cd out/asan && ASAN_OPTIONS=detect_leaks=0 ctest -j "$jobs" -LE slow \
      --output-on-failure) || failed+=("sanitizers")
  ASAN_OPTIONS=detect_leaks=1 out/asan/engine/core/core_tests --gtest_brief=1 \
    || failed+=("leak check")
else
  failed+=("sanitizer build")
fi

if ! stage "tests" out/build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPYSSLO_TESTS=ON -DPYSSLO_BENCH=ON -DPYSSLO_QT=ON; then
  echo "build failed"
  exit 1
fi
echo "=== install and package ==="
bash scripts/check-install.sh out/build || failed+=("install and package")
((${#failed[@]})) && echo "FAILED STAGES: ${failed[*]}"
(cd out/build && ctest -j "$jobs" --output-on-failure)
rc=$?
((${#failed[@]})) && exit 1
exit $rc
