/*
 * Holds the calibration window's logic over a shared TOperacao, whose meters hold the correction
 * radii and whose state holds the averages and the reference speed. The constructor hooks the
 * operation's field-write and read-release callbacks and the destructor clears them. Most handlers
 * copy the two radii out, call the free procedure of the same name on Valores, and write the radii
 * back. Each phase reading that arrives is recorded per run and plane with the spread of its
 * average, so Incertezas can later report spread only for values still unchanged. FimCalibraClick
 * checks the data and the quality, computes the solution, and applies it to the operation.
 */
#include "Calibracao.h"

#include "Dialogos.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// One set of file options serves both the open and the save dialog, with CalBal as the default
// extension.
TOpcoesArquivo OpcoesDoArquivo()
{
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivo Calibração VX520|*.CalBal");
    opcoes.ExtensaoPadrao = QStringLiteral("CalBal");
    opcoes.NomeInicial = QStringLiteral("*.CalBal");
    opcoes.ExigeExistente = true;
    opcoes.ConfirmaSobrescrever = true;
    return opcoes;
}

} // namespace

// Both callbacks capture this, so they are installed here and cleared in the destructor; the
// TOperacao must outlive this object.
TCalibracao::TCalibracao(TOperacao& operacao)
    : FOperacao(operacao)
{
    // A field name that Valores does not know is not stored, but it still reaches RegistraLeitura,
    // which ignores any name that is not a phase field.
    FOperacao.AoEscreverCampo = [this](const QString& campo, const QString& texto) {
        if (QString* destino = Valores.Campo(campo))
            *destino = texto;
        RegistraLeitura(campo, texto);
    };
    // Releasing the read button puts it up again and restores its caption and hint.
    FOperacao.AoLiberarLer = [this] {
        Valores.SpeedButtonLerDown = false;
        Valores.SpeedButtonLerCaption = QStringLiteral("Ler Vetores");
        Valores.SpeedButtonLerHint = Valores.SpeedButtonLerCaption;
    };
}

// Clearing both callbacks keeps the operation from calling into this object once it is gone.
TCalibracao::~TCalibracao()
{
    FOperacao.AoEscreverCampo = nullptr;
    FOperacao.AoLiberarLer = nullptr;
}

namespace {

// Index of a calibration run from the end of a field's name ("NumIOF2M1": 1); -1 for the
// initial residual and every other field.
int IndiceCorrida(QStringView sufixo)
{
    if (sufixo == u"SM")
        return 0;
    if (sufixo == u"M1")
        return 1;
    if (sufixo == u"M2")
        return 2;
    return -1;
}

} // namespace

// The intake writes a run's amplitude, then its phase ("NumIOA1SM", "NumIOF1SM"); by the phase
// the plane's average holds the readings behind both.
void TCalibracao::RegistraLeitura(const QString& campo, const QString& texto)
{
    // Only nine-character phase fields pass, such as "NumIOF2M1": position 6 holds the plane digit
    // and positions 7 and 8 the run.
    if (campo.size() != 9 || !campo.startsWith(u"NumIOF"))
        return;
    const int plano = campo.at(6).digitValue();
    const int corrida = IndiceCorrida(QStringView(campo).mid(7));
    if ((plano != 1 && plano != 2) || corrida < 0)
        return;
    // The plane's running average and the current average count are taken as the phase arrives, so
    // the spread belongs to the readings behind both texts.
    const TEstadoBalanceamento& estado = FOperacao.Estado();
    const TVetorMedio& media = plano == 1 ? estado.VetorMedioP1 : estado.VetorMedioP2;
    // FLeituras is indexed by run first, then by plane minus one; "NumIOF2M1" fills [1][1].
    TLeituraRegistrada& r = FLeituras[static_cast<std::size_t>(corrida)][static_cast<std::size_t>(plano - 1)];
    // The amplitude text of the same plane and run, e.g. "NumIOA2M1", is kept too, since
    // Incertezas requires both texts to be unchanged.
    const QString* amplitude = Valores.Campo(QStringLiteral("NumIOA%1").arg(plano) + campo.right(2));
    r.Amplitude = amplitude ? *amplitude : QString();
    r.Fase = texto;
    const std::int32_t n = estado.Contadores.ContaMedias;
    r.Incerteza = {DispersaoMedia(media, n), n};
}

