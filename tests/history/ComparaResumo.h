/*
 * Shared check for the history tests. It runs Estatisticas twice on the same filter: once with the
 * caller's options and once with Resumo off, so the figures come from the jobs. It then compares,
 * field by field, the counts, means, per-day rows and both distributions, and finally Quantidade.
 * Each comparison names the caso and the field in its failure message.
 */
#pragma once

#include "ConsultaHistorico.h"

#include <QtTest>

#include <cmath>

// The statistics and the count of a filter, from the history's running totals and from its jobs:
// they must agree to the job (means to rounding). A difference fails the calling test; check
// QTest::currentTestFailed() after.
inline void ComparaResumoComLinhas(QSqlDatabase db, const TFiltroHistorico& filtro, const TOpcoesEstatisticas& opcoes,
                                   const char* caso)
{
    QString erro;
    // A copy, so bin widths, limits and the other options match and the two runs differ only in
    // where the figures come from.
    TOpcoesEstatisticas linhas = opcoes;
    linhas.Resumo = false;
    const auto a = Estatisticas(db, filtro, erro, opcoes);
    // QVERIFY2 returns from this function on failure, so the results are never dereferenced when a
    // query failed.
    QVERIFY2(a, qPrintable(erro));
    const auto b = Estatisticas(db, filtro, erro, linhas);
    QVERIFY2(b, qPrintable(erro));
    const auto contexto = [&](const char* o) { return QByteArray(caso) + ": " + o; };
    QVERIFY2(a->Resumo.Trabalhos == b->Resumo.Trabalhos, contexto("trabalhos"));
    QVERIFY2(a->Resumo.Aprovados == b->Resumo.Aprovados, contexto("aprovados"));
    QVERIFY2(a->Resumo.Reprovados == b->Resumo.Reprovados, contexto("reprovados"));
    QVERIFY2(a->Resumo.Rotores == b->Resumo.Rotores, contexto("rotores"));
    QVERIFY2(a->Resumo.AprovadosPrimeira == b->Resumo.AprovadosPrimeira, contexto("aprovados de primeira"));
    // Two NaNs count as equal, since empty sets give NaN means. The tolerance is 1e-9 relative
    // with a floor of 1, so 500 allows 5e-7 and values near zero compare absolutely.
    const auto perto = [](double x, double y) {
        return (std::isnan(x) && std::isnan(y)) || std::abs(x - y) <= 1e-9 * qMax(1.0, std::abs(y));
    };
    QVERIFY2(perto(a->Resumo.MediaInicialPct, b->Resumo.MediaInicialPct), contexto("média inicial"));
    QVERIFY2(perto(a->Resumo.MediaUrr, b->Resumo.MediaUrr), contexto("média da redução"));
    QVERIFY2(perto(a->Resumo.MediaReducaoEsperada, b->Resumo.MediaReducaoEsperada), contexto("redução prevista"));
    QVERIFY2(a->PorDia.size() == b->PorDia.size(), contexto("dias"));
    // Days are compared position by position, so both runs must list the same days in the same
    // order.
    for (qsizetype i = 0; i < a->PorDia.size(); ++i) {
        const TDiaHistorico& x = a->PorDia[i];
        const TDiaHistorico& y = b->PorDia[i];
        QVERIFY2(x.Dia == y.Dia && x.Trabalhos == y.Trabalhos && x.Rotores == y.Rotores &&
                     x.AprovadosPrimeira == y.AprovadosPrimeira,
                 contexto(qPrintable(y.Dia.toString(Qt::ISODate))));
    }
    // Bins match on lower edge and count. The first mismatch is logged with both counts, since the
    // failure message names only the distribution.
    const auto faixas = [&](const QList<TFaixaHistorico>& x, const QList<TFaixaHistorico>& y, const char* nome) {
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (x[i].De != y[i].De || x[i].Quantidade != y[i].Quantidade) {
                qInfo("%s: faixa %s de %g: %lld nos totais, %lld nos trabalhos", caso, nome, y[i].De,
                      static_cast<long long>(x[i].Quantidade), static_cast<long long>(y[i].Quantidade));
                return false;
            }
        return true;
    };
    QVERIFY2(faixas(a->Inicial, b->Inicial, "inicial"), contexto("distribuição inicial"));
    QVERIFY2(faixas(a->Urr, b->Urr, "URR"), contexto("distribuição da redução"));

    // The count the window shows, against the jobs counted one by one.
    const auto n = Quantidade(db, filtro, erro);
    QVERIFY2(n, qPrintable(erro));
    QVERIFY2(*n == b->Resumo.Trabalhos, contexto("quantidade"));
}
