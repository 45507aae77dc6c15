#pragma once

#include "ArquivoIni.h"

#include <QString>
#include <array>

// The settings file VX520.ini: every key with its section, kind and default in one table, the
// plain structs the windows copy their controls to and from, the readers (one per window, in the
// order the windows are created) and the writer (every key, in table order). The structs start
// at zero: their defaults come from the table, through the readers (an empty file gives them all).

enum class TChave
{
    // "Configuração"
    ISO, VersaoHardware, Medias, ComPort, TempoRearme, Top, Left, Width, Height, WS,
    // "Opcoes"
    Circulos, EspLinha, CorLinha, CorFundo, CorAbaixo, CorAcima, EspessTarget,
    PanelResidualStyle, PanelResultadoStyle, PanelDivisorStyle,
    PanelResidualCorInicial, PanelResidualCorFinal, PanelResultadoCorInicial, PanelResultadoCorFinal,
    PanelDivisorCorInicial, PanelDivisorCorFinal,
    DirRel, DirDados, CheckBoxAlteracoes, ResidualInicial, CheckBoxGhost, Resultado,
    CheckBoxPesoProva, CheckBoxValorInicial, FixarPorta, Estacao,
    // "Calibração"
    Massa1, Massa2, Angulo1, Angulo2,
    // "Saida"
    SaidaAtivo, SaidaComPort, BaudRate, BaudRateMain, TextoSaida,
    // "Historico"
    HistServidor, HistPorta, HistBanco, HistUsuario, HistServico, HistModoTLS, HistDecimalCsv,
    // "Modbus"
    ModbusAtivo, ModbusEndereco, ModbusPorta, ModbusUnidade, ModbusAceitaComandos, ModbusHostsPermitidos,
};

enum class TTipoChave { Inteiro, Booleano, Texto, Cor };

// Defaults that depend on the screen or the documents folder are worked out by the reader.
enum class TPadraoCalculado { Nenhum, CentroVertical, CentroHorizontal, PastaDeArquivos };

struct TChaveConfiguracao
{
    TChave Chave;
    const char16_t* Secao;
    const char16_t* Nome;
    TTipoChave Tipo;
    qint32 PadraoNumero;          // Inteiro, Booleano (0/1), Cor
    const char16_t* PadraoTexto;  // Texto
    TPadraoCalculado Calculado;
};

inline constexpr std::size_t NumeroDeChaves = static_cast<std::size_t>(TChave::ModbusHostsPermitidos) + 1;

// In the order the writer writes them, which is also their order in a new file.
extern const std::array<TChaveConfiguracao, NumeroDeChaves> TabelaDeConfiguracoes;

const TChaveConfiguracao& DadosDaChave(TChave chave);

// Main window, at creation.
struct TConfigPrincipal
{
    QString VersaoHardware;   // "USB", "Serial" or empty
    int Medias = 0;           // position in the readings-per-average list
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    int WS = 0;               // 0 normal, 1 minimised, 2 maximised

    bool operator==(const TConfigPrincipal&) const = default;
};

// Options window, at creation, plus the one value of it that only the writer uses.
struct TConfigOpcoes
{
    int ComPort = 0;          // interface port COMn, 0 none; the writer stores this one
    int TempoRearme = 0;
    bool ResidualInicial = false;
    int Resultado = 0;        // "Valores em:" position; written, never read back
    QString Estacao;          // the station's identification, printed on its reports
    // The plant's history server (no password: libpq's own files hold it) and the CSV export's
    // decimal mark.
    QString HistServidor;
    int HistPorta = 0;
    QString HistBanco;
    QString HistUsuario;
    QString HistServico;
    QString HistModoTLS;
    QString HistDecimalCsv;
    // The station's Modbus TCP server: off by default, and commands only when allowed and only
    // from the hosts listed.
    bool ModbusAtivo = false;
    QString ModbusEndereco;
    int ModbusPorta = 0;
    int ModbusUnidade = 0;
    bool ModbusAceitaComandos = false;
    QString ModbusHostsPermitidos;

    bool operator==(const TConfigOpcoes&) const = default;
};

// Report window, at creation.
struct TConfigRelatorio
{
    QString DirRel;
    QString DirDados;

    bool operator==(const TConfigRelatorio&) const = default;
};

// Calibration window, at creation: mostly controls of the options window that it restores.
struct TConfigCalibracao
{
    QString ISO;
    int ComPort = 0;          // read only, to select the port in the options window's list
    int Circulos = 0;
    int EspLinha = 0;
    qint32 CorLinha = 0;
    qint32 CorFundo = 0;
    qint32 CorAbaixo = 0;
    qint32 CorAcima = 0;
    int EspessTarget = 0;
    int PanelResidualStyle = 0;
    int PanelResultadoStyle = 0;
    int PanelDivisorStyle = 0;
    qint32 PanelResidualCorInicial = 0;
    qint32 PanelResidualCorFinal = 0;
    qint32 PanelResultadoCorInicial = 0;
    qint32 PanelResultadoCorFinal = 0;
    qint32 PanelDivisorCorInicial = 0;
    qint32 PanelDivisorCorFinal = 0;
    bool CheckBoxAlteracoes = false;   // "Linkar os 2 planos"
    bool CheckBoxGhost = false;        // previous result shown
    bool CheckBoxPesoProva = false;
    bool CheckBoxValorInicial = false;
    bool FixarPorta = false;
    QString Massa1;
    QString Massa2;
    QString Angulo1;
    QString Angulo2;
    bool SaidaAtivo = false;
    int SaidaComPort = 0;
    QString BaudRate;
    QString BaudRateMain;
    QString TextoSaida;

    bool operator==(const TConfigCalibracao&) const = default;
};

// Everything the writer stores, gathered from the windows when the main window closes.
struct TConfiguracoes
{
    TConfigPrincipal Principal;
    TConfigOpcoes Opcoes;
    TConfigRelatorio Relatorio;
    TConfigCalibracao Calibracao;

    bool operator==(const TConfiguracoes&) const = default;
};

// The main window's size before its stored size is applied, and the screen's, for the defaults
// that centre it.
struct TMedidasDeCentragem
{
    int LarguraTela = 0;
    int AlturaTela = 0;
    int LarguraJanela = 0;
    int AlturaJanela = 0;
};

TConfigPrincipal LeConfigPrincipal(const TArquivoIni& ini, const TMedidasDeCentragem& medidas);
TConfigOpcoes LeConfigOpcoes(const TArquivoIni& ini);
// Throws EPastaDocumentos when the documents folder of the defaults cannot be found.
TConfigRelatorio LeConfigRelatorio(const TArquivoIni& ini);
TConfigCalibracao LeConfigCalibracao(const TArquivoIni& ini);

// Writes every key of the four sections, in table order, into `ini` (nothing is saved yet);
// sections and keys of others already in the file stay.
void GravaConfiguracoes(TArquivoIni& ini, const TConfiguracoes& configuracoes);

// The default of the two report folders: documents folder + "Arquivos de Balanceamento".
QString PastaDeArquivosPadrao();

// The settings file: PastaDeConfiguracao() + "VX520.ini".
QString ArquivoDeConfiguracao();

// Creates the settings folder with its parents; false when it cannot be created.
bool CriaPastaDeConfiguracao();

// The settings file for reading. When the folder cannot be created, an empty file: every read
// gives its default.
TArquivoIni AbreConfiguracoes();

// Writes every key into the settings file, keeping what else it holds, and saves it atomically.
// False when the folder cannot be created or the save fails; the old file then stays whole.
bool SalvaConfiguracoes(const TConfiguracoes& configuracoes);
