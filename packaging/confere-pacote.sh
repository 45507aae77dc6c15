#!/usr/bin/env bash
# Builds the Debian package of a configured and built tree and checks it: the files it must hold,
# the menu entry's program (started from the unpacked package, offscreen, until it saves a picture
# of its main window), the AppStream metadata and, when lintian is installed, no lintian error.
#   confere-pacote.sh BUILD_DIR
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
FONTES="$(cd "$(dirname "$0")/.." && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
falha() { echo "confere-pacote: $*" >&2; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$TMP/cpack" >"$TMP/cpack.log" 2>&1 ||
    { cat "$TMP/cpack.log" >&2; falha "cpack failed"; }
DEB="$(ls "$TMP"/cpack/vx520_*.deb)"
echo "confere-pacote: $(basename "$DEB")"

dpkg-deb --fsys-tarfile "$DEB" | tar -tv >"$TMP/lista"
tem() { grep -qF -- " ./$1" "$TMP/lista" || falha "the package lacks /$1"; }
for programa in vx520 vx520-sim vx520-calc vx520-relatorio; do
    tem "usr/lib/vx520/$programa"
    tem "usr/bin/$programa -> ../lib/vx520/$programa"
done
tem "usr/lib/vx520/Ajuda VX520.pdf"
tem "usr/share/vx520/modelos/Relatório de Balanceamento.fr3"
if [ -e "$FONTES/packaging/udev/60-vx520.rules" ]; then tem "usr/lib/udev/rules.d/60-vx520.rules"; fi
tem "usr/share/applications/com.example.VX520.desktop"
tem "usr/share/metainfo/com.example.VX520.metainfo.xml"
tem "usr/share/icons/hicolor/scalable/apps/com.example.VX520.svg"
for tamanho in 48 64 128 256; do tem "usr/share/icons/hicolor/${tamanho}x${tamanho}/apps/com.example.VX520.png"; done
tem "usr/share/doc/vx520/copyright"
tem "usr/share/doc/vx520/changelog.gz"

dpkg-deb -x "$DEB" "$TMP/raiz"
R="$TMP/raiz/usr"
cmp -s "$R/share/vx520/modelos/Relatório de Balanceamento.fr3" "$FONTES/reports/modelos/Relatório de Balanceamento.fr3" ||
    falha "the packaged report template differs from reports/modelos/"
# A PNG's size: the IHDR chunk's width and height, big-endian, right after the signature.
png_tamanho() {
    [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '211PNG' ] || { echo "not a PNG"; return; }
    od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}
for tamanho in 48 64 128 256; do
    t="$(png_tamanho "$R/share/icons/hicolor/${tamanho}x${tamanho}/apps/com.example.VX520.png")"
    [ "$t" = "${tamanho}x${tamanho}" ] || falha "the ${tamanho}px icon is $t"
done
pdfinfo "$R/lib/vx520/Ajuda VX520.pdf" | grep -q '^Title: *Ajuda VX520' || falha "the packaged manual is not a PDF titled Ajuda VX520"
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6widgets6' || falha "Depends lacks the Qt libraries: $(dpkg-deb -f "$DEB" Depends)"

# The menu entry: its Exec names a program of the package, which starts and shows its window.
DESKTOP="$R/share/applications/com.example.VX520.desktop"
EXEC="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$DESKTOP")"
[ -L "$R/bin/$EXEC" ] || falha "the menu entry starts \"$EXEC\", which the package does not put in /usr/bin"
ICONE="$(sed -n 's/^Icon=//p' "$DESKTOP")"
[ "$ICONE" = com.example.VX520 ] || falha "the menu entry's icon is \"$ICONE\""
mkdir -p "$TMP/casa/run"
chmod 700 "$TMP/casa/run"
HOME="$TMP/casa" XDG_DATA_HOME="$TMP/casa/.local/share" XDG_CONFIG_HOME="$TMP/casa/.config" \
    XDG_RUNTIME_DIR="$TMP/casa/run" QT_QPA_PLATFORM=offscreen \
    timeout 60 "$R/bin/$EXEC" --captura "$TMP/janela.png" --captura-apos 1 >"$TMP/programa.log" 2>&1 ||
    { cat "$TMP/programa.log" >&2; falha "the packaged program did not run"; }
[ "$(png_tamanho "$TMP/janela.png")" != "not a PNG" ] || falha "the packaged program saved no picture of its window"

if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net --explain "$R/share/metainfo/com.example.VX520.metainfo.xml" ||
        falha "appstreamcli refuses the metadata"
else
    echo "confere-pacote: appstreamcli not installed, AppStream metadata not validated"
fi
if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error --tag-display-limit 0 "$DEB" || falha "lintian reports errors"
else
    echo "confere-pacote: lintian not installed, the package was not checked by it"
fi
echo "confere-pacote: the package holds the programs, the manual, the template, the udev rule, the menu entry and its icons"
