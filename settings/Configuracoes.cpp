/*
 * Defines every setting of VX520.ini once, in a table indexed by TChave, and uses that table both
 * to read and to write. The readers fill each struct field through LeNumero, LeBool and LeTexto,
 * which take the section, name and default from DadosDaChave. Defaults that depend on the screen
 * or the documents folder are passed in by the reader instead. The writer walks the table in order
 * and asks TextoParaGravar for each key's text. SalvaConfiguracoes first reads the file from disk,
 * so content the table does not cover is kept. Both AbreConfiguracoes and SalvaConfiguracoes
 * create the settings folder before touching the file.
 */
#include "Configuracoes.h"

#include "PastasEspeciais.h"

#include <QDir>

namespace {

using enum TChave;
using enum TPadraoCalculado;

// Section names as they are written to the file; the accented ones are stored as windows-1252
// bytes and, when read, are matched without regard to case.
constexpr const char16_t* Configuracao = u"Configuração";
constexpr const char16_t* Opcoes = u"Opcoes";
constexpr const char16_t* Calibracao = u"Calibração";
constexpr const char16_t* Saida = u"Saida";
constexpr const char16_t* Historico = u"Historico";
constexpr const char16_t* Modbus = u"Modbus";

constexpr qint32 Cinza = 8421504;              // 0x808080
constexpr qint32 FaceDoBotao = -16777201;      // system colour 15, 0xFF00000F
constexpr qint32 Vermelho = 255;
constexpr qint32 Verde = 65280;

// Builders for table rows: the kind decides which default field is used, and the other one is left
// 0 or empty.
constexpr TChaveConfiguracao Int(TChave c, const char16_t* s, const char16_t* n, qint32 p,
                                 TPadraoCalculado calc = Nenhum)
{
    return {c, s, n, TTipoChave::Inteiro, p, u"", calc};
}
constexpr TChaveConfiguracao Bool(TChave c, const char16_t* s, const char16_t* n, bool p)
{
    // A Bool default is kept as the integer 1 or 0, the form the file holds.
    return {c, s, n, TTipoChave::Booleano, p ? 1 : 0, u"", Nenhum};
}
constexpr TChaveConfiguracao Cor(TChave c, const char16_t* s, const char16_t* n, qint32 p)
{
    return {c, s, n, TTipoChave::Cor, p, u"", Nenhum};
}
constexpr TChaveConfiguracao Txt(TChave c, const char16_t* s, const char16_t* n, const char16_t* p,
                                 TPadraoCalculado calc = Nenhum)
{
    return {c, s, n, TTipoChave::Texto, 0, p, calc};
}

} // namespace