// An uncertainty is given for a run and plane only while both fields still hold the recorded
// texts; an edited field, a phase never recorded, or a calibration opened from a file leaves the
// default of TIncertezasCalibracao.
TIncertezasCalibracao TCalibracao::Incertezas() const
{
    static const char* const sufixos[] = {"SM", "M1", "M2"};
    TIncertezasCalibracao incertezas;
    for (int corrida = 0; corrida < 3; ++corrida) {
        for (int plano = 1; plano <= 2; ++plano) {
            const TLeituraRegistrada& r = FLeituras[static_cast<std::size_t>(corrida)][static_cast<std::size_t>(plano - 1)];
            const QString fim = QString::number(plano) + QLatin1String(sufixos[corrida]);
            const QString* a = Valores.Campo(QStringLiteral("NumIOA") + fim);
            const QString* f = Valores.Campo(QStringLiteral("NumIOF") + fim);
            if (a && f && !r.Fase.isEmpty() && *a == r.Amplitude && *f == r.Fase)
                incertezas(corrida, plano) = r.Incerteza;
        }
    }
    return incertezas;
}

// The correction radii live in meters 1 and 2; Raios and DefineRaios copy them out and back around
// each procedure that may change them.
TRaiosCorrecao TCalibracao::Raios() const
{
    return {FOperacao.Medidor(1).FRaioC(), FOperacao.Medidor(2).FRaioC()};
}

void TCalibracao::DefineRaios(const TRaiosCorrecao& raios)
{
    FOperacao.Medidor(1).SetFRaioC(raios.RaioC1);
    FOperacao.Medidor(2).SetFRaioC(raios.RaioC2);
}

// The ISO and client tabs have no counterpart in the operation and map to Outra.
TPaginaCalibracao TCalibracao::PaginaDaOperacao() const
{
    switch (Valores.Pagina) {
    case TPaginaCalibra::TabRI: return TPaginaCalibracao::TabRI;
    case TPaginaCalibra::TabBal2SM: return TPaginaCalibracao::TabBal2SM;
    case TPaginaCalibra::TabBAl2PM1: return TPaginaCalibracao::TabBAl2PM1;
    case TPaginaCalibra::TabBAl2PM2: return TPaginaCalibracao::TabBAl2PM2;
    case TPaginaCalibra::TabISO:
    case TPaginaCalibra::TabSheetCliente: break;
    }
    return TPaginaCalibracao::Outra;
}

// Sets only the fields taken from this window; any other field keeps what e already held.
void TCalibracao::PreencheEntradas(TEntradasOperacao& e) const
{
    e.Modo = ModoPlanos(Valores);
    e.Calibrando = tlbtnCalibrarDown;
    e.Pagina = PaginaDaOperacao();
    e.LerVetores = Valores.SpeedButtonLerDown;
    e.UsarResidualInicial = Contexto.UsarResidualInicial;
    e.Miligramas = Valores.CheckBoxmg;
    e.Calibracao = DadosDaCalibracao(Valores);
    e.PesoPadrao = ValorCampo(Valores.NumIOPesoPadrao);
    e.TextoRaioM1 = Valores.NumIORaioM1;
    e.TextoRaioM2 = Valores.NumIORaioM2;
    e.TextoPesoRotor = Valores.NumIOPesoRotor;
    e.TextoClasseISO = Valores.ComboBoxISO;
    e.TextoRPMTrabalho = Valores.NumIORPMTrabalho;
    e.Unidade = Contexto.Unidade;
    e.DigitarValores = Contexto.DigitarValores;
}

// Each showing starts on the ISO tab with the read button disabled.
void TCalibracao::FormShow()
{
    Visivel = true;
    Contexto.JanelaVisivel = true;
    Valores.Pagina = TPaginaCalibra::TabISO;
    Valores.SpeedButtonLerEnabled = false;
}

// Changing page may alter the radii, which go back to the meters; the calibration speed bar then
// follows the trackbar position that the change left.
void TCalibracao::PageCalibraChange(TPaginaCalibra pagina)
{
    TRaiosCorrecao raios = Raios();
    ::PageCalibraChange(Valores, pagina, Contexto, FOperacao.Estado(), raios);
    DefineRaios(raios);
    FOperacao.Tela.IndicadorCalibracao.Posicao = Valores.AdvTrackBarPosition;
}

// The averages restart only when the read button's handler returns true.
void TCalibracao::SpeedButtonLerClick()
{
    if (::SpeedButtonLerClick(Valores))
        FOperacao.ZeraMedias();
}

void TCalibracao::SugerePeso()
{
    TRaiosCorrecao raios = Raios();
    ::SugerePeso(Valores, FOperacao.Estado(), raios);
    DefineRaios(raios);
}

void TCalibracao::CalculaIdeal()
{
    TRaiosCorrecao raios = Raios();
    ::CalculaIdeal(Valores, FOperacao.Estado().ISO1940, FOperacao.Estado().Valores, raios);
    DefineRaios(raios);
}

