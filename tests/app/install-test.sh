#!/usr/bin/env bash
# Installs the built program into a scratch root (DESTDIR) and builds the Debian package, then checks
# what a desktop needs: the program and a link per edition, their desktop entries, the icon, the
# AppStream metainfo, the man page, the editions file; both validators; --help and --version.
#   install-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

check_root() {
  local root=$1 what=$2
  local bin=$root/usr/bin
  [ -x "$bin/vuskshop" ] || fail "$what: usr/bin/vuskshop missing or not executable"
  [ "$(readlink "$bin/kolvandemo" || true)" = vuskshop ] || fail "$what: usr/bin/kolvandemo is no link to vuskshop"
  local desktop=$root/usr/share/applications/vuskshop-kolvandemo.desktop
  if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "$what: desktop-file-validate"
    grep -qx 'StartupWMClass=kolvandemo' "$desktop" || fail "$what: StartupWMClass is not the edition's window class"
    grep -qx 'Exec=/usr/bin/kolvandemo' "$desktop" || fail "$what: Exec does not start the edition's link"
    grep -qx 'Icon=vuskshop' "$desktop" || fail "$what: Icon"
  else
    fail "$what: no desktop entry for kolvandemo"
  fi
  local icon=$root/usr/share/icons/hicolor/scalable/apps/vuskshop.svg
  grep -q '<svg' "$icon" 2>/dev/null || fail "$what: scalable icon missing"
  local meta=$root/usr/share/metainfo/net.example.zuk.VuskShop.metainfo.xml
  if [ -f "$meta" ]; then
    appstreamcli validate --no-net "$meta" || fail "$what: appstreamcli validate"
    grep -q '<launchable type="desktop-id">vuskshop-kolvandemo.desktop</launchable>' "$meta" ||
      fail "$what: metainfo does not launch the edition's entry"
  else
    fail "$what: metainfo missing"
  fi
  local man=$root/usr/share/man/man1/vuskshop.1.gz
  if [ -f "$man" ]; then
    # Renders without warnings.
    local warnings
    warnings=$(gzip -dc "$man" | LC_ALL=C.UTF-8 MANROFFSEQ='' groff -man -Tutf8 -ww -z 2>&1 || true)
    [ -z "$warnings" ] || fail "$what: man page: $warnings"
  else
    fail "$what: man page missing"
  fi
  local editions=$root/etc/xdg/VuskShop/editions.ini
  grep -q '^\[kolvandemo\]' "$editions" 2>/dev/null || fail "$what: /etc/xdg/VuskShop/editions.ini missing"
}

# 1. cmake --install into a scratch root.
DESTDIR=$scratch/root cmake --install "$build" >/dev/null
check_root "$scratch/root" "DESTDIR install"
# No file lands outside /usr and /etc/xdg.
stray=$(cd "$scratch/root" && find . -type f -o -type l | grep -v -E '^\./(usr|etc/xdg)/' || true)
[ -z "$stray" ] || fail "files outside /usr and /etc/xdg: $stray"

# The installed program answers --version and --help with no display at all, through its link.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$scratch/root/usr/bin/kolvandemo" --version \
  >"$scratch/version" 2>"$scratch/version.err" || fail "--version: exit $? $(cat "$scratch/version.err")"
version=$(sed -n 's/.*ProgramVersion = "\([0-9.]*\)".*/\1/p' "$(dirname "$0")/../../shell/ProgramInfo.h")
[ "$(cat "$scratch/version")" = "VuskShop $version" ] || fail "--version printed '$(cat "$scratch/version")'"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$scratch/root/usr/bin/vuskshop" --help \
  >"$scratch/help" 2>&1 || fail "--help: exit $?"
grep -q 'NOUPDATE' "$scratch/help" || fail "--help does not name the switches"

# 2. The Debian package, unpacked into a second scratch root.
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/pkg/vuskshop_"$version"_*.deb 2>/dev/null | head -n1 || true)
if [ -n "$deb" ]; then
  dpkg-deb -x "$deb" "$scratch/debroot"
  check_root "$scratch/debroot" ".deb"
  depends=$(dpkg-deb -f "$deb" Depends)
  for p in fonts-liberation fonts-dejavu-core fonts-comic-neue qt6-qpa-plugins libqt6widgets6; do
    grep -q "$p" <<<"$depends" || fail ".deb does not depend on $p"
  done
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/xdg/VuskShop/editions.ini ||
    fail ".deb: the editions file is no conffile"
  [ "$(stat -c %a "$scratch/debroot/etc/xdg/VuskShop/editions.ini")" = 644 ] || fail ".deb: editions file mode"
else
  fail "no vuskshop_${version}_*.deb built"
fi

[ "$failures" -eq 0 ] && echo "install checks passed"
exit $((failures > 0))