// Rows must follow the TChave order, which is checked below. The same key name may appear in more
// than one section, as "COM Port", "Ativo" and "Porta" do, because lookups go by section first.
// For rows with a computed default, the default shown here is not the one used, since the reader
// supplies its own.
constexpr std::array<TChaveConfiguracao, NumeroDeChaves> TabelaDeConfiguracoes = {{
    Txt(ISO, Configuracao, u"ISO", u"6,3"),
    Txt(VersaoHardware, Configuracao, u"VersaoHardware", u""),
    Int(Medias, Configuracao, u"Medias", 1),
    Int(ComPort, Configuracao, u"COM Port", 0),
    Int(TempoRearme, Configuracao, u"Tempo Rearme", 10),
    Int(Top, Configuracao, u"Top", 0, CentroVertical),
    Int(Left, Configuracao, u"Left", 0, CentroHorizontal),
    Int(Width, Configuracao, u"Width", 800),
    Int(Height, Configuracao, u"Height", 600),
    Int(WS, Configuracao, u"WS", 0),

    Int(Circulos, Opcoes, u"Circulos", 5),
    Int(EspLinha, Opcoes, u"EspLinha", 2),
    Cor(CorLinha, Opcoes, u"CorLinha", Cinza),
    Cor(CorFundo, Opcoes, u"CorFundo", FaceDoBotao),
    Cor(CorAbaixo, Opcoes, u"CorAbaixo", Vermelho),
    Cor(CorAcima, Opcoes, u"CorAcima", Verde),
    Int(EspessTarget, Opcoes, u"EspessTarget", 2),
    Int(PanelResidualStyle, Opcoes, u"PanelResidual Style", 0),
    Int(PanelResultadoStyle, Opcoes, u"PanelResultado Style", 0),
    Int(PanelDivisorStyle, Opcoes, u"PanelDivisor Style", 0),
    Cor(PanelResidualCorInicial, Opcoes, u"PanelResidual CorInicial", Cinza),
    Cor(PanelResidualCorFinal, Opcoes, u"PanelResidual CorFinal", Cinza),
    Cor(PanelResultadoCorInicial, Opcoes, u"PanelResultado CorInicial", Cinza),
    Cor(PanelResultadoCorFinal, Opcoes, u"PanelResultado CorFinal", Cinza),
    Cor(PanelDivisorCorInicial, Opcoes, u"PanelDivisor CorInicial", Cinza),
    Cor(PanelDivisorCorFinal, Opcoes, u"PanelDivisor CorFinal", Cinza),
    Txt(DirRel, Opcoes, u"DirRel", u"", PastaDeArquivos),
    Txt(DirDados, Opcoes, u"DirDados", u"", PastaDeArquivos),
    Bool(CheckBoxAlteracoes, Opcoes, u"CheckBox Alterações", false),
    Bool(ResidualInicial, Opcoes, u"Residual Inicial", false),
    Bool(CheckBoxGhost, Opcoes, u"CheckBox Ghost", false),
    Int(Resultado, Opcoes, u"Resultado", 0),
    Bool(CheckBoxPesoProva, Opcoes, u"CheckBox Peso Prova", true),
    Bool(CheckBoxValorInicial, Opcoes, u"CheckBox Valor Inicial", true),
    Bool(FixarPorta, Opcoes, u"Fixar Porta", false),
    Txt(Estacao, Opcoes, u"Estacao", u""),

    Txt(Massa1, Calibracao, u"Massa1", u"0"),
    Txt(Massa2, Calibracao, u"Massa2", u"0"),
    Txt(Angulo1, Calibracao, u"Angulo1", u"0"),
    Txt(Angulo2, Calibracao, u"Angulo2", u"0"),

    Bool(SaidaAtivo, Saida, u"Ativo", false),
    Int(SaidaComPort, Saida, u"COM Port", 0),
    Txt(BaudRate, Saida, u"Baud Rate", u"9600"),
    Txt(BaudRateMain, Saida, u"Baud Rate Main", u"9600"),
    Txt(TextoSaida, Saida, u"TextoSaida", u""),

    Txt(HistServidor, Historico, u"Servidor", u""),
    Int(HistPorta, Historico, u"Porta", 5432),
    Txt(HistBanco, Historico, u"Banco", u"vx520"),
    Txt(HistUsuario, Historico, u"Usuario", u""),
    Txt(HistServico, Historico, u"Servico", u""),
    Txt(HistModoTLS, Historico, u"ModoTLS", u"prefer"),
    Txt(HistDecimalCsv, Historico, u"DecimalCSV", u","),

    Bool(ModbusAtivo, Modbus, u"Ativo", false),
    Txt(ModbusEndereco, Modbus, u"Endereco", u""),
    Int(ModbusPorta, Modbus, u"Porta", 502),
    Int(ModbusUnidade, Modbus, u"Unidade", 1),
    Bool(ModbusAceitaComandos, Modbus, u"AceitaComandos", false),
    Txt(ModbusHostsPermitidos, Modbus, u"HostsPermitidos", u""),
}};

