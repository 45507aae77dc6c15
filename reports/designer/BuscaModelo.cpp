/*
 * Find and replace over memo texts, using one regular expression built from the typed text.
 * Proxima filters the matches so that, unless NasVariaveis is set, any match that overlaps a
 * "[Nome]" reference is skipped. ProcuraProxima walks the template's memos in page and drawing
 * order, resuming after the previous occurrence and wrapping round. SubstituiTodas applies the
 * same matching to a single text.
 */
#include "BuscaModelo.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

QRegularExpression Expressao(const QString& texto, const TOpcoesBusca& opcoes)
{
    // Escaping makes every typed character literal. The lookarounds stand in for \b, so a word
    // that starts or ends with a non-word character, such as "(x)", still matches after a space.
    QString padrao = QRegularExpression::escape(texto);
    if (opcoes.PalavraInteira)
        padrao = QStringLiteral("(?<!\\w)") + padrao + QStringLiteral("(?!\\w)");
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (!opcoes.DiferenciaMaiusculas)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(padrao, o);
}

// Where the "[Nome]" references of a memo lie, as the report reads them (innermost pairs).
QList<std::pair<qsizetype, qsizetype>> Referencias(const QString& texto)
{
    // Only innermost pairs match: in "[a[b]c]" only "[b]" is a reference.
    static const QRegularExpression referencia(QStringLiteral("\\[[^\\[\\]]*\\]"));
    QList<std::pair<qsizetype, qsizetype>> lista;
    for (QRegularExpressionMatchIterator i = referencia.globalMatch(texto); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        lista.append({m.capturedStart(), m.capturedEnd()});
    }
    return lista;
}

// The first match from desde that the options allow.
QRegularExpressionMatch Proxima(const QRegularExpression& expressao, const QString& texto, qsizetype desde,
                                const TOpcoesBusca& opcoes)
{
    const QList<std::pair<qsizetype, qsizetype>> referencias =
        opcoes.NasVariaveis ? QList<std::pair<qsizetype, qsizetype>>() : Referencias(texto);
    for (;;) {
        QRegularExpressionMatch achado = expressao.match(texto, desde);
        if (!achado.hasMatch())
            return achado;
        // Overlap of half-open ranges: a match at [3,5) does not touch a reference at [5,9).
        const bool dentro = std::any_of(referencias.cbegin(), referencias.cend(), [&](const auto& r) {
            return achado.capturedStart() < r.second && achado.capturedEnd() > r.first;
        });
        if (!dentro)
            return achado;
        // Retries one character past the rejected start, so a later match that lies outside the
        // reference can still be found.
        desde = achado.capturedStart() + 1;
    }
}

} // namespace

std::optional<TOcorrencia> ProcuraProxima(const TModeloRelatorio& modelo, const QString& texto,
                                          const TOpcoesBusca& opcoes, const TOcorrencia& depois)
{
    if (texto.isEmpty())
        return std::nullopt;
    const QRegularExpression expressao = Expressao(texto, opcoes);
    // Every memo once, beginning with the one of the last occurrence (after it), and that memo
    // once more from its start when the search comes round again.
    QList<std::pair<int, int>> memos;
    for (int p = 0; p < modelo.Paginas.size(); ++p)
        for (int o = 0; o < modelo.Paginas[p].Objetos.size(); ++o)
            if (modelo.Paginas[p].Objetos[o].Tipo == TTipoObjeto::otMemo)
                memos.append({p, o});
    if (memos.isEmpty())
        return std::nullopt;
    qsizetype primeiro = 0;
    int inicio = 0;
    if (depois.Pagina >= 0) {
        const auto atual = std::pair{depois.Pagina, depois.Objeto};
        // memos is built in page-then-object order, so it is sorted and lower_bound applies. If
        // the previous memo is gone, primeiro lands on the next one and the search starts there at
        // 0. Past the end, the modulo wraps to the first memo.
        primeiro = std::lower_bound(memos.cbegin(), memos.cend(), atual) - memos.cbegin();
        if (primeiro < memos.size() && memos[primeiro] == atual)
            inicio = depois.Inicio + std::max(depois.Tamanho, 1);
    }
    // Makes size+1 visits, so the starting memo is searched again from 0. With 3 memos and
    // primeiro 1 the order is 1, 2, 0, 1, which finds text lying before the old occurrence in its
    // own memo.
    for (qsizetype n = 0; n <= memos.size(); ++n) {
        const auto [p, o] = memos[(primeiro + n) % memos.size()];
        const QRegularExpressionMatch achado = Proxima(expressao, modelo.Paginas[p].Objetos[o].Texto, n == 0 ? inicio : 0, opcoes);
        if (achado.hasMatch())
            return TOcorrencia{p, o, int(achado.capturedStart()), int(achado.capturedLength())};
    }
    return std::nullopt;
}

QString SubstituiTodas(const QString& emTexto, const QString& texto, const QString& troca,
                       const TOpcoesBusca& opcoes, int& numero)
{
    numero = 0;
    if (texto.isEmpty())
        return emTexto;
    const QRegularExpression expressao = Expressao(texto, opcoes);
    QString resultado = emTexto;
    // The replacement is literal text: a "\1" typed by the operator is not a back reference.
    qsizetype desde = 0;
    QRegularExpressionMatch achado;
    // The references are found again in each pass over the current text, so they follow the shifts
    // caused by earlier replacements.
    while ((achado = Proxima(expressao, resultado, desde, opcoes)).hasMatch()) {
        resultado.replace(achado.capturedStart(), achado.capturedLength(), troca);
        // Resumes after the inserted text, so replacing "a" with "aa" counts each original "a"
        // once instead of looping.
        desde = achado.capturedStart() + troca.size();
        ++numero;
    }
    return resultado;
}
