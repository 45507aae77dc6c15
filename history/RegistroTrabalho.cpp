/*
 * Copies a report read back from a data file into the history's job record, one field or plane at
 * a time, and works out the job's overall verdict from the per-plane verdicts of the planes it
 * balances.
 */
#include "RegistroTrabalho.h"

#include <QFileInfo>

// Planes that PlanoEmUso excludes are skipped, and a plane in use with no verdict makes the result
// none at once. With both planes in use, plane 1 approved and plane 2 refused gives false, while
// plane 1 refused and plane 2 without a verdict gives none. If no plane is in use, the result is
// true.
std::optional<bool> TRegistroTrabalho::AprovadoRotor() const
{
    bool todos = true;
    for (int p = 1; p <= 2; ++p) {
        if (!PlanoEmUso(!DoisPlanos, PlanoUsado == 1, p))
            continue;
        if (!Aprovado[p - 1])
            return std::nullopt;
        todos = todos && *Aprovado[p - 1];
    }
    return todos;
}

TRegistroTrabalho RegistroDoRelatorio(const TRelatorio& r, const QString& arquivoDados, bool importado)
{
    TRegistroTrabalho t;
    t.Estacao = r.Estacao;
    t.DataHora = r.DataHora;
    t.ArquivoDados = QFileInfo(arquivoDados).absoluteFilePath();
    t.Importado = importado;
    t.NomeCampo = r.NomeCampo;
    t.Campos = r.Campos;
    t.ArquivoCalibracao = r.ArquivoCalibracao;
    t.DataCalibracao = r.DataCalibracao;
    // Without a quality assessment, ReducaoEsperada stays empty rather than taking the report's
    // value.
    if (r.TemQualidade)
        t.ReducaoEsperada = r.ReducaoEsperada;
    t.ClasseISOG = r.ClasseISOG;
    t.PesoRotor = r.PesoRotor;
    t.RPMTrabalho = r.RPMTrabalho;
    t.RPMBalanceamento = r.RPMBalanceamento;
    t.DoisPlanos = r.DoisPlanos;
    // Any value other than 2, such as 0 or 3, is stored as 1.
    t.PlanoUsado = r.PlanoUsado == 2 ? 2 : 1;
    t.Raio[0] = r.Raio1;
    t.Raio[1] = r.Raio2;
    for (int i = 0; i < 2; ++i) {
        t.MassaInicial[i] = r.Gramas.Inicial.Valor[i];
        t.AnguloInicial[i] = r.Fase.Inicial.Valor[i];
        t.GmmInicial[i] = r.gmm.Inicial.Valor[i];
        t.MassaFinal[i] = r.Gramas.Final.Valor[i];
        t.AnguloFinal[i] = r.Fase.Final.Valor[i];
        t.GmmFinal[i] = r.gmm.Final.Valor[i];
        t.MassaPermissivel[i] = r.Gramas.Ideal.Valor[i];
        t.GmmPermissivel[i] = r.gmm.Ideal.Valor[i];
        t.Aprovado[i] = r.Aprovado[i];
    }
    return t;
}
