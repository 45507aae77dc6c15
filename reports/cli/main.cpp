// vx520-relatorio: prints a job's report to PDF with no window, for production lines that report
// every job unattended.
#include "HistoricoLocal.h"
#include "Localidade.h"
#include "RelatorioCli.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

QtMessageHandler GestorAnterior = nullptr;

// A print job run by a service or from cron has no runtime folder; Qt notes that on every start,
// which is no concern of the report and would bury its real messages.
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

// The PDF goes with its job's record in the history beside the data file, when there is one.
void LigaAoHistorico(const QString& dados, const QString& pdf, const QString& modelo)
{
    const QString caminho = QDir(QFileInfo(dados).absolutePath()).filePath(THistoricoLocal::NomeArquivo);
    if (!QFileInfo::exists(caminho))
        return;
    TRelatorio relatorio;
    QString erro;
    if (!LeArquivoDados(dados, relatorio, false, erro))
        return;
    THistoricoLocal historico;
    QString aviso;
    if (!historico.Abre(caminho, aviso, erro) || !historico.LigaRelatorio(dados, relatorio.DataHora, pdf, modelo, erro))
        Escreve(stderr, QStringLiteral("vx520-relatorio: aviso: o relatório não foi ligado ao histórico: %1\n").arg(erro));
}

} // namespace

int main(int argc, char* argv[])
{
    // Fonts and painting need a Gui application, never a display: a station's print job runs headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GestorAnterior = qInstallMessageHandler(FiltraAvisos);
    QGuiApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    if (argumentos.contains(QStringLiteral("--ajuda")) || argumentos.contains(QStringLiteral("--help")) ||
        argumentos.contains(QStringLiteral("-h"))) {
        Escreve(stdout, TextoDeUsoRelatorio());
        return RelatorioGerado;
    }
    QString erro;
    const auto opcoes = LeArgumentosRelatorio(argumentos, erro);
    if (!opcoes) {
        Escreve(stderr, QStringLiteral("vx520-relatorio: %1\n\n%2").arg(erro, TextoDeUsoRelatorio()));
        return RelatorioEntradaInvalida;
    }
    const TResultadoRelatorioCli resultado = GeraRelatorio(*opcoes, FormatoLocal().DecimalSeparator);
    for (const QString& aviso : resultado.Avisos)
        Escreve(stderr, QStringLiteral("vx520-relatorio: aviso: %1\n").arg(aviso));
    if (resultado.Codigo != RelatorioGerado) {
        Escreve(stderr, QStringLiteral("vx520-relatorio: %1\n").arg(resultado.Erro));
        return resultado.Codigo;
    }
    LigaAoHistorico(opcoes->Dados, resultado.Saida, opcoes->Modelo);
    Escreve(stdout, resultado.Saida + QLatin1Char('\n'));
    return RelatorioGerado;
}
