#!/usr/bin/env bash
# Installs the build BUILD_DIR into a temporary DESTDIR (prefix /usr) and checks the tree:
# the programs (quire runs and finds quire-desktop and quire-imap), the desktop entry, the
# AppStream metainfo, the icon and the man page, each with its validator. A validator that is
# not installed skips its check; the test then reports itself skipped (status 77) unless a check
# failed.
set -uo pipefail
build=${1:?usage: CheckInstallTree.sh BUILD_DIR}
stage=$(mktemp -d /tmp/quire-install-XXXXXX)
trap 'rm -rf "$stage"' EXIT
failed=0
skipped=()

fail() { echo "FAIL: $*" >&2; failed=1; }
have() { command -v "$1" >/dev/null 2>&1 || { skipped+=("$1"); return 1; }; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log" >&2; fail "cmake --install"; }
rm -f "$stage.log"
root="$stage/usr"

[ -x "$root/bin/quire" ] || fail "bin/quire missing or not executable"
for helper in quire-desktop quire-imap; do
  [ -x "$root/libexec/quire/$helper" ] || fail "libexec/quire/$helper missing or not executable"
done
version=$("$root/bin/quire" --version 2>&1)
[ "$version" = "quire 2.0" ] || fail "quire --version said: $version"
# The installed quire hands print to the installed quire-desktop, whose usage it then shows.
"$root/bin/quire" print >/dev/null 2>"$stage/print.err"
status=$?
{ [ $status -eq 2 ] && grep -q "Usage: quire print" "$stage/print.err"; } ||
  fail "quire print did not reach quire-desktop (status $status): $(cat "$stage/print.err")"
# And export --imap to the installed quire-imap, whose usage says what the upload lacks.
"$root/bin/quire" export --imap >/dev/null 2>"$stage/imap.err"
status=$?
{ [ $status -eq 2 ] && grep -q "Usage: quire export --imap URL" "$stage/imap.err"; } ||
  fail "quire export --imap did not reach quire-imap (status $status): $(cat "$stage/imap.err")"

desktop="$root/share/applications/org.quire.Quire.desktop"
if [ ! -f "$desktop" ]; then
  fail "no desktop entry"
else
  grep -qx 'Exec=quire %f' "$desktop" || fail "desktop entry: Exec is not 'quire %f'"
  grep -qx 'Icon=quire' "$desktop" || fail "desktop entry: Icon is not 'quire'"
  grep -Eq '^Categories=(.*;)?Office;(.*;)?Email;' "$desktop" || fail "desktop entry: not in Office and Email"
  # File managers offer Quire for a folder.
  grep -Eq '^MimeType=(.*;)?inode/directory;' "$desktop" || fail "desktop entry: no MimeType inode/directory"
  if have desktop-file-validate; then desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate"; fi
fi

metainfo="$root/share/metainfo/org.quire.Quire.metainfo.xml"
if [ ! -f "$metainfo" ]; then
  fail "no metainfo"
elif have appstreamcli; then
  appstreamcli validate --no-net "$metainfo" >&2 || fail "appstreamcli validate"
fi

svg="$root/share/icons/hicolor/scalable/apps/quire.svg"
[ -s "$svg" ] || fail "no scalable icon"
grep -q '<svg' "$svg" || fail "the scalable icon is no SVG"
if have rsvg-convert; then
  for size in 16 32 48 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/quire.png"
    [ -s "$png" ] || { fail "no ${size}x${size} icon"; continue; }
    head -c 8 "$png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "${size}x${size} icon is no PNG"
  done
fi

man="$root/share/man/man1/quire.1"
if [ ! -f "$man" ]; then
  fail "no man page"
elif have man; then
  text=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$man" 2>"$stage/man.err")
  [ -s "$stage/man.err" ] && fail "man -l complained: $(cat "$stage/man.err")"
  grep -q "quire - browse" <<<"$text" || fail "man page has no NAME line"
  grep -q "QUIRE_DRIVES" <<<"$text" || fail "man page does not explain QUIRE_DRIVES"
fi

[ $failed -ne 0 ] && exit 1
if [ ${#skipped[@]} -gt 0 ]; then
  echo "skipped the checks that need: ${skipped[*]} (tools/install-deps.sh installs them)"
  exit 77
fi
echo "install tree OK"
