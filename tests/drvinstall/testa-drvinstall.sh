#!/usr/bin/env bash
# One case of the driver installer run under wine: a program folder holding drvinstall.exe and
# what the case puts beside it, run from another working directory; its standard output must be
# the expected lines byte for byte (CR LF, as the Windows console writes them) and its exit code 0.
# Usage: testa-drvinstall.sh <case> <Windows build folder> <folder for the cases>
set -euo pipefail
caso=$1
windows=$2
raiz=$3/$caso

rm -rf "$raiz"
mkdir -p "$raiz/programa" "$raiz/atual"
cp "$windows/drvinstall/drvinstall.exe" "$raiz/programa/"
cdc="$windows/drvinstall/mchpcdc.inf"
mer="$windows/drvinstall/merVX580.inf"
LINHA_CDC=$'Driver MCHP USB instalado com sucesso!\r\n'
LINHA_MER=$'merVX580 instalado com sucesso!\r\n'

esperado=""
case $caso in
    nenhum) ;;
    so_mervx580)
        cp "$mer" "$raiz/programa/"
        esperado=$LINHA_MER ;;
    ambos)
        cp "$cdc" "$mer" "$raiz/programa/"
        esperado=$LINHA_CDC$LINHA_MER ;;
    so_na_pasta_atual)
        # The descriptions in the working directory are not the program's: nothing is registered.
        cp "$cdc" "$mer" "$raiz/atual/" ;;
    recusa)
        cp "$cdc" "$mer" "$windows/tests/drvinstall/setupapi.dll" "$raiz/programa/"
        # Windows looks in the program's folder first; wine prefers its own library unless told.
        WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}setupapi=n,b"
        export WINEDLLOVERRIDES ;;
    *)
        echo "unknown case $caso" >&2
        exit 2 ;;
esac

cd "$raiz/atual"
set +e
wine "$raiz/programa/drvinstall.exe" >"$raiz/saida" 2>"$raiz/erros"
codigo=$?
set -e
printf '%s' "$esperado" >"$raiz/esperado"

falhou=0
if [ "$codigo" -ne 0 ]; then
    echo "exit code $codigo, expected 0"
    falhou=1
fi
if ! cmp -s "$raiz/saida" "$raiz/esperado"; then
    echo "standard output differs; expected:"
    od -c "$raiz/esperado"
    echo "got:"
    od -c "$raiz/saida"
    falhou=1
fi

case $caso in
    ambos)
        # Windows (wine) holds its own copies of both descriptions now (Unicode files, as shipped).
        for texto in "Porta de Comunicação VX520 (Communications Port)" "Interface de medição VX520"; do
            achou=0
            for inf in "$WINEPREFIX"/drive_c/windows/inf/*.inf; do
                if iconv -f UTF-16 -t UTF-8 "$inf" 2>/dev/null | grep -qF "$texto"; then
                    achou=1
                    break
                fi
            done
            if [ $achou = 0 ]; then
                echo "no registered copy holds \"$texto\""
                falhou=1
            fi
        done ;;
    recusa)
        # Each description was offered once, by its full path in the program's folder, with no
        # source media, SPOST_PATH, no copy flags and no output buffers.
        pasta=$(wine winepath -w "$raiz/programa/" 2>/dev/null | tr -d '\r')
        pasta=${pasta%\\}\\
        printf '%s\n' "${pasta}mchpcdc.inf|(null)|1|0|(null)|0|(null)|(null)" \
            "${pasta}merVX580.inf|(null)|1|0|(null)|0|(null)|(null)" >"$raiz/chamadas-esperadas"
        if ! cmp -s "$raiz/chamadas-esperadas" chamadas.txt; then
            echo "calls of the setup library differ; expected:"
            cat "$raiz/chamadas-esperadas"
            echo "got:"
            cat chamadas.txt 2>/dev/null || echo "(no call)"
            falhou=1
        fi ;;
esac

if [ "$falhou" -ne 0 ]; then
    echo "wine's messages:"
    cat "$raiz/erros"
fi
exit "$falhou"
