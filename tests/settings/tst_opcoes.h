/*
 * Declares the options-window test class and a bench that wires the window the way the main window
 * does. TBancada owns two meters, an interface port, an output port and a link state, and passes
 * pointers and callbacks to TFormOpcoes through TLigacoesOpcoes. It then routes the port's
 * incoming text through TLeitorRegistros, whose answers and records flow back into the form's port
 * search and log. The helpers read back log colours and file bytes for comparison.
 */
#pragma once

#include "AfComPort.h"
#include "ApoioSettings.h"
#include "BuscaPorta.h"
#include "Configuracoes.h"
#include "ControlesOpcoes.h"
#include "Cores.h"
#include "DialogosTeste.h"
#include "EstadoLink.h"
#include "Janelas.h"
#include "LeitorRegistros.h"
#include "LinhaLog.h"
#include "Localidade.h"
#include "MapaPortas.h"
#include "NumIO.h"
#include "OpcoesNucleo.h"
#include "Operacao.h"
#include "Painel.h"
#include "PastasEspeciais.h"
#include "PtyTeste.h"
#include "SimuladorPty.h"
#include "TesteBase.h"
#include "Vectormeter.h"
#include "uOpcoes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QMenu>

// The options window driven through its controls, with real meters and real ports on
// pseudo-terminals; the interface is the simulator.
class TstOpcoes : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();

    void primeiraExecucao_padroesNosControles();
    void arquivoRestauradoEGravadoIgual();
    // The _data slot supplies rows that QtTest runs the same-named slot once for each.
    void estilosECoresNosDoisMedidores_data();
    void estilosECoresNosDoisMedidores();
    void vectometrosEIndicadorNosDoisMedidores();
    void valoresEmRefazVeredito();
    void entradasDaOperacao();
    void chavesDiversasAgemNosMedidoresENaCalibracao();
    void buscaPortaMudaESimulador();
    void buscaSemPortas();
    void escolhaDePortaETaxas();
    void salvarArquivoDoLog();
    void salvarArquivoDoLog_discoCheioGuardaOAnterior();
    void limpezaDoLogAposUmaHora();
    void enviarComoTeste();
    void modeloDeSaidaLimitado();
    void posicaoDaJanela_data();
    void posicaoDaJanela();
    void posicaoNaPrimeiraVez_depoisFicaOndeOOperadorPos();
    void fecharSoEsconde();
    void toque_controlesAlcancaveisESelecaoDoTexto();
    void capturasDeTela();
};

namespace ApoioOpcoes {

// What the main window gives the options window, built the way a test needs it.
struct TBancada
{
    TJanelas Janelas;
    TEstadoLink Estado;
    TAfComPort Porta;
    TAfComPort Saida;
    TVectormeter Medidor1;
    TVectormeter Medidor2;
    // Initialised from Estado, so Estado must stay declared above Leitor: members are built in
    // declaration order.
    TLeitorRegistros Leitor{Estado};
    // Counts each call the form makes to its RefazVeredito hook.
    int Vereditos = 0;
    // Returned by value each time the form asks for output data, so a test sets fields here before
    // sending.
    TDadosSaida Dados;
    // Collects every port status text the form reports, in arrival order.
    QStringList StatusPorta;
    std::unique_ptr<TFormOpcoes> Opcoes;

    // By default only port numbers above 40 that PortaPresente reports are listed, so the ports
    // the tests register (43 to 47) show and lower ones do not. A test may pass a presence test of
    // its own.
    explicit TBancada(TListaPortas::TPresenca presenca = [](int n) { return n > 40 && PortaPresente(n); })
    {
        Medidor1.resize(400, 520);
        Medidor2.resize(400, 520);
        TLigacoesOpcoes l;
        l.ComPort = &Porta;
        l.ComPortSaida = &Saida;
        l.Estado = &Estado;
        l.Vectormeter1 = &Medidor1;
        l.Vectormeter2 = &Medidor2;
        // These lambdas capture this, so the bench must stay in place while Opcoes lives; Opcoes
        // is a member, so it is destroyed with the bench.
        l.RefazVeredito = [this] { ++Vereditos; };
        l.DadosSaida = [this] { return Dados; };
        l.AoStatusPorta = [this](const QString& t) { StatusPorta << t; };
        l.Presenca = std::move(presenca);
        Opcoes = std::make_unique<TFormOpcoes>(Janelas, l);
        // With the automatic timer off, a search moves past an unanswered port only when a test
        // calls TimerBuscaPortaTimer itself.
        Opcoes->Busca().DefineTimerAutomatico(false);

        // The parser's side, as the main window wires it.
        QObject::connect(&Porta, &TAfComPort::DataRecived, &Porta,
                         [this](TAfComPort* p, qint64) { Leitor.Processa(p->ReadString()); });
        // A reply from the reader tells the search that its probe was answered, and each record
        // goes to the form's log.
        Leitor.AoResponder = [this] { Opcoes->Busca().RespostaRecebida(); };
        Leitor.AoLog = [this](const TLinhaLog& l) { Opcoes->AdicionaLog(l); };
    }

    // The calibration window's share of the start-up: the options it restores.
    void RestauraComoACalibracao() { Opcoes->AplicaConfigCalibracao(LeConfigCalibracao(AbreConfiguracoes())); }
};

inline QList<TVectormeter*> Ambos(TBancada& b)
{
    return {&b.Medidor1, &b.Medidor2};
}

// The colour of each line of the log.
inline QList<QColor> CoresDoLog(const QTextEdit* log)
{
    QList<QColor> cores;
    // One colour per text block, taken from the block's first fragment, so a line written in
    // several colours reports only its first.
    for (QTextBlock bloco = log->document()->begin(); bloco.isValid(); bloco = bloco.next())
        cores << bloco.begin().fragment().charFormat().foreground().color();
    return cores;
}

inline QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as empty, so it compares equal to an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace ApoioOpcoes
