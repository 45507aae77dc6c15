/*
 * Turns a job record into parallel lists of column names and bound values for storage, and turns a
 * query row back into a job record. ColunasDoTrabalho builds names and values in lockstep, so
 * entry i of Colunas always names entry i of Valores. TrabalhoDaLinha reads columns by name, so
 * the table's column order does not matter there. Non-finite figures, missing verdicts and a
 * missing expected reduction travel as typed SQL NULLs and come back as NaN or nullopt, and
 * missing texts are stored as empty strings rather than NULL.
 */
#include "ColunasTrabalho.h"

#include <cmath>

namespace {

// The nine per-plane column suffixes. The plano array in ColunasDoTrabalho and the destino array
// in TrabalhoDaLinha pair with this list by index, so all three must keep the same order.
const char* const ColunasPlano[] = {"raio", "massa_inicial", "angulo_inicial", "gmm_inicial", "massa_final",
                                    "angulo_final", "gmm_final", "massa_permissivel", "gmm_permissivel"};

// Infinity and NaN become a double-typed null, so a column never receives a non-finite number; a
// finite float is widened to double before binding.
QVariant Numero(float v)
{
    return std::isfinite(v) ? QVariant(double(v)) : QVariant(QMetaType::fromType<double>());
}

// The reverse of the writer: a NULL column reads back as NaN, so a stored NULL and an unmeasured
// figure look the same to callers.
float Numero(const QVariant& v)
{
    return v.isNull() ? NAN : float(v.toDouble());
}

// Three states in one integer column: 1 for approved, 0 for rejected, and a NULL typed as int when
// there is no verdict.
QVariant Veredito(const std::optional<bool>& v)
{
    return v ? QVariant(*v ? 1 : 0) : QVariant(QMetaType::fromType<int>());
}

std::optional<bool> Veredito(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    // Any non-zero integer reads as approved, not only 1.
    return v.toInt() != 0;
}

} // namespace

QString DataHistorico(const QDateTime& d)
{
    // An invalid moment gives a null QString, which TextoHistorico then turns into an empty one
    // before it is bound.
    return d.isValid() ? d.toString(Qt::ISODateWithMs) : QString();
}

QString TextoHistorico(const QString& s)
{
    // Only a null string is replaced; a non-null empty string passes through unchanged, so both
    // end up stored as ''.
    return s.isNull() ? QStringLiteral("") : s;
}

QString MotivoHistorico(const QSqlError& e)
{
    // The driver's own message is preferred over Qt's composed text; trimming drops the whitespace
    // or line breaks around it, and the fixed text covers an error that has neither.
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto.trimmed();
}

TColunasTrabalho ColunasDoTrabalho(const TRegistroTrabalho& r)
{
    TColunasTrabalho c;
    // These fourteen names and the fourteen values below are matched by position, so a new column
    // must be added at the same place in both lists.
    c.Colunas = QStringList{QStringLiteral("estacao"), QStringLiteral("data_hora"), QStringLiteral("data_hora_utc"),
                            QStringLiteral("arquivo_dados"), QStringLiteral("importado"),
                            QStringLiteral("arquivo_calibracao"), QStringLiteral("data_calibracao"),
                            QStringLiteral("reducao_esperada"), QStringLiteral("classe_iso_g"),
                            QStringLiteral("massa_rotor"), QStringLiteral("rpm_trabalho"),
                            QStringLiteral("rpm_balanceamento"), QStringLiteral("dois_planos"),
                            QStringLiteral("plano_usado")};
    // The moment is stored in two forms: the local text gives the job's day, and the UTC text
    // gives one ordering across stations with different offsets. Booleans go in as 1 or 0.
    c.Valores = QVariantList{
        TextoHistorico(r.Estacao), TextoHistorico(DataHistorico(r.DataHora)),
        TextoHistorico(DataHistorico(r.DataHora.toUTC())), TextoHistorico(r.ArquivoDados), r.Importado ? 1 : 0,
        TextoHistorico(r.ArquivoCalibracao), TextoHistorico(DataHistorico(r.DataCalibracao)),
        r.ReducaoEsperada ? QVariant(double(*r.ReducaoEsperada)) : QVariant(QMetaType::fromType<double>()),
        TextoHistorico(r.ClasseISOG), Numero(r.PesoRotor), Numero(r.RPMTrabalho), Numero(r.RPMBalanceamento),
        r.DoisPlanos ? 1 : 0, r.PlanoUsado};
    // Each plane adds ten columns, nine figures and a verdict, named like p2_gmm_final. With the
    // fourteen columns above and the three below, that makes 37 columns.
    for (int p = 0; p < 2; ++p) {
        const float plano[] = {r.Raio[p], r.MassaInicial[p], r.AnguloInicial[p], r.GmmInicial[p], r.MassaFinal[p],
                               r.AnguloFinal[p], r.GmmFinal[p], r.MassaPermissivel[p], r.GmmPermissivel[p]};
        for (int i = 0; i < 9; ++i) {
            c.Colunas << QStringLiteral("p%1_%2").arg(p + 1).arg(QLatin1String(ColunasPlano[i]));
            c.Valores << Numero(plano[i]);
        }
        c.Colunas << QStringLiteral("p%1_aprovado").arg(p + 1);
        c.Valores << Veredito(r.Aprovado[p]);
    }
    // aprovado is the rotor's overall verdict from AprovadoRotor, primeiro is the first-job mark,
    // and busca holds the joined field values for text search.
    c.Colunas << QStringLiteral("aprovado") << QStringLiteral("primeiro") << QStringLiteral("busca");
    c.Valores << Veredito(r.AprovadoRotor()) << (r.Primeiro ? 1 : 0) << TextoDeBusca(r.Campos);
    return c;
}

