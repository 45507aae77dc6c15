/*
 * Runs the main window's measurement loop without a window. Each interface record is decoded by
 * its type letter and speeds are checked. At a stable speed the readings are averaged and go
 * either to the calibration page's fields or to the solver, which sets the meters, the verdict and
 * the relay. Shared state lives in the TEstadoBalanceamento passed in, and screen text goes into
 * Tela for the window to show. A once-per-second timer ages the speed, clears the average after
 * silence and triggers the port search. The callbacks hand work back to the window, and each one
 * is called only when it is set.
 */
#include "Operacao.h"

#include "Dialogos.h"
#include "Localidade.h"
#include "SaidaAuxiliar.h"

#include <QLocale>
#include <cfloat>
#include <cmath>

namespace {

QChar Separador()
{
    // This is the local decimal separator that record numbers carry, replaced with a dot before
    // parsing in the C locale.
    return FormatoLocal().DecimalSeparator;
}

// A record's number in the locale's separator; nothing when it does not parse or fit a float.
std::optional<float> NumeroDoRegistro(const QString& conteudo)
{
    QString texto = conteudo;
    // With a comma separator, "12,5" becomes "12.5" and reads as 12.5. A text that also holds
    // dots, such as "1.234,5", becomes "1.234.5" and fails.
    texto.replace(Separador(), u'.');
    bool ok = false;
    const double valor = QLocale::c().toDouble(texto, &ok);
    // Non-finite values and magnitudes beyond FLT_MAX are refused, so the float cast below cannot
    // overflow.
    if (!ok || !std::isfinite(valor) || std::fabs(valor) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(valor);
}

void LeNumero(const QString& conteudo, float& destino)
{
    // An unparseable record leaves the destination untouched, so the previous value stays instead
    // of being zeroed.
    if (const auto valor = NumeroDoRegistro(conteudo))
        destino = *valor;
}

// A speed record whose number the station cannot have (negative, or beyond RotacaoMaxima) is a
// corrupt record: it is refused whole, before the speed reaches a gauge, a band or a reading.
bool RotacaoRecusada(const QString& conteudo)
{
    const auto valor = NumeroDoRegistro(conteudo);
    // An unparseable speed is not refused here. It passes on, and LeNumero then ignores it.
    return valor && !RotacaoValida(*valor);
}

} // namespace

TOperacao::TOperacao(TEstadoBalanceamento& estado, IMedidor& medidor1, IMedidor& medidor2)
    : FEstado(estado)
    , FMedidor1(medidor1)
    , FMedidor2(medidor2)
{
}

void TOperacao::Inicia()
{
    FEstado.GhostFilled = false;
    FEstado.PrimeiraMedida = true;
    FEstado.EstabOk = false;
    // ContaMedias one past Medias with MediaConcluida set makes ModoNormal treat the average as
    // finished and return without a verdict, until the counter is reset.
    FEstado.Contadores.MediaConcluida = true;
    FEstado.Contadores.ContaMedias = FEstado.Medias + 1;
}

void TOperacao::ProcessaLeitura(const TRegistro& registro, const TEntradasOperacao& entradas)
{
    // Records A to D only update the running amplitude and phase of planes 1 and 2. Averaging and
    // solving happen only when an E record arrives.
    switch (registro.Tipo.unicode()) {
    case u'A': LeNumero(registro.Conteudo, FEstado.VetorMedioP1.Vin.Amp); break;
    case u'B': LeNumero(registro.Conteudo, FEstado.VetorMedioP1.Vin.Fase); break;
    case u'C': LeNumero(registro.Conteudo, FEstado.VetorMedioP2.Vin.Amp); break;
    case u'D': LeNumero(registro.Conteudo, FEstado.VetorMedioP2.Vin.Fase); break;
    case u'F': Tela.RzStatusCalibra = QStringLiteral("Calibrar interface."); break;
    // G is a speed during stabilisation. It updates the speed, the label and the silence counters
    // but never starts averaging. The label shows the raw record text, not the parsed value.
    case u'G':
        if (RotacaoRecusada(registro.Conteudo))
            break;
        LeNumero(registro.Conteudo, FEstado.Rotacao);
        Tela.LabelRotacaoMain = registro.Conteudo + QStringLiteral(" RPM");
        // Any accepted speed zeroes both counters that the timer increments.
        FEstado.ContaSemRotacao = 0;
        FEstado.ContaRearme = 0;
        Tela.StatusPaneMess.clear();
        if (!FEstado.EstabOk)
            Tela.lblEstab = QStringLiteral(" Estabilizando...");
        break;
    // E is a stable speed: it marks stabilisation as done and then runs the averaging path.
    case u'E':
        if (RotacaoRecusada(registro.Conteudo))
            break;
        FEstado.EstabOk = true;
        Tela.RzStatusCalibra.clear();
        LeNumero(registro.Conteudo, FEstado.Rotacao);
        Tela.LabelRotacaoMain = registro.Conteudo + QStringLiteral(" RPM");
        FEstado.ContaSemRotacao = 0;
        FEstado.ContaRearme = 0;
        Tela.lblEstab = QStringLiteral(" Estabilização OK");
        ProcessaVelocidadeEstavel(entradas);
        break;
    default:
        break;
    }
}

void TOperacao::ProcessaVelocidadeEstavel(const TEntradasOperacao& entradas)
{
    // In calibration, except on the RI and SM pages and only with a valid nonzero reference, both
    // amplitudes are brought to the reference speed.
    if (entradas.Calibrando && entradas.Pagina != TPaginaCalibracao::TabRI
        && entradas.Pagina != TPaginaCalibracao::TabBal2SM && FEstado.RotacaoReferencia != 0
        && RotacaoValida(FEstado.RotacaoReferencia)) {
        // A stable speed of 0 cannot be brought to the reference speed: the reading is left out.
        if (FEstado.Rotacao == 0)
            return;
        // The factor is the squared ratio of reference to current speed. For example, a reference
        // of 1200 and a speed of 600 give a ratio of 2 and a factor of 4, so both amplitudes are
        // quadrupled.
        const float fator = (FEstado.RotacaoReferencia / FEstado.Rotacao) * (FEstado.RotacaoReferencia / FEstado.Rotacao);
        FEstado.VetorMedioP1.Vin.Amp *= fator;
        FEstado.VetorMedioP2.Vin.Amp *= fator;
    }
    Tela.StatusPaneMess.clear();
    if (entradas.Calibrando)
        ModoCalibracao(entradas);
    else
        ModoNormal(entradas);
}

void TOperacao::ModoNormal(const TEntradasOperacao& entradas)
{
    // Outside the speed band nothing is averaged or solved. VerificaRotacao has already set the
    // gauges and the message.
    if (!VerificaRotacao(entradas))
        return;

    TContadoresMedia& c = FEstado.Contadores;
    // Ghosts are copied once per average, when a new one starts (ContaMedias 0). This never
    // happens on the first average, and it does not happen again until GhostFilled is cleared, so
    // the previous result is kept as the ghost.
    if (c.ContaMedias == 0 && !FEstado.PrimeiraMedida && !FEstado.GhostFilled) {
        for (IMedidor* m : {&FMedidor1, &FMedidor2}) {
            if (m->Visivel())
                CopiaFantasma(*m);
        }
        FEstado.GhostFilled = true;
    }

    // A full average sends the relay verdict, and the output message when that is active, only
    // once. For example, with Medias 4 the fourth reading is the last one solved, and the fifth E
    // record sends the verdict if MediaConcluida is still false.
    if (c.ContaMedias >= FEstado.Medias) {
        if (c.MediaConcluida)
            return;
        EnviaRele(entradas);
        if (entradas.SaidaAtiva)
            EnviaMensagemSaida(entradas);
        c.MediaConcluida = true;
        FEstado.PrimeiraMedida = false;
        return;
    }

    if (c.ContaMedias == 0) {
        // When a new average starts, the relay is set to not approved and the interface is told so
        // before any reading counts.
        FEstado.Rele = false;
        if (ComPort && ComPort->Active())
            ComPort->WriteString(ComandoRele(false));
    }
    // The counter is bumped first, so the count passed to AcumulaMedia includes this reading.
    ++c.ContaMedias;
    auto [r1, r2] = AcumulaLeituras();
    // The calibration adjustments are stored in the state and subtracted from the averaged vectors
    // before solving.
    if (entradas.Ajuste1) {
        FEstado.VetorAjuste1 = *entradas.Ajuste1;
        r1 = SubtraiVetor(r1, FEstado.VetorAjuste1);
    }
    if (entradas.Ajuste2) {
        FEstado.VetorAjuste2 = *entradas.Ajuste2;
        r2 = SubtraiVetor(r2, FEstado.VetorAjuste2);
    }
    Resolve(r1, r2, entradas);
    ++FEstado.LeiturasProcessadas;
    MostraProgresso();
}

void TOperacao::Resolve(TVetor r1, TVetor r2, const TEntradasOperacao& entradas)
{
    // In two-plane mode both vectors are solved with the stored coefficients and both planes are
    // judged. The one-plane modes use only the vector of the bearing in use. The initial residual
    // is subtracted first when it is enabled.
    const TDadosCalibracao dados = DadosSolver(entradas);
    switch (entradas.Modo) {
    case TModoPlanos::DoisPlanos:
        if (entradas.UsarResidualInicial) {
            r1 = SubtraiVetor(r1, FEstado.VetorRI1);
            r2 = SubtraiVetor(r2, FEstado.VetorRi2);
        }
        AplicaSolucao(CorrecaoDoisPlanos(FEstado.Coeficientes, r1, r2, dados, FEstado.Valores, FEstado.ISO1940));
        CompareNorma(1, entradas);
        CompareNorma(2, entradas);
        MostraResultado(1, entradas);
        MostraResultado(2, entradas);
        break;
    case TModoPlanos::Mancal1:
    case TModoPlanos::Mancal2: {
        const int b = MancalUsado(entradas.Modo);
        // Bearing 1 takes plane 1's vector, and any other bearing takes plane 2's.
        TVetor r = b == 1 ? r1 : r2;
        if (entradas.UsarResidualInicial)
            r = SubtraiVetor(r, b == 1 ? FEstado.VetorRI1 : FEstado.VetorRi2);
        AplicaSolucao(CorrecaoUmPlano(FEstado.EfeitoUmPlano, r, dados, FEstado.Valores, FEstado.ISO1940));
        MostraResultado(b, entradas);
        CompareNorma(b, entradas);
        break;
    }
    }
}

void TOperacao::ModoCalibracao(const TEntradasOperacao& entradas)
{
    Tela.IndicadorCalibracao.Posicao = Arredonda(FEstado.Rotacao);
    VerificaRotacao(entradas);
    // Unless Ler Vetores is down, only the gauges are updated and the average does not advance.
    if (!entradas.LerVetores)
        return;

    const TPaginaCalibracao primeira =
        entradas.UsarResidualInicial ? TPaginaCalibracao::TabRI : TPaginaCalibracao::TabBal2SM;
    // The first page (RI when the initial residual is used, otherwise SM) takes the current speed
    // as the reference, so it skips the band check. On later pages an out-of-band speed stops the
    // reading.
    if (entradas.Pagina == primeira)
        DefineReferencia(entradas);
    else if (!VerificaRotacao(entradas))
        return;

    TContadoresMedia& c = FEstado.Contadores;
    ++c.ContaMedias;
    // Once the count reaches Medias, the window is told to release Ler Vetores, and this reading
    // still fills the page.
    if (c.ContaMedias >= FEstado.Medias && AoLiberarLer)
        AoLiberarLer();
    const auto [r1, r2] = AcumulaLeituras();
    PreenchePagina(r1, r2, entradas);
    MostraProgresso();
}

std::array<TVetor, 2> TOperacao::AcumulaLeituras()
{
    std::array<TVetor, 2> medias;
    TVetorMedio* planos[2] = {&FEstado.VetorMedioP1, &FEstado.VetorMedioP2};
    // Each plane is averaged on its own. If it throws EErroMedia, that plane's running vector is
    // cleared and a zero vector is returned, while the other plane is unaffected.
    for (int i = 0; i < 2; ++i) {
        try {
            medias[i] = AcumulaMedia(*planos[i], FEstado.Contadores.ContaMedias);
        } catch (const EErroMedia&) {
            *planos[i] = TVetorMedio{};
            medias[i] = TVetor{};
        }
    }
    return medias;
}

void TOperacao::PreenchePagina(TVetor r1, TVetor r2, const TEntradasOperacao& entradas)
{
    QString sufixo;
    switch (entradas.Pagina) {
    case TPaginaCalibracao::TabRI: sufixo = QStringLiteral("RI"); break;
    case TPaginaCalibracao::TabBal2SM: sufixo = QStringLiteral("SM"); break;
    case TPaginaCalibracao::TabBAl2PM1: sufixo = QStringLiteral("M1"); break;
    case TPaginaCalibracao::TabBAl2PM2: sufixo = QStringLiteral("M2"); break;
    // Other pages have no fields, so nothing is written and no residual is stored.
    case TPaginaCalibracao::Outra: return;
    }
    // Later pages subtract the stored initial residual. The RI page records raw vectors, which
    // become VetorRI1 and VetorRi2 below.
    if (entradas.Pagina != TPaginaCalibracao::TabRI && entradas.UsarResidualInicial) {
        r1 = SubtraiVetor(r1, FEstado.VetorRI1);
        r2 = SubtraiVetor(r2, FEstado.VetorRi2);
    }
    if (AoEscreverCampo) {
        // Phases are rounded to whole degrees, half away from zero: 179.5 shows as 180.
        const auto fase = [](float graus) { return QString::number(std::lround(graus)); };
        AoEscreverCampo(QStringLiteral("NumIOA1") + sufixo, TextoFormatado(r1.Amp));
        AoEscreverCampo(QStringLiteral("NumIOF1") + sufixo, fase(r1.Fase));
        AoEscreverCampo(QStringLiteral("NumIOA2") + sufixo, TextoFormatado(r2.Amp));
        AoEscreverCampo(QStringLiteral("NumIOF2") + sufixo, fase(r2.Fase));
    }
    if (entradas.Pagina == TPaginaCalibracao::TabRI) {
        FEstado.VetorRI1 = r1;
        FEstado.VetorRi2 = r2;
    }
}

void TOperacao::MostraProgresso()
{
    // For example, after the third of eight readings this shows "Media 3/8".
    Tela.lblMedia = QStringLiteral("Media %1/%2").arg(FEstado.Contadores.ContaMedias).arg(FEstado.Medias);
}

void TOperacao::CopiaFantasma(IMedidor& m)
{
    // The ghost takes the meter's current phase, amplitude and scale, before a new solution
    // replaces them.
    m.SetGhostPhase(m.Phase());
    m.SetGhostAmplitude(m.Amplitude());
    m.SetGhostScale(m.Scale());
}

QString TOperacao::ZeraMedias()
{
    // Clears both running vectors and the counters through the free function of the same name,
    // then shows its text and returns it.
    Tela.lblMedia = QString::fromStdString(
        ::ZeraMedias(FEstado.VetorMedioP1, FEstado.VetorMedioP2, FEstado.Contadores, FEstado.Medias));
    return Tela.lblMedia;
}

void TOperacao::cmbxMediaChange(int medias)
{
    // The new count only takes effect when ContaMedias is next compared with Medias. The running
    // average is not reset here.
    FEstado.Medias = static_cast<std::uint8_t>(medias);
}

void TOperacao::TimerTempoportaTimer(const TEntradasOperacao& entradas, bool portaEncontrada, bool buscaEmAndamento)
{
    // Both counters grow on each tick and every accepted speed record zeroes them, so they count
    // ticks since the last speed.
    ++FEstado.ContaSemRotacao;
    ++FEstado.ContaRearme;
    // LabelRotacao copies the main label as it was before this tick can reset it to 0 RPM.
    Tela.LabelRotacao = Tela.LabelRotacaoMain;
    // On the fourth silent tick the speed is forced to 0. Through VerificaRotacao this sends the
    // relay verdict and restarts the counter, and then the average is cleared. The count is 4 at
    // this point, so the message shows 7. It then restarts, so this repeats every four silent
    // ticks.
    if (FEstado.ContaSemRotacao > 3) {
        Tela.LabelRotacaoMain = QStringLiteral("0 RPM");
        FEstado.Rotacao = 0;
        FEstado.EstabOk = false;
        Tela.lblEstab = QStringLiteral(" Sem rotação...");
        VerificaRotacao(entradas);
        Tela.StatusPaneMess = QStringLiteral("Sem k0 (%1)").arg(11 - FEstado.ContaSemRotacao);
        FEstado.ContaSemRotacao = 0;
        FEstado.Contadores.MediaConcluida = false;
        ZeraMedias();
    }

    // A search under way (the operator's own included) is left to finish: restarting it at every
    // re-arm would never let it reach the later ports. The count starts again when it ends.
    if (buscaEmAndamento)
        FEstado.ContaRearme = 0;
    // With TempoRearme 30, the search is triggered on the thirtieth tick without speed, unless the
    // port is found, values are typed or the port is fixed.
    if (FEstado.ContaRearme >= entradas.TempoRearme) {
        FEstado.ContaRearme = 0;
        if (!portaEncontrada && !entradas.DigitarValores && !entradas.FixarPorta) {
            if (AoBuscarPorta)
                AoBuscarPorta();
            Tela.StatusPaneMess = QStringLiteral("Aguardando Rotação");
            Tela.StatusPaneCalibra = Tela.StatusPaneMess;
        }
    }
}

bool TOperacao::VerificaRotacao(const TEntradasOperacao& entradas)
{
    // Both gauges and both status panes get the free check's position, pointer and message. The
    // return value tells whether the speed is in band.
    const TVerificacaoRotacao r = ::VerificaRotacao(FEstado.Rotacao, FEstado.RotacaoReferencia);
    Tela.Indicador.Posicao = r.Posicao;
    Tela.IndicadorCalibracao.Posicao = r.Posicao;
    // A speed of 0 sends the relay verdict and restarts both the average and the ghost copy.
    if (FEstado.Rotacao == 0) {
        EnviaRele(entradas);
        FEstado.Contadores.ContaMedias = 0;
        FEstado.GhostFilled = false;
    }
    Tela.Indicador.Ponteiro = r.Ponteiro;
    Tela.IndicadorCalibracao.Ponteiro = r.Ponteiro;
    Tela.StatusPaneMess = r.Mensagem;
    Tela.StatusPaneCalibra = Tela.StatusPaneMess;
    return r.EmFaixa;
}

void TOperacao::DefineReferencia(const TEntradasOperacao& entradas)
{
    Tela.LabelRPMRef = Tela.LabelRotacaoMain;
    FEstado.RotacaoReferencia = FEstado.Rotacao;
    // The limits derived from the new reference are copied to both gauges before the check, so the
    // check places the pointer against the new range.
    const TLimitesRotacao limites = LimitesDaReferencia(FEstado.RotacaoReferencia);
    for (TIndicadorRotacao* indicador : {&Tela.IndicadorCalibracao, &Tela.Indicador}) {
        indicador->Minimo = limites.Minimo;
        indicador->Maximo = limites.Maximo;
    }
    Tela.Indicador.Posicao = Arredonda(FEstado.Rotacao);
    VerificaRotacao(entradas);
}

void TOperacao::EnviaRele(const TEntradasOperacao& entradas)
{
    // Kept over HID too, where nothing is sent: the plant connection reports the verdict given.
    FEstado.Rele = Aprovado(entradas.Modo, FEstado.Valores);
    if (ComPort && ComPort->Active())
        ComPort->WriteString(ComandoRele(FEstado.Rele));
}

void TOperacao::EnviaMensagemSaida(const TEntradasOperacao& entradas)
{
    // The automatic send needs an open output port. EnviaResultado, called alone for the manual
    // button, only needs a port to be set.
    if (!ComPortSaida || !ComPortSaida->Active())
        return;
    EnviaResultado(entradas);
}

void TOperacao::EnviaResultado(const TEntradasOperacao& entradas)
{
    if (!ComPortSaida)
        return;
    TDadosSaida dados;
    dados.Rotacao = FEstado.Rotacao;
    dados.Valores = FEstado.Valores;
    dados.MiliGramas = entradas.Miligramas;
    try {
        ComPortSaida->WriteString(MontaMensagemSaida(entradas.ModeloSaida, dados));
    } catch (const std::exception&) {
        // A template the options field cannot hold, or the port closed under us: the machine
        // controller gets no line, the balancing goes on.
    }
}
