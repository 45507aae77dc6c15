#!/usr/bin/env bash
# Checks the built "Ajuda VX520.pdf" against its source: its title, a plausible number of pages,
# every chapter title and the table of contents in its text, and as many pictures as the source has.
#   confere-ajuda.sh "Ajuda VX520.pdf" ajuda.md
set -euo pipefail
PDF="$1"
FONTE="$2"
falha() { echo "confere-ajuda: $*" >&2; exit 1; }

[ -s "$PDF" ] || falha "$PDF is missing"
INFO="$(pdfinfo "$PDF")"
grep -qx 'Title: *Ajuda VX520' <<<"$INFO" || falha "title is not \"Ajuda VX520\": $INFO"
PAGINAS="$(awk '/^Pages:/ {print $2}' <<<"$INFO")"
[ "${PAGINAS:-0}" -ge 10 ] || falha "only ${PAGINAS:-0} pages"

# DejaVu sets "fi" and "fl" as ligatures; pdftotext gives them back as one character each.
TEXTO="$(pdftotext -enc UTF-8 "$PDF" - | sed 's/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g')"
# Chapter titles: the Markdown's level-one headings; each also stands in the table of contents.
while IFS= read -r capitulo; do
    n="$(grep -cF -- "$capitulo" <<<"$TEXTO" || true)"
    [ "$n" -ge 2 ] || falha "chapter \"$capitulo\" found $n times (expected in the contents and as a heading)"
done < <(sed -n 's/^# //p' "$FONTE" | tail -n +2)
# The start of every paragraph of running text (its first words, without Markdown marks): a
# paragraph the layout loses leaves no gap to see, only its absence.
CORRIDO="$(tr -s ' \n' '  ' <<<"$TEXTO")"
while IFS= read -r inicio; do
    grep -qF -- "$inicio" <<<"$CORRIDO" || falha "paragraph starting \"$inicio\" is missing"
done < <(awk 'prev == "" && /^[A-ZÁÉÍÓÚÀÂÊÔÃÕÇ]/ { gsub(/[*`]/, ""); print $1, $2, $3, $4 } { prev = $0 }' "$FONTE")
if grep -qF '[[SUMARIO]]' <<<"$TEXTO"; then falha "the contents marker was left in the text"; fi

ESPERADAS="$(grep -c '^!\[' "$FONTE")"
FIGURAS="$(pdfimages -list "$PDF" | tail -n +3 | awk '$3 == "image"' | wc -l)"
[ "$FIGURAS" -ge "$ESPERADAS" ] || falha "$FIGURAS pictures in the PDF, $ESPERADAS in the source"
echo "confere-ajuda: $PAGINAS pages, $FIGURAS pictures, every chapter present"
