#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks the tree a desktop relies on: both programs, the
# menu entry (what it runs, which file type it opens), the .roz file type as the MIME database
# builds it, every icon size, the metainfo, the manual pages and the bash completion.
#   install_test.sh BUILD_FOLDER
set -uo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0
check() { # description, command...
  local what=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $what"
    sed 's/^/  /' "$work/out"
  fi
}

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
root="$work/root/usr"
share="$root/share"

for file in bin/zevo-rozklad bin/roz; do
  check "$file is an executable" test -x "$root/$file"
done
for file in applications/pl.zevo.rozklad.desktop mime/packages/zevo-rozklad.xml \
  metainfo/pl.zevo.rozklad.metainfo.xml icons/hicolor/scalable/apps/zevo-rozklad.svg \
  man/man1/zevo-rozklad.1.gz man/man1/roz.1.gz bash-completion/completions/roz \
  doc/zevo-rozklad/copyright doc/zevo-rozklad/changelog.gz; do
  check "share/$file is installed" test -s "$share/$file"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/zevo-rozklad.png"
  check "the ${size}x${size} icon is a PNG of that size" grep -q "PNG image data, $size x $size," <(file "$png")
done

desktop="$share/applications/pl.zevo.rozklad.desktop"
check "the menu entry runs the editor with the chosen file" grep -qx 'Exec=zevo-rozklad %f' "$desktop"
check "the menu entry opens .roz files" grep -qx 'MimeType=application/x-zevo-roz;' "$desktop"
check "the menu entry names the installed icon" grep -qx 'Icon=zevo-rozklad' "$desktop"
check "the menu entry is named in Polish" grep -qx 'Name=Edytor rozkładu jazdy ZEVO' "$desktop"
check "desktop-file-validate reports nothing" desktop-file-validate "$desktop"
check "appstreamcli reports nothing" appstreamcli validate --no-net --pedantic "$share/metainfo/pl.zevo.rozklad.metainfo.xml"

# The file type as a desktop sees it: the database built from the installed package file.
cp -r "$share/mime" "$work/mime"
check "the MIME database takes the file type" update-mime-database "$work/mime"
check "*.roz is application/x-zevo-roz" grep -qx '50:application/x-zevo-roz:\*\.roz' "$work/mime/globs2"
check "the file type has a Polish comment" grep -q '<comment xml:lang="pl">Rozkład jazdy dla ZEVO</comment>' \
  "$work/mime/application/x-zevo-roz.xml"

for page in zevo-rozklad roz; do
  check "man $page renders without warnings" bash -c \
    "! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$share/man/man1/$page.1.gz' 2>&1 >/dev/null | grep ."
done

# The installed programs run from another folder.
check "roz --version from the installed tree" bash -c "cd / && '$root/bin/roz' --version | grep -qx 'roz [0-9.]*'"
# Its modules are found from its own folder: the order and the separator of a Polish user's
# warnings (roz-locale.so), and a chart (roz-chart.so).
warnings="$(cd "$(dirname "$0")/../fixtures/cli" && pwd)/warnings.roz"
check "installed roz check writes a Polish user's average" bash -c \
  "cd / && LC_ALL=pl_PL.UTF-8 '$root/bin/roz' check '$warnings' | grep -q 'średnia 6,75)'"
check "installed roz chart draws" bash -c "cd / && '$root/bin/roz' chart --segments '$warnings' | grep -q ."

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
