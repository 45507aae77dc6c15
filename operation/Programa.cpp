#include "Programa.h"

#include "Dialogos.h"
#include "Escalas.h"
#include "EnviadorHistorico.h"
#include "EstacaoModbus.h"
#include "ServicoModbus.h"
#include "GravadorHistorico.h"
#include "HistoricoLocal.h"
#include "ServidorDasOpcoes.h"
#include "uHistorico.h"
#include "LigacaoJanelas.h"
#include "Main.h"
#include "PrimeiroQuadro.h"
#include "CriaCampos.h"
#include "uRelatorio.h"
#include "uReport.h"
#include "uWizReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#if __has_include("uCalibra.h")
#include "uCalibra.h"
#endif
#if __has_include("Sobre.h")
#include "Sobre.h"
#endif

namespace {

constexpr int EsperaMaximaPrimeiroQuadroMs = 500;

} // namespace

TPrograma::TPrograma(const QStringList& argumentos)
    : FArgumentos(argumentos)
{
    FHistorico = std::make_unique<TGravadorHistorico>();
    FEnviador = std::make_unique<TEnviadorHistorico>();
    FPrincipal = std::make_unique<TfrmMain>(Janelas);
    // The options, the report window and the calibration come just after the main window's first
    // frame (CriaJanelasDeTrabalho); until then the meters show the stored look themselves, and the
    // interfaces present are looked for once those windows exist.
    AplicaAparenciaDosMedidores(FPrincipal->Configuracoes().Calibracao,
                                {FPrincipal->Vectormeter(1), FPrincipal->Vectormeter(2)});
    FPrincipal->BuscaInterfacesAoIniciar = false;
    // Every "Valor final" is a record of the job history in the data folder, written off this thread.
    FPrincipal->AoRegistrarTrabalho = [this](const QString& arquivo) {
        CriaJanelasDeTrabalho();
        ConfiguraEnviador();
        FHistorico->Registra(arquivo, FRelatorio->DirectoryDados->text());
    };
    // Each recorded job goes on to the plant server, when one is set, after the station has it.
    QObject::connect(FHistorico.get(), &TGravadorHistorico::Registrado, FEnviador.get(), &TEnviadorHistorico::EnviaAgora);
    QObject::connect(FEnviador.get(), &TEnviadorHistorico::Pendentes, FPrincipal.get(), &TfrmMain::MostraPendentesHistorico);
    for (auto sinal : {&TGravadorHistorico::Falhou, &TGravadorHistorico::Aviso})
        QObject::connect(FHistorico.get(), sinal, FPrincipal.get(), [principal = FPrincipal.get()](const QString& texto) {
            Dialogos().MessageBox(principal, QStringLiteral("Histórico de trabalhos"), texto, TIconeMensagem::Aviso,
                                  TBotaoMensagem::Ok);
        });
    QObject::connect(FEnviador.get(), &TEnviadorHistorico::Falhou, FPrincipal.get(), [principal = FPrincipal.get()](const QString& texto) {
        Dialogos().MessageBox(principal, QStringLiteral("Histórico de trabalhos"), texto, TIconeMensagem::Aviso,
                              TBotaoMensagem::Ok);
    });
    TLigacoesHistorico ligacoesHistorico;
    ligacoesHistorico.ArquivoLocal = [this] {
        return QDir(FRelatorio->DirectoryDados->text()).filePath(THistoricoLocal::NomeArquivo);
    };
    ligacoesHistorico.Servidor = [this] { return ServidorHistorico(); };
    ligacoesHistorico.DecimalCsv = [this] { return FOpcoes->Configuracao().HistDecimalCsv == u"." ? QChar(u'.') : QChar(u','); };
    ligacoesHistorico.AbreNoRelatorio = [this](const QString& dados, const QString& modelo) {
        FRelatorio->AbreTrabalho(dados, modelo);
    };
    ligacoesHistorico.RefazPdf = [this](const QString& dados, const QString& modelo) {
        if (FRelatorio->AbreTrabalho(dados, modelo))
            FRelatorio->tlbtnRelatorioClick();
    };
    FLigacoesHistorico = std::make_unique<TLigacoesHistorico>(std::move(ligacoesHistorico));
    QObject::connect(FPrincipal.get(), &TfrmMain::HistoricoClicado, FPrincipal.get(), [this] { JanelaHistorico().Mostra(); });
    FModbus = std::make_unique<TServicoModbus>();
    FModbus->AoComando = [this](const TComandoModbus& comando) {
        return ExecutaComando(*FPrincipal, comando, FRelatorio->DirectoryDados->text());
    };
    // One image per shown state: a client reads one reading whole, never half of the next.
    QObject::connect(FPrincipal.get(), &TfrmMain::TelaAtualizada, FModbus.get(),
                     [this] { FModbus->Publica(LeituraDaEstacao(*FPrincipal)); });
    FModbus->Publica(LeituraDaEstacao(*FPrincipal));
    QObject::connect(FPrincipal.get(), &TfrmMain::NovoModelo, FPrincipal.get(), [this] { Wizard().Abre(); });
    // Unsaved designer work is settled before the main window stops anything.
    FPrincipal->PodeFechar = [this] { return !FDesigner || FDesigner->PodeEncerrar(); };
#if __has_include("Sobre.h")
    QObject::connect(FPrincipal.get(), &TfrmMain::SobreClicado, FPrincipal.get(), [this] {
        if (TfrmAbout* sobre = Sobre())
            sobre->Mostra();
    });
#endif
    new TAposPrimeiroQuadro(*FPrincipal, [this] { CompletaJanelas(); });
    // A main window that is not painted soon (started minimized, or not shown) still has the others
    // made: the port, the Modbus server and the history's delivery start with them.
    QTimer::singleShot(EsperaMaximaPrimeiroQuadroMs, FPrincipal.get(), [this] { CompletaJanelas(); });
    // A calibration named on the command line is open in the first frame already.
    if (!ArquivosDeCalibracao(FArgumentos).isEmpty())
        CriaJanelasDeTrabalho();
}

