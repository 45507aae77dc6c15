/*
 * Exports the filtered history as a CSV file by paging through it with PaginaSeguinte, each page
 * continuing after the last row of the one before. Everything goes into a QSaveFile, so the
 * destination changes only at commit and any failure discards the partial output. Cabecalho and
 * Linha must yield the same columns in the same order: 4 fixed columns, one per additional field
 * name, 8 job columns, 9 for each of 2 planes, and 2 at the end. Numbers and dates are formatted
 * according to the chosen decimal mark.
 */
#include "ExportaCsv.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace {

// CampoCsv tests for ';' itself, so changing the separator means changing it there too.
const QString Separador = QStringLiteral(";");

// A NaN or infinity gives an empty field. Example: 14.2f with ',' gives "14,2"; a value needing
// more than 7 digits switches to exponent form.
QString Numero(float v, QChar decimal)
{
    if (!std::isfinite(v))
        return QString();
    // Seven significant digits are all a stored float holds; more would print noise (14.2 -> 14.19999981).
    QString texto = QString::number(double(v), 'g', 7);
    if (decimal != u'.')
        texto.replace(QLatin1Char('.'), decimal);
    return texto;
}

QString Veredito(const std::optional<bool>& v)
{
    // An unknown verdict is an empty field, kept apart from "Reprovado".
    if (!v)
        return QString();
    return *v ? QStringLiteral("Aprovado") : QStringLiteral("Reprovado");
}

// A Brazilian spreadsheet reads "14/03/2026 09:26:53" as a date; with a point for decimals the
// reader is elsewhere, and ISO 8601 is what every spreadsheet understands.
QString Momento(const QDateTime& d, QChar decimal)
{
    // An invalid date is an empty field.
    if (!d.isValid())
        return QString();
    return d.toString(decimal == u',' ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList Cabecalho(const QStringList& nomes)
{
    QStringList c{QStringLiteral("Data e hora"), QStringLiteral("Estação"), QStringLiteral("Número"),
                  QStringLiteral("Arquivo de dados")};
    c << nomes;
    c << QStringLiteral("Calibração") << QStringLiteral("Data da calibração") << QStringLiteral("Redução esperada (%)")
      << QStringLiteral("Grau G") << QStringLiteral("Massa do rotor") << QStringLiteral("RPM de trabalho")
      << QStringLiteral("RPM de balanceamento") << QStringLiteral("Planos");
    // Headers number the planes 1 and 2, matching indexes 0 and 1 in Linha.
    for (int p = 1; p <= 2; ++p) {
        for (const char* coluna : {"Massa inicial (g)", "Ângulo inicial (°)", "g.mm inicial", "Massa final (g)",
                                   "Ângulo final (°)", "g.mm final", "Massa permissível (g)", "g.mm permissível",
                                   "Veredito"})
            c << QStringLiteral("Plano %1 - %2").arg(p).arg(QString::fromUtf8(coluna));
    }
    c << QStringLiteral("Veredito do rotor") << QStringLiteral("Importado");
    return c;
}

QStringList Linha(const TLinhaHistorico& r, const QStringList& nomes, QChar d)
{
    QStringList l{Momento(r.DataHora, d), r.Estacao, QString::number(r.Numero), QDir::toNativeSeparators(r.ArquivoDados)};
    for (const QString& nome : nomes)
        l << r.Campo(nome);
    l << r.ArquivoCalibracao << Momento(r.DataCalibracao, d)
      << (r.ReducaoEsperada ? Numero(*r.ReducaoEsperada, d) : QString()) << r.ClasseISOG << Numero(r.PesoRotor, d)
      << Numero(r.RPMTrabalho, d) << Numero(r.RPMBalanceamento, d)
      << (r.DoisPlanos ? QStringLiteral("2") : QStringLiteral("1 (plano %1)").arg(r.PlanoUsado));
    for (int p = 0; p < 2; ++p) {
        l << Numero(r.MassaInicial[p], d) << Numero(r.AnguloInicial[p], d) << Numero(r.GmmInicial[p], d)
          << Numero(r.MassaFinal[p], d) << Numero(r.AnguloFinal[p], d) << Numero(r.GmmFinal[p], d)
          << Numero(r.MassaPermissivel[p], d) << Numero(r.GmmPermissivel[p], d) << Veredito(r.Aprovado[p]);
    }
    l << Veredito(r.Veredito) << (r.Importado ? QStringLiteral("Sim") : QStringLiteral("Não"));
    return l;
}

QByteArray LinhaCsv(const QStringList& campos)
{
    QString texto;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        if (i)
            texto += Separador;
        // Each field goes through CampoCsv; the whole line is encoded as UTF-8 at the end.
        texto += CampoCsv(campos[i]);
    }
    // CR LF ends a record, as RFC 4180 has it and as spreadsheets on Windows expect.
    texto += QStringLiteral("\r\n");
    return texto.toUtf8();
}

} // namespace

QString CampoCsv(const QString& texto)
{
    // A comma is not quoted, since the separator is ';'. Example: a"b;c becomes "a""b;c".
    if (!texto.contains(u';') && !texto.contains(u'"') && !texto.contains(u'\r') && !texto.contains(u'\n'))
        return texto;
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

std::optional<qint64> ExportaCsv(QSqlDatabase db, const TFiltroHistorico& filtro, const QString& arquivo,
                                 const TOpcoesCsv& opcoes, QString& erro)
{
    // A destination that cannot be written is told before the history is read.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly)) {
        erro = QStringLiteral("\"%1\" não pôde ser criado: %2").arg(QDir::toNativeSeparators(arquivo), saida.errorString());
        return std::nullopt;
    }
    // Without the field names no header can be built, so the temporary output is dropped.
    const auto nomes = NomesDosCampos(db, filtro, erro);
    if (!nomes) {
        saida.cancelWriting();
        return std::nullopt;
    }
    const auto falhaGravacao = [&] {
        erro = QStringLiteral("\"%1\" não pôde ser gravado: %2").arg(QDir::toNativeSeparators(arquivo), saida.errorString());
        saida.cancelWriting();
        return std::nullopt;
    };
    // EF BB BF is the UTF-8 byte order mark.
    if (saida.write("\xEF\xBB\xBF") != 3 || saida.write(LinhaCsv(Cabecalho(*nomes))) < 0)
        return falhaGravacao();
    qint64 linhas = 0;
    std::optional<TLinhaHistorico> ultima;
    for (;;) {
        // qMax keeps a zero or negative page size from stopping the export; the first page gets no
        // previous row.
        const auto pagina = PaginaSeguinte(db, filtro, ultima ? &*ultima : nullptr, qMax(1, opcoes.LinhasPorPagina), erro);
        if (!pagina) {
            saida.cancelWriting();
            return std::nullopt;
        }
        for (const TLinhaHistorico& r : *pagina)
            if (saida.write(LinhaCsv(Linha(r, *nomes, opcoes.SeparadorDecimal))) < 0)
                return falhaGravacao();
        linhas += pagina->size();
        // Only a short page ends the loop; a full one means another read. 1000 jobs with 500 per
        // page: 500, 500, 0, then stop with 1000.
        if (pagina->size() < qMax(1, opcoes.LinhasPorPagina))
            break;
        ultima = pagina->last();
    }
    // The destination is replaced only here; a failed commit leaves it as it was.
    if (!saida.commit()) {
        erro = QStringLiteral("\"%1\" não pôde ser gravado: %2").arg(QDir::toNativeSeparators(arquivo), saida.errorString());
        return std::nullopt;
    }
    return linhas;
}
