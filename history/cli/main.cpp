// vx520-historico: the station's job history without the program's window, for scripts and cron.
#include "HistoricoCli.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

QtMessageHandler GestorAnterior = nullptr;

// A job run from cron has no runtime folder; Qt notes that on every start, which is no concern of
// the history and would bury its real messages.
void FiltraAvisos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem)
{
    if (mensagem.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (GestorAnterior)
        GestorAnterior(tipo, contexto, mensagem);
}

void Escreve(std::FILE* saida, const QString& texto)
{
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), saida);
}

} // namespace

int main(int argc, char* argv[])
{
    GestorAnterior = qInstallMessageHandler(FiltraAvisos);
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    const TResultadoHistoricoCli r = ExecutaHistorico(argumentos, DecimalCsvDaEstacao());
    for (const QString& aviso : r.Avisos)
        Escreve(stderr, QStringLiteral("vx520-historico: aviso: %1\n").arg(aviso));
    Escreve(stdout, r.Saida);
    if (r.Codigo != HistoricoFeito) {
        Escreve(stderr, QStringLiteral("vx520-historico: %1\n").arg(r.Erro));
        return r.Codigo;
    }
    return HistoricoFeito;
}
