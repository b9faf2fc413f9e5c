#!/usr/bin/env bash
# Builds the game for the web with Debian's emscripten:
#   build/web/             the page: index.html, pjokflyv.js, pjokflyv.wasm, lang/, cities/, icons/,
#                          build.json, sw.js, and .gz/.br copies of what compresses
#   build/web-build/       the CMake tree, with pjokflyv-node.js (the headless modes under node)
#   build/web-sdl2/        SDL2 from Debian's own source package, fetched once and kept
# The images come from the native build's asset bake (build/release), built first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${PJOK_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian's emscripten finds acorn through node's global folder; a node from
# elsewhere does not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# SDL2 for the web is built from the same source package as the system's
# libsdl2-dev, fetched through a private source list so the system's apt
# sources stay as they are.
sdl_dir=$root/build/web-sdl2
if [ ! -f "$sdl_dir/source.ok" ]; then
  rm -rf "$sdl_dir"
  mkdir -p "$sdl_dir/apt/lists/partial" "$sdl_dir/apt/cache/archives/partial" "$sdl_dir/src"
  . /etc/os-release
  # the archive the system's own packages come from
  archive=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2; exit}' || true)
  [ -n "$archive" ] || archive=$(grep -h -E '^deb ' /etc/apt/sources.list 2>/dev/null | sed -E 's/\[[^]]*\]//' |
    awk '{print $2; exit}' || true)
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${archive:-http://deb.debian.org/debian}" \
    "${VERSION_CODENAME:-bookworm} main" >"$sdl_dir/apt/sources.list"
  apt_private=(-o "Dir::Etc::sourcelist=$sdl_dir/apt/sources.list" -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$sdl_dir/apt/lists" -o "Dir::Cache=$sdl_dir/apt/cache" -o "APT::Sandbox::User=root")
  apt-get "${apt_private[@]}" update -q
  version=$(dpkg-query -W -f='${source:Version}' libsdl2-dev 2>/dev/null || true)
  (cd "$sdl_dir/src" && apt-get "${apt_private[@]}" source -q "libsdl2${version:+=$version}")
  src=$(find "$sdl_dir/src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)
  [ -n "$src" ] || { echo "web: no SDL2 source unpacked in $sdl_dir/src" >&2; exit 1; }
  ln -sfn "$src" "$sdl_dir/source"
  rm -rf "$sdl_dir/apt/lists" "$sdl_dir/apt/cache"
  touch "$sdl_dir/source.ok"
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target pjok_assets pjok_icon_files pjokflyv libm_check pjokflyv-server

emcmake cmake -S web -B build/web-build -DCMAKE_BUILD_TYPE=Release \
  -DPJOK_SDL2_SOURCE="$sdl_dir/source" -DPJOK_ASSETS="$root/build/release/assets" \
  -DPJOK_PAGE_DIR="$root/build/web" -DPJOK_DESKTOP="$root/build/release/pjokflyv" \
  -DPJOK_LIBM_CHECK="$root/build/release/tools/libm_check" \
  -DPJOK_WERROR="$([ -n "${CI:-}" ] && echo ON || echo OFF)" >/dev/null
cmake --build build/web-build -j "$jobs"