namespace {

// The table is indexed by TChave.
constexpr bool TabelaNaOrdemDasChaves()
{
    for (std::size_t i = 0; i < TabelaDeConfiguracoes.size(); ++i) {
        if (static_cast<std::size_t>(TabelaDeConfiguracoes[i].Chave) != i)
            return false;
    }
    return true;
}
// Reordering the enum or the table, or leaving a row out, stops the build here instead of making
// DadosDaChave return another key's data.
static_assert(TabelaNaOrdemDasChaves());

QString Secao(TChave chave)
{
    return QString::fromUtf16(DadosDaChave(chave).Secao);
}

QString Nome(TChave chave)
{
    return QString::fromUtf16(DadosDaChave(chave).Nome);
}

// Takes an explicit default for the cases where the table's default does not apply, such as the
// centring of Top and Left.
qint32 LeNumero(const TArquivoIni& ini, TChave chave, qint32 padrao)
{
    return ini.ReadInteger(Secao(chave), Nome(chave), padrao);
}

qint32 LeNumero(const TArquivoIni& ini, TChave chave)
{
    return LeNumero(ini, chave, DadosDaChave(chave).PadraoNumero);
}

bool LeBool(const TArquivoIni& ini, TChave chave)
{
    // The table's 0/1 default becomes a bool again.
    return ini.ReadBool(Secao(chave), Nome(chave), DadosDaChave(chave).PadraoNumero != 0);
}

QString LeTexto(const TArquivoIni& ini, TChave chave, const QString& padrao)
{
    return ini.ReadString(Secao(chave), Nome(chave), padrao);
}

QString LeTexto(const TArquivoIni& ini, TChave chave)
{
    // For DirRel and DirDados the table's text default is empty, which is why LeConfigRelatorio
    // calls the other overload with its own default.
    return LeTexto(ini, chave, QString::fromUtf16(DadosDaChave(chave).PadraoTexto));
}

QString Numero(qint32 valor)
{
    return QString::number(valor);
}

QString Booleano(bool valor)
{
    return valor ? QStringLiteral("1") : QStringLiteral("0");
}

// The stored text of each key. The switch has no default so that a key added to TChave without
// a place here is a compiler warning.
QString TextoParaGravar(const TConfiguracoes& c, TChave chave)
{
    const TConfigPrincipal& p = c.Principal;
    const TConfigOpcoes& o = c.Opcoes;
    const TConfigRelatorio& r = c.Relatorio;
    const TConfigCalibracao& k = c.Calibracao;
    switch (chave) {
    // Most window controls are written from the calibration struct; ComPort is the exception and
    // is written from the options struct, although both structs read it.
    case ISO: return k.ISO;
    case VersaoHardware: return p.VersaoHardware;
    case Medias: return Numero(p.Medias);
    case ComPort: return Numero(o.ComPort);
    case TempoRearme: return Numero(o.TempoRearme);
    case Top: return Numero(p.Top);
    case Left: return Numero(p.Left);
    case Width: return Numero(p.Width);
    case Height: return Numero(p.Height);
    case WS: return Numero(p.WS);
    case Circulos: return Numero(k.Circulos);
    case EspLinha: return Numero(k.EspLinha);
    case CorLinha: return Numero(k.CorLinha);
    case CorFundo: return Numero(k.CorFundo);
    case CorAbaixo: return Numero(k.CorAbaixo);
    case CorAcima: return Numero(k.CorAcima);
    case EspessTarget: return Numero(k.EspessTarget);
    case PanelResidualStyle: return Numero(k.PanelResidualStyle);
    case PanelResultadoStyle: return Numero(k.PanelResultadoStyle);
    case PanelDivisorStyle: return Numero(k.PanelDivisorStyle);
    case PanelResidualCorInicial: return Numero(k.PanelResidualCorInicial);
    case PanelResidualCorFinal: return Numero(k.PanelResidualCorFinal);
    case PanelResultadoCorInicial: return Numero(k.PanelResultadoCorInicial);
    case PanelResultadoCorFinal: return Numero(k.PanelResultadoCorFinal);
    case PanelDivisorCorInicial: return Numero(k.PanelDivisorCorInicial);
    case PanelDivisorCorFinal: return Numero(k.PanelDivisorCorFinal);
    case DirRel: return r.DirRel;
    case DirDados: return r.DirDados;
    case CheckBoxAlteracoes: return Booleano(k.CheckBoxAlteracoes);
    case ResidualInicial: return Booleano(o.ResidualInicial);
    case CheckBoxGhost: return Booleano(k.CheckBoxGhost);
    case Resultado: return Numero(o.Resultado);
    case CheckBoxPesoProva: return Booleano(k.CheckBoxPesoProva);
    case CheckBoxValorInicial: return Booleano(k.CheckBoxValorInicial);
    case FixarPorta: return Booleano(k.FixarPorta);
    case Estacao: return o.Estacao;
    case Massa1: return k.Massa1;
    case Massa2: return k.Massa2;
    case Angulo1: return k.Angulo1;
    case Angulo2: return k.Angulo2;
    case SaidaAtivo: return Booleano(k.SaidaAtivo);
    case SaidaComPort: return Numero(k.SaidaComPort);
    case BaudRate: return k.BaudRate;
    case BaudRateMain: return k.BaudRateMain;
    case TextoSaida: return k.TextoSaida;
    case HistServidor: return o.HistServidor;
    case HistPorta: return Numero(o.HistPorta);
    case HistBanco: return o.HistBanco;
    case HistUsuario: return o.HistUsuario;
    case HistServico: return o.HistServico;
    case HistModoTLS: return o.HistModoTLS;
    case HistDecimalCsv: return o.HistDecimalCsv;
    case ModbusAtivo: return Booleano(o.ModbusAtivo);
    case ModbusEndereco: return o.ModbusEndereco;
    case ModbusPorta: return Numero(o.ModbusPorta);
    case ModbusUnidade: return Numero(o.ModbusUnidade);
    case ModbusAceitaComandos: return Booleano(o.ModbusAceitaComandos);
    case ModbusHostsPermitidos: return o.ModbusHostsPermitidos;
    }
    // Reached only for a value outside the enumerators; the key is then written with an empty
    // value.
    return QString();
}

} // namespace

