#pragma once

// A station's history holding jobs the plant server does not have yet, as a day's or a week's work
// waits when the network was down: the records the sender delivers in the history benchmarks.
#include "HistoricoLocal.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

// A two-plane job as "Valor final" records it, with the fields an operator fills in.
inline TRegistroTrabalho TrabalhoPendente(int i, QRandomGenerator& gerador)
{
    static const QDateTime Inicio(QDate(2025, 3, 3), QTime(6, 0), Qt::OffsetFromUTC, -3 * 3600);
    const int rotor = i - i / 4;    // every fourth job balances the rotor before it again
    TRegistroTrabalho r;
    r.DataHora = Inicio.addSecs(i * 240LL);
    r.ArquivoDados = QStringLiteral("/home/operador/Documentos/Arquivos de Balanceamento/rotor-%1.BalDados").arg(rotor);
    r.NomeCampo = {QStringLiteral("Cliente"), QStringLiteral("Peça"), QStringLiteral("Operador")};
    r.Campos = {QStringLiteral("Cliente %1").arg(rotor % 500), QStringLiteral("Peça %1").arg(rotor % 40),
                QStringLiteral("Operador %1").arg(i % 7)};
    r.ArquivoCalibracao = QStringLiteral("/home/operador/Documentos/Calibrações/ventilador.CalBal");
    r.DataCalibracao = Inicio;
    r.ReducaoEsperada = 85 + float(gerador.bounded(10.0));
    r.ClasseISOG = QStringLiteral("6,3");
    r.PesoRotor = 85.5f;
    r.RPMTrabalho = 1750;
    r.RPMBalanceamento = 1480;
    for (int p = 0; p < 2; ++p) {
        const double permissivel = 100 + gerador.bounded(100.0);
        const double inicial = permissivel * (0.5 + gerador.bounded(6.0));
        const double final = inicial * gerador.bounded(0.4);
        r.Raio[p] = 120;
        r.GmmInicial[p] = float(inicial);
        r.MassaInicial[p] = float(inicial / 120);
        r.AnguloInicial[p] = float(gerador.bounded(360.0));
        r.GmmFinal[p] = float(final);
        r.MassaFinal[p] = float(final / 120);
        r.AnguloFinal[p] = float(gerador.bounded(360.0));
        r.GmmPermissivel[p] = float(permissivel);
        r.MassaPermissivel[p] = float(permissivel / 120);
        r.Aprovado[p] = final <= permissivel;
    }
    return r;
}

// Opens (creating) the history at caminho and records `quantos` jobs of the station, none sent.
// Recorded through the store itself, so they are what the sender meets; the file is not synced
// while they are written, which only the building of the benchmark needs.
inline bool CriaHistoricoPendente(THistoricoLocal& local, const QString& caminho, const QString& estacao, int quantos,
                                  QString& erro)
{
    QString aviso;
    if (!local.Abre(caminho, aviso, erro))
        return false;
    QSqlQuery(local.Conexao()).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    QRandomGenerator gerador(1940);
    for (int i = int(local.Quantidade()); i < quantos; ++i) {
        TRegistroTrabalho r = TrabalhoPendente(i, gerador);
        r.Estacao = estacao;
        if (!local.Grava(r, erro))
            return false;
    }
    QSqlQuery(local.Conexao()).exec(QStringLiteral("PRAGMA synchronous=FULL"));
    return true;
}

// Every record waits for the server again.
inline bool MarcaTodosPendentes(THistoricoLocal& local, QString& erro)
{
    QSqlQuery q(local.Conexao());
    if (!q.exec(QStringLiteral("UPDATE trabalhos SET enviado = 0"))) {
        erro = q.lastError().text();
        return false;
    }
    return true;
}