void TCalibracao::CheckBoxmgClick()
{
    ::CheckBoxmgClick(Valores, FOperacao.Estado().ISO1940);
}

void TCalibracao::tlbtnSimetriaClick()
{
    TRaiosCorrecao raios = Raios();
    ::tlbtnSimetriaClick(Valores, FOperacao.Estado(), raios);
    DefineRaios(raios);
}

bool TCalibracao::ConfereDadosPlanos(bool show)
{
    const std::optional<TFaltaDados> falta = ::ConfereDadosPlanos(Valores, Contexto.Unidade);
    if (!falta)
        return false;
    if (const auto mensagem = MostraFalta(Valores, *falta, show, Contexto))
        Dialogos().MessageBox(nullptr, mensagem->Titulo, mensagem->Texto,
                              mensagem->Aviso ? TIconeMensagem::Aviso : TIconeMensagem::Informacao,
                              TBotaoMensagem::Ok);
    return true;
}

// Ghosts and counters are reset before any check, so a refused finish still leaves them reset; on
// every early return the result stays not Concluida.
TResultadoFimCalibra TCalibracao::FimCalibraClick(const TEntradasOperacao& entradas, const TOpcoesFimCalibra& opcoes)
{
    TEntradasOperacao e = entradas;
    TEstadoBalanceamento& estado = FOperacao.Estado();
    TResultadoFimCalibra resultado;

    for (int p = 1; p <= 2; ++p) {
        FOperacao.Medidor(p).SetGhostAmplitude(0);
        FOperacao.Medidor(p).SetGhostPhase(0);
    }
    // An average complete and handled: no new average starts by itself after the calibration.
    estado.Contadores.MediaConcluida = true;
    estado.PrimeiraMedida = false;
    // E.g. with 4 averages in the box, the count becomes 5, one past it.
    estado.Contadores.ContaMedias = opcoes.MediasDaCaixa + 1;
    Valores.SpeedButtonLerDown = false;

    // ConfereDadosPlanos returns true when data are missing, after showing what is missing.
    if (ConfereDadosPlanos(true))
        return resultado;

    // A calibration that would leave much of the unbalance, or whose trial mass hardly moved the
    // vibration, is named before the rotor is drilled by it; the operator may still use it.
    const TQualidadeCalibracao qualidade = AvaliaQualidade(Valores, Incertezas());
    // Only a valid quality carrying a warning asks; any answer but Sim turns to the page that
    // PaginaParaRefazer picks and leaves the calibration unfinished.
    if (qualidade.Valida && qualidade.Aviso
        && Dialogos().MessageBox(nullptr, QStringLiteral("Qualidade da calibração"),
                                 TextoAvisoQualidade(qualidade, Valores.CheckBoxmg), TIconeMensagem::Pergunta,
                                 TBotaoMensagem::Sim | TBotaoMensagem::Nao)
               != TBotaoMensagem::Sim) {
        PageCalibraChange(PaginaParaRefazer(qualidade));
        return resultado;
    }

    TRaiosCorrecao raios = Raios();
    // CalculaFim works on a copy of the radii; a degenerate solution returns before that copy is
    // written back, so the meters keep their radii.
    const TCalculoFim fim = CalculaFim(Valores, estado, raios);
    if (fim.Degenerada) {
        Dialogos().MessageBox(FOperacao.Dono, QStringLiteral("Informação"),
                              QStringLiteral("Verifique se os valores dos vetores estão coerentes!"),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
        return resultado;
    }
    DefineRaios(raios);
    Qualidade = qualidade;
    estado.Qualidade = qualidade;
    // The date is the opened file's own while it is current; with no file, or after a save, the
    // time of finishing is used.
    estado.ArquivoCalibracao = ArquivoAtual;
    estado.DataCalibracao = DataArquivoAtual.isValid() ? DataArquivoAtual : QDateTime::currentDateTime();
    // e is refilled after the radii are set, so the comparisons below see this window's final
    // values.
    PreencheEntradas(e);
    FOperacao.AplicaSolucao(fim.Solucao);
    if (AoDefinirEscala)
        AoDefinirEscala(opcoes.EscalaAutomatica);

    // Only the planes in use are compared with the standard and shown.
    for (int p = 1; p <= 2; ++p) {
        if (!Valores.PlanoEmUso(p))
            continue;
        FOperacao.CompareNorma(p, e);
        FOperacao.MostraResultado(p, e);
    }

    Valores.SpeedButtonLerDown = false;
    // The main speed bar takes the calibration bar's maximum.
    FOperacao.Tela.Indicador.Maximo = FOperacao.Tela.IndicadorCalibracao.Maximo;
    Visivel = false;
    if (AoFechar)
        AoFechar();
    estado.Medias = static_cast<std::uint8_t>(opcoes.MediasDaCaixa);
    if (opcoes.MostrarRetirarPeso)
        Dialogos().MessageBox(FOperacao.Dono, QStringLiteral("Informação"), QStringLiteral("Retirar peso de prova!"),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
    if (opcoes.MostrarValorInicial)
        FOperacao.tlbtnValorInicialClick(e);
    tlbtnCalibrarDown = false;
    resultado.Concluida = true;
    return resultado;
}

// Returns false, keeping the window open and the calibrate button down, when data are missing and
// the operator does not confirm.
bool TCalibracao::FormClose()
{
    if (ConfereDadosPlanos(false)
        && Dialogos().MessageBox(nullptr, QStringLiteral("Confirmação"), QStringLiteral("Dados incompletos, sair assim mesmo?"),
                                 TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao)
               != TBotaoMensagem::Sim) {
        tlbtnCalibrarDown = true;
        return false;
    }
    tlbtnCalibrarDown = false;
    Visivel = false;
    return true;
}

// The radii go in as a copy and back to the meters after reading, since changed radius fields in
// the file make SugerePeso run.
void TCalibracao::AbreCalClick(const QString& arquivo)
{
    TRaiosCorrecao raios = Raios();
    UltimaLeitura = LeArquivoCalibracao(arquivo, Valores, Extras, FOperacao.Estado(), raios);
    FLeituras = {};   // a calibration file keeps no spread of its readings
    // The file keeps no date of its own: its last change is when the calibration was saved.
    ArquivoAtual = QFileInfo(arquivo).absoluteFilePath();
    DataArquivoAtual = QFileInfo(arquivo).lastModified();
    DefineRaios(raios);
    // A refused reference speed is reported, but the rest of the file still applies.
    if (!UltimaLeitura.ErroRotacaoReferencia.isEmpty())
        Dialogos().MessageBox(nullptr, QStringLiteral("Informação"), UltimaLeitura.ErroRotacaoReferencia,
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    Contexto.UsarResidualInicial = Extras.UsarResidualInicial;
    FOperacao.Tela.LabelRPMRef = UltimaLeitura.LabelRPMRef;
    // With a reference above 0, both speed bars take its limits and the calibration bar moves to
    // the current speed, rounded.
    if (UltimaLeitura.Limites) {
        for (TIndicadorRotacao* indicador : {&FOperacao.Tela.IndicadorCalibracao, &FOperacao.Tela.Indicador}) {
            indicador->Minimo = UltimaLeitura.Limites->Minimo;
            indicador->Maximo = UltimaLeitura.Limites->Maximo;
        }
        FOperacao.Tela.IndicadorCalibracao.Posicao = Arredonda(FOperacao.Estado().Rotacao);
    }
}

void TCalibracao::ButtonAbreCalClick()
{
    // A cancelled dialog opens nothing.
    if (const auto arquivo = Dialogos().AbrirArquivo(nullptr, OpcoesDoArquivo()))
        AbreCalClick(*arquivo);
}

void TCalibracao::ButtonSalvaCalClick()
{
    // Missing data block saving only in two-plane mode.
    if (Valores.DoisPlanos() && ConfereDadosPlanos(true))
        return;
    const auto arquivo = Dialogos().SalvarArquivo(nullptr, OpcoesDoArquivo());
    if (!arquivo)
        return;
    QString erro;
    if (!GravaArquivoCalibracao(*arquivo, Valores, Extras, FOperacao.Estado().RotacaoReferencia, erro)) {
        // The previous file, if any, is still whole; the operator learns which file and why.
        Dialogos().MessageBox(nullptr, QStringLiteral("Informação"),
                              QStringLiteral("Não foi possível gravar o arquivo de calibração \"%1\".\n%2")
                                  .arg(QDir::toNativeSeparators(*arquivo), erro),
                              TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return;
    }
    // Saved after "Finalizar", the calibration in effect now has a file; saved before, the
    // calibration that "Finalizar" makes from these values will.
    ArquivoAtual = QFileInfo(*arquivo).absoluteFilePath();
    if (!tlbtnCalibrarDown && FOperacao.Estado().DataCalibracao.isValid())
        FOperacao.Estado().ArquivoCalibracao = ArquivoAtual;
    // Clearing the file date makes a later "Finalizar" stamp the time of finishing, since the
    // values may since differ from the file's.
    DataArquivoAtual = QDateTime();
}
