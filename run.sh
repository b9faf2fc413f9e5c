#!/usr/bin/env bash
# Build and run Pjokflyv, or build and run every test.
#   bash run.sh play [game options...]   build the game and start it
#   bash run.sh test                     build, then run the whole test suite, also under the sanitizers,
#                                        each fuzz target for a short while, and in the browser
#   bash run.sh web                      build the web page into build/web and serve it with the score
#                                        server on 127.0.0.1:8000
# Missing Debian packages are installed first (with sudo when not root).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libstb-dev glibc-source
  libgtest-dev libbenchmark-dev
  libcairo2-dev librsvg2-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libpng-dev libjpeg-dev
  fonts-noto-core fonts-noto-cjk
  imagemagick xvfb xdotool x11-apps x11-utils
  desktop-file-utils appstream dpkg-dev file lintian
  clang libclang-rt-dev
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev postgresql-15 wrk
)
# only for the web page and its tests
WEB_PACKAGES=(emscripten chromium brotli)

# install_missing [extra packages...]
install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# CI turns warnings into errors; a developer's build only shows them.
werror=()
[ -n "${CI:-}" ] && werror=(-DPJOK_WERROR=ON)

build() {
  cmake --preset "$1" "${werror[@]}" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

case "${1:-}" in
  play)
    shift
    install_missing
    build release
    exec ./build/release/pjokflyv "$@"
    ;;
  test)
    install_missing "${WEB_PACKAGES[@]}"
    build release
    ctest --preset release -j "$jobs"
    build asan
    ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j "$jobs"
    # each fuzz target for a bounded time from its seeds (README: running them longer)
    build fuzz
    ctest --preset fuzz -j "$jobs"
    PJOK_JOBS=$jobs bash web/build.sh
    ctest --test-dir build/web-build -j "$jobs" --output-on-failure
    ;;
  web)
    install_missing "${WEB_PACKAGES[@]}"
    PJOK_JOBS=$jobs bash web/build.sh
    # the page and the online score table from one origin
    cmake --build --preset release -j "$jobs" --target pjokflyv-server
    echo "Pjokflyv in the browser: http://127.0.0.1:8000/ (scores: http://127.0.0.1:8000/scores)"
    exec ./build/release/server/pjokflyv-server --web build/web --listen 127.0.0.1:8000
    ;;
  *)
    echo "usage: bash run.sh play [options] | bash run.sh test | bash run.sh web" >&2
    exit 2
    ;;
esac