void TPrograma::CriaJanelasDeTrabalho()
{
    if (FOpcoes)
        return;
    FOpcoes = std::make_unique<TFormOpcoes>(Janelas, LigacoesOpcoes(*FPrincipal));
    LigaOpcoes(*FPrincipal, *FOpcoes);
    TLigacoesRelatorio ligacoesRelatorio = LigacoesRelatorio(Janelas, *FPrincipal, *FOpcoes);
    // The designer comes next in the start-up order; the report window reaches it once it exists.
    ligacoesRelatorio.EditarRelatorio = [this](const QString& modelo) { Designer().AbreModelo(modelo); };
    ligacoesRelatorio.AoGerarPdf = [this](const QString& dados, const QDateTime& dataHora, const QString& pdf,
                                          const QString& modelo) {
        FHistorico->LigaRelatorio(dados, dataHora, pdf, modelo);
    };
    FRelatorio = std::make_unique<TFrmRelatorio>(Janelas, std::move(ligacoesRelatorio));
    LigaRelatorio(*FPrincipal, *FRelatorio);
    QObject::connect(FOpcoes.get(), &TFormOpcoes::HistoricoAlterado, FEnviador.get(), [this] {
        ConfiguraEnviador();
        FEnviador->EnviaAgora();
    });
    ConfiguraEnviador();
    FEnviador->EnviaAgora();
    QObject::connect(FOpcoes.get(), &TFormOpcoes::ModbusAlterado, FModbus.get(), [this] { AplicaModbus(); });
    AplicaModbus();
#if __has_include("uCalibra.h")
    auto calibracao = std::make_unique<TfrmCalibra>(Janelas);
    LigaCalibracao(*FPrincipal, *FOpcoes, *calibracao);
    calibracao->AoNomearModelo = [relatorio = FRelatorio.get()](const QString& modelo) {
        relatorio->SelecionaModelo(modelo);
    };
    for (const QString& arquivo : ArquivosDeCalibracao(FArgumentos)) {
        calibracao->AbreCalClick(arquivo);
        FPrincipal->HasParams = true;
    }
    calibracao->hide();
    FCalibracao = std::move(calibracao);
#else
    // The calibration window restores these controls of the options window when it is created;
    // until it exists they are restored here, so closing writes back what was read.
    FOpcoes->AplicaConfigCalibracao(LeConfigCalibracao(AbreConfiguracoes()));
#endif
    QTimer::singleShot(0, FPrincipal.get(), [principal = FPrincipal.get()] { principal->BuscaInterfaces(); });
}

