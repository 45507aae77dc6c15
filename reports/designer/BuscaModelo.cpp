#include "BuscaModelo.h"

#include <QRegularExpression>

namespace {

QRegularExpression Expressao(const QString& texto, const TOpcoesBusca& opcoes)
{
    QString padrao = QRegularExpression::escape(texto);
    if (opcoes.PalavraInteira)
        padrao = QStringLiteral("(?<!\\w)") + padrao + QStringLiteral("(?!\\w)");
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (!opcoes.DiferenciaMaiusculas)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(padrao, o);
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
        primeiro = std::lower_bound(memos.cbegin(), memos.cend(), atual) - memos.cbegin();
        if (primeiro < memos.size() && memos[primeiro] == atual)
            inicio = depois.Inicio + std::max(depois.Tamanho, 1);
    }
    for (qsizetype n = 0; n <= memos.size(); ++n) {
        const auto [p, o] = memos[(primeiro + n) % memos.size()];
        const QRegularExpressionMatch achado =
            expressao.match(modelo.Paginas[p].Objetos[o].Texto, n == 0 ? inicio : 0);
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
    while ((achado = expressao.match(resultado, desde)).hasMatch()) {
        resultado.replace(achado.capturedStart(), achado.capturedLength(), troca);
        desde = achado.capturedStart() + troca.size();
        ++numero;
    }
    return resultado;
}
