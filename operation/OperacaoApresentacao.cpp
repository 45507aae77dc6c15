// The main window's logic around the vector meters: verdict and instruction panels, the meter
// buttons, the correction radius and the manual entry of vectors.
#include "Operacao.h"

#include "Apresentacao.h"
#include "Dialogos.h"
#include "Localidade.h"

#include <QLocale>
#include <cmath>

namespace {

// Returns the other plane of the pair: 1 gives 2, and any other value gives 1.
int Outro(int plano)
{
    return plano == 1 ? 2 : 1;
}

bool VetorValido(TVetor v)
{
    // Rejects negative amplitudes and phases beyond ±360. NaN fails every comparison, so it is
    // rejected too.
    return v.Amp >= 0 && v.Fase >= -360 && v.Fase <= 360;
}

} // namespace

TDadosCalibracao TOperacao::DadosSolver(const TEntradasOperacao& entradas) const
{
    // Starts from the calibration window's data, then sets the bearing from the mode and the
    // correction radii from the meters.
    TDadosCalibracao dados = entradas.Calibracao;
    dados.Mancal = MancalUsado(entradas.Modo);
    dados.RaioC1 = FMedidor1.FRaioC();
    dados.RaioC2 = FMedidor2.FRaioC();
    return dados;
}

void TOperacao::AplicaSolucao(const TResultadoSolucao& resultado)
{
    // Only the parts the solver marks are applied. A set amplitude flags that plane as still
    // needing ISO conversion, and CompareNorma reads that flag.
    for (int p = 1; p <= 2; ++p) {
        const TIndicacaoMedidor& indicacao = resultado.Medidor(p);
        if (indicacao.DefinePhase)
            Medidor(p).SetPhase(indicacao.Phase);
        if (indicacao.DefineAmplitude) {
            Medidor(p).SetAmplitude(indicacao.Amplitude);
            FEstado.ISOGPorConverter[p - 1] = true;
        }
    }
    // The parts already applied in the loop above stay on the meters when this warning is shown.
    if (resultado.Status == TStatusSolucao::VetoresIncoerentes) {
        Dialogos().MessageBox(Dono, QStringLiteral("Informação"),
                              QStringLiteral("Verifique se os valores dos vetores estão coerentes!"),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    }
}

void TOperacao::CompareNorma(int plano, const TEntradasOperacao& entradas)
{
    IMedidor& m = Medidor(plano);
    TEntradaVeredito e;
    e.Plano = plano;
    e.RaioC = m.FRaioC();
    e.RaioProva = entradas.Calibracao.RaioM(plano);
    e.Unidade = entradas.Unidade;
    e.Miligramas = entradas.Miligramas;
    e.CorAbaixo = entradas.CorAbaixo;
    e.CorAcima = entradas.CorAcima;
    e.Separador = FormatoLocal().DecimalSeparator;
    const TVereditoPlano v = ::CompareNorma(e, FEstado.Valores, FEstado.ISOGPorConverter[plano - 1]);
    // When the verdict was not executed, the meter keeps its previous verdict and AprovadoNaTela
    // is not touched.
    if (!v.Executado)
        return;
    FEstado.AprovadoNaTela[plano - 1] = v.Aprovado;
    m.SetTargetValue(v.TargetValue);
    m.SetPanelResidual(v.TextoResidual, v.CorFonteResidual);
    m.SetTargetLineColor(v.TargetLineColor);
    m.SetPanelInfo1(v.TextoInfo, v.CorInfo, v.EstiloInfo);
}

void TOperacao::LimpaVeredito(const TEntradasOperacao& entradas)
{
    // "Aprovado" on screen after the interface went away would vouch for a rotor nobody measures.
    for (int p = 1; p <= 2; ++p) {
        IMedidor& m = Medidor(p);
        FEstado.AprovadoNaTela[p - 1].reset();
        m.SetPanelResidual(QString(), CorVermelha);
        m.SetTargetLineColor(entradas.CorAbaixo);
        m.SetPanelInfo1(QStringLiteral("Plano %1").arg(p), CorFaceDeBotao, TEstiloPainel::Gradiente);
    }
}

void TOperacao::MostraResultado(int plano, const TEntradasOperacao& entradas)
{
    IMedidor& m = Medidor(plano);
    // The meter is first brought in line with its buttons (mark colour, angle inversion, arc unit
    // and unit text). The divider split is read only afterwards, so it reflects these settings.
    const bool remover = m.BotaoInverte();
    const TCor corMarca = remover ? CorVermelha : 0;
    m.SetInvertAngle(remover);
    m.SetMarkColor(corMarca);
    m.SetUnitTypeArc(m.BotaoArco());
    // The leading space separates the unit from the number it follows.
    m.SetFUnit(m.BotaoArco() ? QStringLiteral(" arco") : QStringLiteral(" graus"));

    const TDivisaoMedidor divisao = m.Divisao();
    TEntradaApresentacao e;
    e.Remover = remover;
    e.Arco = m.BotaoArco();
    e.DivisorLigado = m.BotaoDivisor();
    e.EmPesoPadrao = m.BotaoPesoPadrao();
    e.Miligramas = entradas.Miligramas;
    e.Amplitude = m.Amplitude();
    e.Phase = m.Phase();
    e.Arc = divisao.Arc;
    e.Mass1 = divisao.Mass1;
    e.Mass2 = divisao.Mass2;
    e.Angle1 = divisao.Angle1;
    e.Angle2 = divisao.Angle2;
    e.Arc1 = divisao.Arc1;
    e.Arc2 = divisao.Arc2;
    e.PesoPadrao = m.PesoPadrao();
    e.RaioC = m.FRaioC();
    e.Unit = m.FUnit();
    e.Separador = FormatoLocal().DecimalSeparator;
    const TTextosResultado textos = MontaTextosResultado(e);

    m.SetPanelDivisor(textos.Divisor, corMarca);
    // This warning is shown on every redraw whose texts report a missing washer weight, between
    // setting the divider panel and setting the result panel.
    if (textos.FaltaPesoPadrao) {
        Dialogos().MessageBox(Dono, QStringLiteral("Informação"),
                              QStringLiteral("Informe o peso da arruela na calibração!"),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    }
    m.SetPanelResultado(textos.Resultado, corMarca);
}

void TOperacao::ArcClick(int plano, const TEntradasOperacao& entradas)
{
    MostraResultado(plano, entradas);
    // With linked planes, the other meter's button is copied from this one and that meter is
    // redrawn, so both stay in the same state.
    if (entradas.Linkar2Planos) {
        const int q = Outro(plano);
        Medidor(q).SetBotaoArco(Medidor(plano).BotaoArco());
        MostraResultado(q, entradas);
    }
}

void TOperacao::InvertAngleClick(int plano, const TEntradasOperacao& entradas)
{
    const auto dica = [](bool baixo) {
        return baixo ? QStringLiteral("Remover massa") : QStringLiteral("Adicionar massa");
    };
    IMedidor& m = Medidor(plano);
    // The tip follows the button: down gives "Remover massa" and up gives "Adicionar massa".
    m.SetDicaInverte(dica(m.BotaoInverte()));
    MostraResultado(plano, entradas);
    if (entradas.Linkar2Planos) {
        IMedidor& q = Medidor(Outro(plano));
        q.SetBotaoInverte(m.BotaoInverte());
        q.SetDicaInverte(dica(q.BotaoInverte()));
        MostraResultado(Outro(plano), entradas);
    }
}

void TOperacao::MassDividerClick(int plano, const TEntradasOperacao& entradas)
{
    IMedidor& m = Medidor(plano);
    m.SetMassDivider(m.BotaoDivisor());
    MostraResultado(plano, entradas);
    if (entradas.Linkar2Planos) {
        IMedidor& q = Medidor(Outro(plano));
        q.SetBotaoDivisor(m.BotaoDivisor());
        q.SetMassDivider(m.BotaoDivisor());
        MostraResultado(Outro(plano), entradas);
    }
}

void TOperacao::PesoPadraoClick(int plano, const TEntradasOperacao& entradas)
{
    IMedidor& m = Medidor(plano);
    // Once a meter has a washer weight it keeps it. The window's value is taken only while the
    // meter's weight is 0.
    if (m.PesoPadrao() == 0)
        m.SetPesoPadrao(static_cast<float>(entradas.PesoPadrao));
    MostraResultado(plano, entradas);
    if (entradas.Linkar2Planos) {
        Medidor(Outro(plano)).SetBotaoPesoPadrao(m.BotaoPesoPadrao());
        MostraResultado(Outro(plano), entradas);
    }
}

void TOperacao::RightClick(int plano, const TEntradasOperacao& entradas)
{
    IMedidor& m = Medidor(plano);
    // The default answer is the meter's own radius when it is set, otherwise that plane's
    // trial-radius text.
    const QString padrao = m.FRaioC() != 0 ? TextoFormatado(m.FRaioC())
                                           : (plano == 1 ? entradas.TextoRaioM1 : entradas.TextoRaioM2);
    const auto resposta = Dialogos().InputBox(Dono, QStringLiteral("Raio de Correção"),
                                              QStringLiteral("Usar este raio (mm) para correção"), padrao);
    if (resposta) {
        // The answer is parsed like the records: the local separator becomes a dot and the text is
        // read in the C locale, so "150,5" reads as 150.5. A cancelled box skips straight to
        // releasing the button.
        QString texto = resposta->trimmed();
        texto.replace(FormatoLocal().DecimalSeparator, u'.');
        bool ok = false;
        const double raio = QLocale::c().toDouble(texto, &ok);
        if (!ok || !std::isfinite(raio)) {
            // The radius and the results stay as they were, and so does the button.
            Dialogos().MessageBox(Dono, QStringLiteral("Informação"),
                                  QStringLiteral("'%1' não é um valor válido").arg(*resposta),
                                  TIconeMensagem::Erro, TBotaoMensagem::Ok);
            return;
        }
        m.SetFRaioC(static_cast<float>(raio));
        if (entradas.Linkar2Planos)
            Medidor(Outro(plano)).SetFRaioC(static_cast<float>(raio));

        const TDadosCalibracao dados = DadosSolver(entradas);
        // No new vector is passed here: the solver recomputes from the stored values with the new
        // radius.
        if (entradas.Modo == TModoPlanos::DoisPlanos) {
            AplicaSolucao(ResolveDoisPlanos(FEstado.Coeficientes, dados, FEstado.Valores, FEstado.ISO1940));
            CompareNorma(plano, entradas);
            MostraResultado(plano, entradas);
            if (entradas.Linkar2Planos) {
                CompareNorma(Outro(plano), entradas);
                MostraResultado(Outro(plano), entradas);
            }
        } else {
            AplicaSolucao(CalculaUmPlano(FEstado.EfeitoUmPlano, dados, FEstado.Valores, FEstado.ISO1940));
            CompareNorma(plano, entradas);
            MostraResultado(plano, entradas);
        }
    }
    // Runs whether the box was accepted or cancelled, but not after an invalid entry, which has
    // already returned.
    if (m.BotaoRaio())
        m.SetBotaoRaio(false);
}

void TOperacao::RefinaManual(float a1, float f1, float a2, float f2, const TEntradasOperacao& entradas)
{
    // GhostFilled stays false during the manual solve and is set at the end, so ModoNormal does
    // not copy ghosts over this result. An invalid vector returns early and leaves the flag false.
    FEstado.GhostFilled = false;
    TVetor v1{a1, f1};
    TVetor v2{a2, f2};
    // The adjustments are subtracted, but unlike ModoNormal they are not stored in the state.
    if (entradas.Ajuste1)
        v1 = SubtraiVetor(v1, *entradas.Ajuste1);
    if (entradas.Ajuste2)
        v2 = SubtraiVetor(v2, *entradas.Ajuste2);

    const TDadosCalibracao dados = DadosSolver(entradas);
    if (entradas.Modo == TModoPlanos::DoisPlanos) {
        // Validity is checked before any ghost is copied, so a rejected entry leaves the meters as
        // they were.
        if (!VetorValido(v1) || !VetorValido(v2))
            return;
        CopiaFantasma(FMedidor1);
        CopiaFantasma(FMedidor2);
        AplicaSolucao(CorrecaoDoisPlanos(FEstado.Coeficientes, v1, v2, dados, FEstado.Valores, FEstado.ISO1940));
        MostraResultado(1, entradas);
        MostraResultado(2, entradas);
        CompareNorma(1, entradas);
        CompareNorma(2, entradas);
    } else {
        const int b = MancalUsado(entradas.Modo);
        const TVetor v = b == 1 ? v1 : v2;
        if (!VetorValido(v))
            return;
        CopiaFantasma(Medidor(b));
        AplicaSolucao(CorrecaoUmPlano(FEstado.EfeitoUmPlano, v, dados, FEstado.Valores, FEstado.ISO1940));
        MostraResultado(b, entradas);
        CompareNorma(b, entradas);
    }
    // The manual result also sets the relay verdict and sends it to the interface when that is
    // open.
    EnviaRele(entradas);
    FEstado.GhostFilled = true;
}

bool TOperacao::VectorKeyPress(int tecla, float a1, float f1, float a2, float f2, const TEntradasOperacao& entradas)
{
    // 13 is the carriage-return code that Enter gives. Any other key is left to the field.
    if (tecla != 13)
        return false;
    RefinaManual(a1, f1, a2, f2, entradas);
    return true;
}
