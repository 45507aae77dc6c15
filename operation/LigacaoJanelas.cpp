/*
 * Wires the options, calibration and report windows to the main window once each exists. The
 * Ligacoes* functions build the structs those windows take, filled with pointers and lambdas into
 * the other windows. The Liga* functions register fillers, settings contributors, callbacks and
 * signal connections on TfrmMain. Every lambda captures its windows by reference, so those windows
 * must stay alive while the callbacks can run. The calibration parts compile only when uCalibra.h
 * is present.
 */
#include "LigacaoJanelas.h"

#include "BuscaPorta.h"
#include "Janelas.h"
#include "Main.h"

#if __has_include("uCalibra.h")
#include "uCalibra.h"
#endif

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QObject>
#include <QToolButton>

TLigacoesOpcoes LigacoesOpcoes(TfrmMain& principal)
{
    TLigacoesOpcoes l;
    l.ComPort = &principal.ComPort();
    l.ComPortSaida = &principal.ComPortSaida();
    l.Estado = &principal.EstadoLink();
    l.Vectormeter1 = principal.Vectormeter(1);
    l.Vectormeter2 = principal.Vectormeter(2);
    l.RefazVeredito = [&principal] { principal.RefazVeredito(); };
    l.DadosSaida = [&principal] { return principal.DadosSaida(); };
    l.AoStatusPorta = [&principal](const QString& texto) { principal.pnSerialPort->setText(texto); };
    l.Principal = &principal;
    l.PainelCliente = principal.pnlClient;
    l.BotaoOpcoes = principal.ToolButtonOpcoes;
    return l;
}

void LigaOpcoes(TfrmMain& principal, TFormOpcoes& opcoes)
{
    // Fillers and contributors are appended, so they run in the order the Liga* calls were made. A
    // later one can overwrite a field an earlier one set.
    principal.RegistraEntradas([&opcoes](TEntradasOperacao& e) { opcoes.PreencheEntradas(e); });
    principal.RegistraConfiguracoes([&opcoes](TConfiguracoes& c) {
        c.Opcoes = opcoes.Configuracao();
        opcoes.PreencheConfigCalibracao(c.Calibracao);
    });
    // These callbacks are assigned rather than appended, so another assignment replaces these
    // handlers.
    principal.AoLog = [&opcoes](const TLinhaLog& linha) { opcoes.AdicionaLog(linha); };
    principal.AoResponder = [&opcoes] { opcoes.Busca().RespostaRecebida(); };
    principal.BuscarPorta = [&opcoes] { opcoes.BuscaPorta(); };

    // raise and activateWindow also bring forward a window that is already visible but covered.
    QObject::connect(&principal, &TfrmMain::OpcoesAlternada, &opcoes, [&opcoes](bool baixo) {
        if (!baixo) {
            opcoes.hide();
            return;
        }
        opcoes.show();
        opcoes.raise();
        opcoes.activateWindow();
    });
    // Closing the options window lifts the button, so the next press shows the window again.
    QObject::connect(&opcoes, &TFormOpcoes::Fechada, &principal,
                     [&principal] { principal.ToolButtonOpcoes->setChecked(false); });
}

#if __has_include("uCalibra.h")
void LigaCalibracao(TfrmMain& principal, TFormOpcoes& opcoes, TfrmCalibra& calibra)
{
    (void)opcoes; // the window took over the options window's calibration switches itself
    principal.RegistraEntradas([&calibra](TEntradasOperacao& e) { calibra.PreencheEntradas(e); });
    principal.RegistraConfiguracoes([&calibra](TConfiguracoes& c) { calibra.PreencheConfiguracoes(c); });
    QObject::connect(&principal, &TfrmMain::TelaAtualizada, &calibra, &TfrmCalibra::MostraTela);
    QObject::connect(&principal, &TfrmMain::CalibracaoAlternada, &calibra, &TfrmCalibra::CalibracaoAlternada);
    QObject::connect(&principal, &TfrmMain::MostrarCalibracao, &calibra, &TfrmCalibra::MostraNaFrente);
}
#endif

TLigacoesRelatorio LigacoesRelatorio(TJanelas& janelas, TfrmMain& principal, TFormOpcoes& opcoes)
{
    TLigacoesRelatorio l;
    l.UsouISO = [&janelas] {
#if __has_include("uCalibra.h")
        // The window pointer is read at each call, so the answer is false while no calibration
        // window is registered.
        return janelas.Calibracao && janelas.Calibracao->RadioButtonIso->isChecked();
#else
        (void)janelas;
        return false;
#endif
    };
    l.QuatroCasas = [&opcoes] { return opcoes.QuatroCasasDecimais(); };
    l.BotaoRelatorio = principal.ToolButtonRelatorio;
    return l;
}

void LigaRelatorio(TfrmMain& principal, TFrmRelatorio& relatorio)
{
    // The folder is read from the text field at each Entradas call, so it is whatever the field
    // shows at that moment.
    principal.RegistraEntradas([&relatorio](TEntradasOperacao& e) { e.PastaDados = relatorio.DirectoryDados->text(); });
    principal.RegistraConfiguracoes([&relatorio](TConfiguracoes& c) { c.Relatorio = relatorio.Configuracao(); });
    principal.AoGravarDados = [&relatorio] { relatorio.AtualizaListaDados(); };
    QObject::connect(&principal, &TfrmMain::NovoRelatorio, &relatorio, &TFrmRelatorio::Mostra);
}