void TPrograma::CompletaJanelas()
{
    if (FCompleta)
        return;
    FCompleta = true;
    CriaJanelasDeTrabalho();
    FJanelaHistorico = std::make_unique<TfrmHistorico>(std::move(*FLigacoesHistorico));
    FLigacoesHistorico.reset();
    FDesigner = std::make_unique<TfrmReport>(Janelas);
    // A template saved into the template folder is listed at once, and read again when selected.
    QObject::connect(FDesigner.get(), &TfrmReport::ModeloSalvo, FRelatorio.get(), &TFrmRelatorio::ModeloGravado);
    FWizard = std::make_unique<TfrmReportWizard>(Janelas, FPrincipal.get());
    FWizard->AoFinalizar = [designer = FDesigner.get()](const TEscolhasWizard& escolhas) {
        designer->CarregaModelo(CreateFields(escolhas));
    };
#if __has_include("Sobre.h")
    FSobre = std::make_unique<TfrmAbout>(FPrincipal.get());
#endif
}

TfrmReport& TPrograma::Designer()
{
    CompletaJanelas();
    return *FDesigner;
}

TfrmReportWizard& TPrograma::Wizard()
{
    CompletaJanelas();
    return *FWizard;
}

TfrmAbout* TPrograma::Sobre()
{
    CompletaJanelas();
    return FSobre.get();
}

TfrmHistorico& TPrograma::JanelaHistorico()
{
    CompletaJanelas();
    return *FJanelaHistorico;
}

TPrograma::~TPrograma()
{
    FModbus.reset();
    FJanelaHistorico.reset();
    FCalibracao.reset();
    FSobre.reset();
    FWizard.reset();
    FDesigner.reset();
    FRelatorio.reset();
    FOpcoes.reset();
    FPrincipal.reset();
    FEnviador.reset();
    FHistorico.reset();
}

TServidorHistorico TPrograma::ServidorHistorico() const
{
    return ServidorDasOpcoes(FOpcoes->Configuracao());
}

void TPrograma::AplicaModbus()
{
    const QString erro = FModbus->Aplica(ConfigModbus(FOpcoes->Configuracao()));
    if (!erro.isEmpty())
        Dialogos().MessageBox(FPrincipal.get(), QStringLiteral("Modbus TCP"), erro, TIconeMensagem::Aviso, TBotaoMensagem::Ok);
}

void TPrograma::ConfiguraEnviador()
{
    FEnviador->Configura(QDir(FRelatorio->DirectoryDados->text()).filePath(THistoricoLocal::NomeArquivo),
                         ServidorHistorico(), FOpcoes->Configuracao().Estacao);
}

bool PreparaAplicacao(QCoreApplication& aplicacao)
{
    // The name, not the display name: Qt appends a display name to every window title, which
    // would cut "Informação" short in the title bar of a message box.
    QCoreApplication::setApplicationName(QStringLiteral("Balanceador de 1 e 2 planos"));
    auto* traducao = new QTranslator(&aplicacao);
    if (!traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(traducao);
    return true;
}