const TChaveConfiguracao& DadosDaChave(TChave chave)
{
    // A plain index, which is valid because the static_assert ties each row's position to its key.
    return TabelaDeConfiguracoes[static_cast<std::size_t>(chave)];
}

TConfigPrincipal LeConfigPrincipal(const TArquivoIni& ini, const TMedidasDeCentragem& m)
{
    TConfigPrincipal p;
    p.VersaoHardware = LeTexto(ini, VersaoHardware);
    p.Medias = LeNumero(ini, Medias);
    // Centred with the window's size from before the stored size is applied; C++ division
    // truncates toward zero as the station's always did.
    p.Top = LeNumero(ini, Top, (m.AlturaTela - m.AlturaJanela) / 2);
    p.Left = LeNumero(ini, Left, (m.LarguraTela - m.LarguraJanela) / 2);
    // The table defaults 800 and 600 apply only here; the centring above used the window's size as
    // measured, not these values.
    p.Width = LeNumero(ini, Width);
    p.Height = LeNumero(ini, Height);
    p.WS = LeNumero(ini, WS);
    return p;
}

TConfigOpcoes LeConfigOpcoes(const TArquivoIni& ini)
{
    TConfigOpcoes o;
    o.ComPort = LeNumero(ini, ComPort);
    o.TempoRearme = LeNumero(ini, TempoRearme);
    o.ResidualInicial = LeBool(ini, ResidualInicial);
    // Not read from the file: it is always the table default, 0.
    o.Resultado = DadosDaChave(Resultado).PadraoNumero;
    o.Estacao = LeTexto(ini, Estacao);
    o.HistServidor = LeTexto(ini, HistServidor);
    o.HistPorta = LeNumero(ini, HistPorta);
    o.HistBanco = LeTexto(ini, HistBanco);
    o.HistUsuario = LeTexto(ini, HistUsuario);
    o.HistServico = LeTexto(ini, HistServico);
    o.HistModoTLS = LeTexto(ini, HistModoTLS);
    // Only exactly "." keeps a point; any other stored text, an empty one included, becomes ",".
    // Blanks around the value were already trimmed by the reader.
    o.HistDecimalCsv = LeTexto(ini, HistDecimalCsv) == u"." ? QStringLiteral(".") : QStringLiteral(",");
    o.ModbusAtivo = LeBool(ini, ModbusAtivo);
    // trimmed() also drops whitespace that the profile reader keeps, such as a no-break space.
    o.ModbusEndereco = LeTexto(ini, ModbusEndereco).trimmed();
    o.ModbusPorta = LeNumero(ini, ModbusPorta);
    // An out-of-range port, such as 0 or 70000, falls back to the table default, 502.
    if (o.ModbusPorta < 1 || o.ModbusPorta > 65535)
        o.ModbusPorta = DadosDaChave(ModbusPorta).PadraoNumero;
    o.ModbusUnidade = LeNumero(ini, ModbusUnidade);
    // A unit outside 0 to 255, such as 256, falls back to 1.
    if (o.ModbusUnidade < 0 || o.ModbusUnidade > 255)
        o.ModbusUnidade = DadosDaChave(ModbusUnidade).PadraoNumero;
    o.ModbusAceitaComandos = LeBool(ini, ModbusAceitaComandos);
    o.ModbusHostsPermitidos = LeTexto(ini, ModbusHostsPermitidos).trimmed();
    return o;
}

TConfigRelatorio LeConfigRelatorio(const TArquivoIni& ini)
{
    // Looked up before reading, as the report window always has: without a documents folder the
    // window learns it even when both folders are stored.
    const QString padrao = PastaDeArquivosPadrao();
    TConfigRelatorio r;
    // Both folders share the one default computed above.
    r.DirRel = LeTexto(ini, DirRel, padrao);
    r.DirDados = LeTexto(ini, DirDados, padrao);
    return r;
}

