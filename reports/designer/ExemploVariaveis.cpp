/*
 * Builds the variable sets the designer shows by running MontaPreview, the report's own filler.
 * VariaveisDoPrograma passes an empty job, and VariaveisDeExemplo passes a fixed two-plane sample
 * job, then adds the template's declared variables that MontaPreview did not fill.
 */
#include "ExemploVariaveis.h"

#include "MontaPreview.h"

namespace {

// A two-plane job with grams, g·mm and ISO G results; the values grow with p so the two planes
// show different numbers.
TRelatorio JobDeExemplo()
{
    TRelatorio r;
    r.RPMBalanceamento = 1480;
    r.RPMTrabalho = 1750;
    r.PesoRotor = 85.5f;
    r.Raio1 = 120;
    r.Raio2 = 120;
    r.ResidualRotorKg = 25.4f;
    r.ResidualporPlano = 1085.8f;
    r.DoisPlanos = true;
    r.PlanoUsado = 1;
    r.Resultados = TResultado::reGramas | TResultado::reGmm | TResultado::reISOG;
    for (int p = 0; p < 2; ++p) {
        r.Gramas.Inicial.Valor[p] = 14.2f + p;
        r.Gramas.Final.Valor[p] = 0.8f + p * 0.1f;
        r.Gramas.Ideal.Valor[p] = 9.0f;
        r.gmm.Inicial.Valor[p] = 1704 + p * 120;
        r.gmm.Final.Valor[p] = 96 + p * 12;
        r.gmm.Ideal.Valor[p] = 1085.8f;
        r.ISOG.Inicial.Valor[p] = 15.6f + p;
        r.ISOG.Final.Valor[p] = 0.9f + p * 0.1f;
        r.ISOG.Ideal.Valor[p] = 6.3f;
        r.Fase.Inicial.Valor[p] = 35 + p * 90;
        r.Fase.Final.Valor[p] = 210 + p * 45;
    }
    return r;
}

} // namespace

TVariaveisRelatorio VariaveisDoPrograma()
{
    TVariaveisRelatorio v;
    // An empty job with no additional fields: only the variables' names, categories and order
    // matter here.
    MontaPreview(v, TRelatorio(), false, QLatin1Char(','), {}, QDate::currentDate());
    return v;
}

TVariaveisRelatorio VariaveisDeExemplo(const TModeloRelatorio& modelo, QChar separador)
{
    QList<TCampoAdicional> campos;
    // Each additional field name goes into both members of the pair.
    for (const QString& nome : NomesDadosAdicionais(modelo))
        campos.append({nome, nome});
    TVariaveisRelatorio v;
    MontaPreview(v, JobDeExemplo(), false, separador, campos, QDate::currentDate());
    // Declared variables the filler did not produce get their own name, passed through CitaTexto,
    // as the value. An empty category becomes "Dados Adicionais".
    for (const TDeclaracaoVariavel& d : modelo.Variaveis)
        if (!v.Existe(d.Nome))
            v.AdicionaVariavel(d.Nome, d.Categoria.isEmpty() ? QStringLiteral("Dados Adicionais") : d.Categoria,
                               CitaTexto(d.Nome));
    return v;
}
