/*
 * Reads each .BalDados file of one folder in name order, turns its report into an imported job
 * record and writes it to the local history unless that file and moment are already there; the
 * counts and the refused files come back together in one TImportacao.
 */
#include "ImportaPasta.h"

#include <QDir>
#include <QFileInfo>

TImportacao ImportaPasta(THistoricoLocal& historico, const QString& pasta)
{
    TImportacao resultado;
    const QFileInfoList arquivos = QDir(pasta).entryInfoList({QStringLiteral("*.BalDados")}, QDir::Files, QDir::Name);
    for (const QFileInfo& arquivo : arquivos) {
        TRelatorio relatorio;
        QString erro;
        if (!LeArquivoDados(arquivo.absoluteFilePath(), relatorio, false, erro)) {
            resultado.Recusados << erro;
            continue;
        }
        // The duplicate test below compares the record's absolute path and moment, so the same
        // file and job found again on a later run adds nothing.
        const TRegistroTrabalho registro = RegistroDoRelatorio(relatorio, arquivo.absoluteFilePath(), true);
        if (historico.JaRegistrado(registro.ArquivoDados, registro.DataHora)) {
            ++resultado.JaNoHistorico;
            continue;
        }
        if (historico.Grava(registro, erro))
            ++resultado.Novos;
        else
            resultado.Recusados << QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(arquivo.absoluteFilePath()), erro);
    }
    return resultado;
}