QString TextoDeBusca(const QStringList& campos)
{
    // Values are joined in list order; an empty list gives an empty string, not a null one, so the
    // column holds '' rather than NULL.
    return TextoHistorico(campos.join(SeparadorBusca));
}

TRegistroTrabalho TrabalhoDaLinha(const QSqlQuery& q)
{
    // Columns are read by name; a name the query lacks gives an invalid QVariant, which converts
    // to an empty string or zero.
    const auto v = [&q](const QString& coluna) { return q.value(coluna); };
    TRegistroTrabalho r;
    // numero is read here even though ColunasDoTrabalho does not write it.
    r.Numero = v(QStringLiteral("numero")).toLongLong();
    r.Estacao = v(QStringLiteral("estacao")).toString();
    // A stored empty text parses to an invalid QDateTime, mirroring DataHistorico on the way in.
    // data_hora_utc is not read back, because the local text already carries its offset.
    r.DataHora = QDateTime::fromString(v(QStringLiteral("data_hora")).toString(), Qt::ISODateWithMs);
    r.ArquivoDados = v(QStringLiteral("arquivo_dados")).toString();
    r.Importado = v(QStringLiteral("importado")).toInt() != 0;
    r.Primeiro = v(QStringLiteral("primeiro")).toInt() != 0;
    r.ArquivoCalibracao = v(QStringLiteral("arquivo_calibracao")).toString();
    r.DataCalibracao = QDateTime::fromString(v(QStringLiteral("data_calibracao")).toString(), Qt::ISODateWithMs);
    // NULL leaves ReducaoEsperada empty; a stored value is narrowed back to float.
    if (!v(QStringLiteral("reducao_esperada")).isNull())
        r.ReducaoEsperada = float(v(QStringLiteral("reducao_esperada")).toDouble());
    r.ClasseISOG = v(QStringLiteral("classe_iso_g")).toString();
    r.PesoRotor = Numero(v(QStringLiteral("massa_rotor")));
    r.RPMTrabalho = Numero(v(QStringLiteral("rpm_trabalho")));
    r.RPMBalanceamento = Numero(v(QStringLiteral("rpm_balanceamento")));
    r.DoisPlanos = v(QStringLiteral("dois_planos")).toInt() != 0;
    r.PlanoUsado = v(QStringLiteral("plano_usado")).toInt();
    // Uses the same name pattern and order as the writer. The overall aprovado and busca are not
    // read back.
    for (int p = 0; p < 2; ++p) {
        float* destino[] = {&r.Raio[p], &r.MassaInicial[p], &r.AnguloInicial[p], &r.GmmInicial[p], &r.MassaFinal[p],
                            &r.AnguloFinal[p], &r.GmmFinal[p], &r.MassaPermissivel[p], &r.GmmPermissivel[p]};
        for (int i = 0; i < 9; ++i)
            *destino[i] = Numero(v(QStringLiteral("p%1_%2").arg(p + 1).arg(QLatin1String(ColunasPlano[i]))));
        r.Aprovado[p] = Veredito(v(QStringLiteral("p%1_aprovado").arg(p + 1)));
    }
    return r;
}
