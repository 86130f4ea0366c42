#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the layout a desktop
# expects: binaries, assets, the desktop entry, AppStream data, icons, man
# pages; then runs the installed tools from there.
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/torvane bin/torvane-sim bin/torvane-save \
         share/torvane/assets/terms/en.json share/torvane/assets/terms/de.json \
         share/applications/org.torvane.Torvane.desktop share/metainfo/org.torvane.Torvane.metainfo.xml \
         share/icons/hicolor/scalable/apps/torvane.svg share/icons/hicolor/48x48/apps/torvane.png \
         share/icons/hicolor/256x256/apps/torvane.png \
         share/man/man6/torvane.6 share/man/man6/torvane-sim.6 share/man/man6/torvane-save.6; do
  [ -e "$prefix/$f" ] || { echo "install: $f is missing" >&2; exit 1; }
done
[ -z "$(find "$prefix/share/torvane/assets" -name '_generators' -o -name 'README.md')" ] ||
  { echo "install: build-only files were installed" >&2; exit 1; }
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.torvane.Torvane.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net "$prefix/share/metainfo/org.torvane.Torvane.metainfo.xml"; exit 1; }
fi
"$prefix/bin/torvane" --version | grep -q "0\.1\.0"
env -u TORVANE_ASSET_DIR "$prefix/bin/torvane-sim" --games 1 --json | grep -q '"games":1'
echo "install: ok"
