#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package;
# checks that the binary, the desktop entry, the metainfo, every icon size, the
# manual page, copyright and changelog land in their places, that the entry and
# the metainfo validate, and (when lintian is installed) that Debian's checker
# finds no error in the package but the placeholder maintainer address.
#   test_install.sh BUILD_DIR SOURCE_DIR [BUILD_TYPE]
# The package is built only from optimised builds, not from debug or sanitizer ones.
# Exits 77 (skipped) when the validators are missing.
set -u

build_dir=$1
source_dir=$2
build_type=${3:-Release}
app_id=dk.pjokflyv.Pjokflyv
icon_sizes="16 22 24 32 48 64 128 256 512"

for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install desktop-file-utils appstream)"
    exit 77
  fi
done

work=$(mktemp -d /tmp/pjok-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

validate() {
  desktop-file-validate "$1/share/applications/$app_id.desktop" || fail "desktop entry in $1"
  appstreamcli validate --no-net "$1/share/metainfo/$app_id.metainfo.xml" || fail "metainfo in $1"
}

# width and height of a PNG, from its header
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

check_tree() {
  local root=$1
  [ -x "$root/games/pjokflyv" ] || fail "no games/pjokflyv in $root"
  [ -f "$root/share/man/man6/pjokflyv.6.gz" ] || fail "no manual page in $root"
  [ -f "$root/share/doc/pjokflyv/copyright" ] || fail "no copyright file in $root"
  [ -f "$root/share/doc/pjokflyv/changelog.gz" ] || fail "no changelog in $root"
  for size in $icon_sizes; do
    local icon="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    if [ -f "$icon" ]; then
      [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
    else
      fail "no $icon"
    fi
  done
  [ -f "$root/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon in $root"
  grep -q "^Icon=$app_id$" "$root/share/applications/$app_id.desktop" || fail "the entry names another icon"
  grep -q "^Categories=Game;ArcadeGame;$" "$root/share/applications/$app_id.desktop" || fail "categories"
  validate "$root"
}

desktop-file-validate "$source_dir/assets/desktop/$app_id.desktop" || fail "source desktop entry"
appstreamcli validate --no-net "$source_dir/assets/desktop/$app_id.metainfo.xml" || fail "source metainfo"

cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "cmake --install"
}
check_tree "$work/prefix"

if [ "$build_type" = Debug ]; then
  echo "note: a debug build; the package is not built"
elif command -v dpkg-shlibdeps >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1; then
  (cd "$build_dir" && cpack --config CPackConfig.cmake -B "$work/package") >"$work/cpack.log" 2>&1 || {
    tail -20 "$work/cpack.log"
    fail "cpack"
  }
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n1)
  if [ -n "$deb" ]; then
    dpkg-deb -f "$deb" Package | grep -qx pjokflyv || fail "package name"
    dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"
    dpkg-deb -x "$deb" "$work/unpacked"
    check_tree "$work/unpacked/usr"
    if command -v lintian >/dev/null 2>&1; then
      lintian --no-cfg --fail-on none "$deb" >"$work/lintian.log" 2>&1
      # the address is a build setting (PJOK_MAINTAINER): a placeholder until a maintainer sets it
      errors=$(grep '^E: ' "$work/lintian.log" | grep -v -E 'bogus-mail-host|maintainer-address-')
      if [ -n "$errors" ]; then
        echo "$errors"
        fail "lintian finds errors in the package"
      fi
      grep -E '^[EW]: ' "$work/lintian.log" || true
    else
      echo "note: lintian is not installed; the package is not checked"
    fi
  else
    fail "no .deb"
  fi
else
  echo "note: dpkg-dev is not installed; the package is not built"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS: install and package"