TConfigCalibracao LeConfigCalibracao(const TArquivoIni& ini)
{
    TConfigCalibracao k;
    k.ISO = LeTexto(ini, ISO);
    // Read here as well as by the options reader; only the options struct's value is written back.
    k.ComPort = LeNumero(ini, ComPort);
    k.Circulos = LeNumero(ini, Circulos);
    k.EspLinha = LeNumero(ini, EspLinha);
    k.CorLinha = LeNumero(ini, CorLinha);
    k.CorFundo = LeNumero(ini, CorFundo);
    k.CorAbaixo = LeNumero(ini, CorAbaixo);
    k.CorAcima = LeNumero(ini, CorAcima);
    k.EspessTarget = LeNumero(ini, EspessTarget);
    k.PanelResidualStyle = LeNumero(ini, PanelResidualStyle);
    k.PanelResultadoStyle = LeNumero(ini, PanelResultadoStyle);
    k.PanelDivisorStyle = LeNumero(ini, PanelDivisorStyle);
    k.PanelResidualCorInicial = LeNumero(ini, PanelResidualCorInicial);
    k.PanelResidualCorFinal = LeNumero(ini, PanelResidualCorFinal);
    k.PanelResultadoCorInicial = LeNumero(ini, PanelResultadoCorInicial);
    k.PanelResultadoCorFinal = LeNumero(ini, PanelResultadoCorFinal);
    k.PanelDivisorCorInicial = LeNumero(ini, PanelDivisorCorInicial);
    k.PanelDivisorCorFinal = LeNumero(ini, PanelDivisorCorFinal);
    k.CheckBoxAlteracoes = LeBool(ini, CheckBoxAlteracoes);
    k.CheckBoxGhost = LeBool(ini, CheckBoxGhost);
    k.CheckBoxPesoProva = LeBool(ini, CheckBoxPesoProva);
    k.CheckBoxValorInicial = LeBool(ini, CheckBoxValorInicial);
    k.FixarPorta = LeBool(ini, FixarPorta);
    k.Massa1 = LeTexto(ini, Massa1);
    k.Massa2 = LeTexto(ini, Massa2);
    k.Angulo1 = LeTexto(ini, Angulo1);
    k.Angulo2 = LeTexto(ini, Angulo2);
    k.SaidaAtivo = LeBool(ini, SaidaAtivo);
    k.SaidaComPort = LeNumero(ini, SaidaComPort);
    k.BaudRate = LeTexto(ini, BaudRate);
    k.BaudRateMain = LeTexto(ini, BaudRateMain);
    k.TextoSaida = LeTexto(ini, TextoSaida);
    return k;
}

void GravaConfiguracoes(TArquivoIni& ini, const TConfiguracoes& configuracoes)
{
    // Every key is written even when it equals its default, so a saved file lists them all. A key
    // whose value is unchanged keeps its line's text, new keys go after their section's last key,
    // and new sections go at the end in table order.
    for (const TChaveConfiguracao& dados : TabelaDeConfiguracoes) {
        ini.WriteString(QString::fromUtf16(dados.Secao), QString::fromUtf16(dados.Nome),
                        TextoParaGravar(configuracoes, dados.Chave));
    }
}

QString PastaDeArquivosPadrao()
{
    // Appended as text, with the system's separator, to the folder as the system gives it.
    return PastaDocumentos() + QDir::separator() + QStringLiteral("Arquivos de Balanceamento");
}

QString ArquivoDeConfiguracao()
{
    // No separator is added here, so the file lands inside the folder only when
    // PastaDeConfiguracao() ends with one.
    return PastaDeConfiguracao() + QStringLiteral("VX520.ini");
}

bool CriaPastaDeConfiguracao()
{
    // QDir::mkpath also returns true when the folder already exists.
    return QDir().mkpath(PastaDeConfiguracao());
}

TArquivoIni AbreConfiguracoes()
{
    if (!CriaPastaDeConfiguracao())
        return TArquivoIni();
    return TArquivoIni(ArquivoDeConfiguracao());
}

bool SalvaConfiguracoes(const TConfiguracoes& configuracoes)
{
    if (!CriaPastaDeConfiguracao())
        return false;
    // Rereads the file from disk rather than reusing an earlier object, so sections and keys
    // outside the table are kept as they are now. If the file exists but cannot be read, Salva
    // returns false and writes nothing.
    TArquivoIni ini(ArquivoDeConfiguracao());
    GravaConfiguracoes(ini, configuracoes);
    return ini.Salva();
}
