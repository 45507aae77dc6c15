/*
 * Procedures of the calibration window that act on its field texts (TValoresCalibracao): page
 * changes, the read button, permissible values and the trial-mass suggestion built on them, the
 * milligram switch, the symmetric copy, the data check, and the computation behind "Finalizar".
 * Balancing state (TEstadoBalanceamento) and correction radii come in by reference. SugerePeso and
 * PageCalibraChange update them in place. CalculaFim works on copies and writes them back only
 * when the solver found a calibration. ConfereDadosPlanos reports the first missing item, and
 * MostraFalta turns that item into a page change, a focus target and a message.
 */
#include "ProcedimentoCalibracao.h"

#include "Localidade.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One item of the data check: its control name, whether it is an angle (which adds the range hint
// to the prompt), the page it lives on, and the prompt's text after "Informe ".
struct TItemDados
{
    QString Campo;
    bool Fase;
    TPaginaCalibra Pagina;
    QString Mss;
};

// MostraFalta uses this to tell the sixteen reading fields apart. "NumIODiv1" also has nine
// characters but fails at index 5.
bool CampoDeLeitura(const QString& campo)
{
    // NumIOA1SM, NumIOF2M1, NumIOA1RI ...: amplitude or phase of a run.
    return campo.size() == 9 && (campo[5] == u'A' || campo[5] == u'F') && (campo[6] == u'1' || campo[6] == u'2');
}

// Plane p's own items (sections B and C of the check).
std::vector<TItemDados> ItensDoPlano(const TValoresCalibracao& v, int p)
{
    // n is the plane digit. run names that plane's own trial run, "M1" or "M2".
    const QString n = QString::number(p);
    // The trial run's readings and the trial-mass data are prompted on the page of that plane's
    // trial mass.
    const TPaginaCalibra massa = p == 1 ? TPaginaCalibra::TabBAl2PM1 : TPaginaCalibra::TabBAl2PM2;
    const QString run = QStringLiteral("M") + n;
    std::vector<TItemDados> itens;
    // The permissible value typed per plane: without it "g.mm" has no limit either.
    if (v.RadioButtonGramas)
        itens.push_back({QStringLiteral("NumIOGramas") + n, false, TPaginaCalibra::TabISO,
                         QStringLiteral("a Qualidade de\rBalanceamento em Gramas")});
    else if (v.RadioButtonGmm)
        itens.push_back({QStringLiteral("NumIOGramas") + n, false, TPaginaCalibra::TabISO,
                         QStringLiteral("a Qualidade de\rBalanceamento em g.mm")});
    // The check stops at the first missing item, so this order is the order in which the operator
    // is prompted.
    itens.insert(itens.end(), {
        {QStringLiteral("NumIOA%1SM").arg(n), false, TPaginaCalibra::TabBal2SM, QStringLiteral("a Amplitude\rsem peso de prova")},
        {QStringLiteral("NumIOF%1SM").arg(n), true, TPaginaCalibra::TabBal2SM, QStringLiteral("a Fase\rsem peso de prova")},
        {QStringLiteral("NumIOA%1").arg(n) + run, false, massa, QStringLiteral("a Amplitude\rcom peso de prova")},
        {QStringLiteral("NumIOF%1").arg(n) + run, true, massa, QStringLiteral("a Fase\rcom peso de prova")},
        {QStringLiteral("NumIOPesoM") + n, false, massa, QStringLiteral("o Peso de Prova")},
        {QStringLiteral("NumIOAnguloM") + n, true, massa, QStringLiteral("o ângulo do Peso de Prova")},
        {QStringLiteral("NumIODiv") + n, false, massa, QStringLiteral("quantas divisões tem o Plano")},
        {QStringLiteral("NumIORaioM") + n, false, massa, QStringLiteral("o Raio do Peso de Prova")},
    });
    return itens;
}

// The other plane's readings during each trial run, needed only with two planes. For example,
// NumIOA1M2 is plane 1's amplitude with the trial mass in plane 2, so it is prompted on plane 2's
// page.
std::vector<TItemDados> ItensCruzados()
{
    return {
        {QStringLiteral("NumIOA1M2"), false, TPaginaCalibra::TabBAl2PM2, QStringLiteral("a Amplitude do\rPlano 1")},
        {QStringLiteral("NumIOF1M2"), true, TPaginaCalibra::TabBAl2PM2, QStringLiteral("a Fase do\rPlano 1")},
        {QStringLiteral("NumIOA2M1"), false, TPaginaCalibra::TabBAl2PM1, QStringLiteral("a Amplitude do\rPlano 2")},
        {QStringLiteral("NumIOF2M1"), true, TPaginaCalibra::TabBAl2PM1, QStringLiteral("a Fase do\rPlano 2")},
    };
}

// A field's number for the ISO arithmetic: out of its range it counts as 0, as an empty field
// does, which the arithmetic takes as "not given".
double ValorUsavel(const QString& texto, const QString& nome)
{
    // A radius of "abc" therefore reads as 0. CalculaIdeal then skips its division by the radius,
    // and SugerePeso leaves the suggested range out.
    return NumeroNaFaixa(texto, FaixaDoCampo(nome)).value_or(0);
}

// Any plane number other than 1 reads plane 2.
double Raio(const TValoresCalibracao& v, int p)
{
    return p == 1 ? ValorUsavel(v.NumIORaioM1, QStringLiteral("NumIORaioM1"))
                  : ValorUsavel(v.NumIORaioM2, QStringLiteral("NumIORaioM2"));
}

// Used both when no quality mode is chosen and when the grade is unusable.
const QString PromptGrau = QStringLiteral("Informe a Qualidade de\rBalanceamento");

} // namespace

QString TextoValor(double valor)
{
    return TextoFormatado(valor);
}

TQualidadeCalibracao AvaliaQualidade(const TValoresCalibracao& v, const TIncertezasCalibracao& incertezas)
{
    return AvaliaCalibracao(DadosDaCalibracao(v), v.DoisPlanos(), incertezas);
}

QString TextoPorcento(double valor)
{
    // Floors at tenths after the clamp. For example, 29.97 gives 29.9, and -5.04 gives -5.1,
    // because floor goes downward rather than toward zero.
    const double cortado = std::floor(std::clamp(valor, -1000.0, 1.0e6) * 10) / 10;
    return QString::number(cortado, 'f', 1).replace(u'.', FormatoLocal().DecimalSeparator) + QStringLiteral(" %");
}

QString TextoAvisoQualidade(const TQualidadeCalibracao& q, bool miligramas)
{
    const QString unidade = miligramas ? QStringLiteral(" mili gramas") : QStringLiteral(" gramas");
    // Planes are numbered 1 and 2, while the quality's arrays start at 0.
    const auto efeito = [&](int p) { return TextoPorcento(q.EfeitoProva[static_cast<std::size_t>(p - 1)]); };
    const auto peso = [&](int p) { return TextoValor(q.PesoSugerido[static_cast<std::size_t>(p - 1)]) + unidade; };

    QString motivo;
    QString sugestao;
    switch (q.Motivo) {
    case TMotivoAviso::EfeitoPequeno:
        // With PlanoFraco 0 both planes' effects and suggested masses are named. The
        // multi-argument arg fills all the placeholders at once, so the " %" inside the inserted
        // percentages is never taken as a placeholder.
        if (q.PlanoFraco == 0) {
            motivo = QStringLiteral("Os pesos de prova dos planos 1 e 2 mudaram a vibração em apenas %1 e %2 "
                                    "(o mínimo recomendado é 30 %).").arg(efeito(1), efeito(2));
            sugestao = QStringLiteral("Sugestão: refazer as corridas com pesos de prova de %1 no plano 1 "
                                      "e %2 no plano 2.").arg(peso(1), peso(2));
        } else {
            // Chained arg: the plane number fills %1 first, then the effect fills %2.
            motivo = QStringLiteral("O peso de prova do plano %1 mudou a vibração em apenas %2 "
                                    "(o mínimo recomendado é 30 %).").arg(q.PlanoFraco).arg(efeito(q.PlanoFraco));
            sugestao = QStringLiteral("Sugestão: refazer a corrida com um peso de prova de %1 no plano %2.")
                           .arg(peso(q.PlanoFraco)).arg(q.PlanoFraco);
        }
        break;
    case TMotivoAviso::PlanosParecidos:
        motivo = QStringLiteral("Os pesos de prova dos planos 1 e 2 mudaram a vibração dos dois planos quase "
                                "da mesma maneira: a calibração mal distingue um plano do outro.");
        sugestao = QStringLiteral("Sugestão: refazer as corridas com pesos de prova maiores e mais leituras "
                                  "por média, ou balancear em um plano só.");
        break;
    // A plane of 0 is reported as plane 1.
    case TMotivoAviso::EfeitoIncerto:
    case TMotivoAviso::Nenhum:
        motivo = QStringLiteral("No plano %1, o efeito do peso de prova pouco se destaca da variação e do "
                                "arredondamento das leituras.").arg(q.PlanoFraco == 0 ? 1 : q.PlanoFraco);
        sugestao = QStringLiteral("Sugestão: refazer a corrida com um peso de prova maior no plano %1 "
                                  "ou com mais leituras por média.").arg(q.PlanoFraco == 0 ? 1 : q.PlanoFraco);
        break;
    }
    // The expected reduction line is added whatever the reason.
    const QString reducao = QStringLiteral("Redução esperada do desbalanceamento na primeira correção: %1 "
                                           "(em 5 % dos casos, menos de %2; chance de ficar abaixo de 90 %: %3).")
                                .arg(TextoPorcento(q.UrrEsperado), TextoPorcento(q.UrrP5), TextoPorcento(q.ChanceUrrBaixa));
    return motivo + u'\n' + reducao + u'\n' + sugestao
           + QStringLiteral("\n\nUsar esta calibração assim mesmo?\n"
                            "(Não: voltar e refazer a corrida com peso de prova.)");
}

// With two planes, the run to redo is the weak plane's, and 0 counts as plane 1. With one plane it
// is the bearing's. Only 2 leads to plane 2's page.
TPaginaCalibra PaginaParaRefazer(const TQualidadeCalibracao& q)
{
    const int plano = q.DoisPlanos ? (q.PlanoFraco == 0 ? 1 : q.PlanoFraco) : q.Mancal;
    return plano == 2 ? TPaginaCalibra::TabBAl2PM2 : TPaginaCalibra::TabBAl2PM1;
}

TModoPlanos ModoPlanos(const TValoresCalibracao& v)
{
    if (v.RadioButtonDoisPlanos)
        return TModoPlanos::DoisPlanos;
    return v.Mancal() == 1 ? TModoPlanos::Mancal1 : TModoPlanos::Mancal2;
}

bool SpeedButtonLerClick(TValoresCalibracao& v)
{
    // The hint always repeats the caption.
    v.SpeedButtonLerCaption = v.SpeedButtonLerDown ? QStringLiteral("Parar") : QStringLiteral("Ler Vetores");
    v.SpeedButtonLerHint = v.SpeedButtonLerCaption;
    return v.SpeedButtonLerDown;
}

QString InstrucaoDaPagina(TPaginaCalibra pagina)
{
    switch (pagina) {
    case TPaginaCalibra::TabISO: return QStringLiteral("Dados para balanceamento");
    case TPaginaCalibra::TabBal2SM: return QStringLiteral("Medir sem peso de prova");
    case TPaginaCalibra::TabBAl2PM1: return QStringLiteral("Colocar peso de prova no plano 1");
    case TPaginaCalibra::TabBAl2PM2: return QStringLiteral("Retirar o peso de prova do plano 1 e colocar no plano 2");
    // These pages have no instruction of their own, so they return an empty text.
    case TPaginaCalibra::TabRI:
    case TPaginaCalibra::TabSheetCliente: break;
    }
    return {};
}

void PageCalibraChange(TValoresCalibracao& v, TPaginaCalibra pagina, const TContextoCalibracao& contexto,
                       TEstadoBalanceamento& estado, TRaiosCorrecao& raios)
{
    // The button is released before anything else, and SpeedButtonLerClick resets its caption. Its
    // return value is ignored because nothing is read on a page change.
    v.Pagina = pagina;
    v.SpeedButtonLerDown = false;
    SpeedButtonLerClick(v);
    v.AdvTrackBarPosition = 0;
    const bool paginaDeLeitura = pagina == TPaginaCalibra::TabRI || pagina == TPaginaCalibra::TabBal2SM
                                 || pagina == TPaginaCalibra::TabBAl2PM1 || pagina == TPaginaCalibra::TabBAl2PM2;
    v.SpeedButtonLerEnabled = paginaDeLeitura && contexto.InterfaceConectada && !contexto.DigitarValores;
    // On the initial-residual and client pages the status pane keeps its previous text.
    if (pagina != TPaginaCalibra::TabRI && pagina != TPaginaCalibra::TabSheetCliente)
        v.StatusPaneCalibra = InstrucaoDaPagina(pagina);
    if (pagina == TPaginaCalibra::TabBAl2PM1 || pagina == TPaginaCalibra::TabBAl2PM2)
        SugerePeso(v, estado, raios);
}

void CalculaIdeal(const TValoresCalibracao& v, TISO1940& iso, TValoresBalanceamento& valores, TRaiosCorrecao& raios)
{
    // The ISO inputs are always set from the rotor fields, even when an early return follows.
    iso.SetUmPlano(!v.DoisPlanos());
    iso.SetRPM(static_cast<float>(ValorUsavel(v.NumIORPMTrabalho, QStringLiteral("NumIORPMTrabalho"))));
    iso.SetPeso(static_cast<float>(ValorUsavel(v.NumIOPesoRotor, QStringLiteral("NumIOPesoRotor"))));
    iso.SetRaio1(static_cast<float>(Raio(v, 1)));
    iso.SetRaio2(static_cast<float>(Raio(v, 2)));
    // Only a radius still at 0 takes the trial radius: a correction radius already set to 120
    // stays 120.
    for (int p = 1; p <= 2; ++p)
        if (raios[p] == 0)
            raios[p] = static_cast<float>(Raio(v, p));
    // With one plane, both ISO radii take the bearing plane's radius.
    if (!v.DoisPlanos()) {
        if (v.Mancal() == 1)
            iso.SetRaio2(iso.Raio1());
        else
            iso.SetRaio1(iso.Raio2());
    }
    iso.SetMiligramas(v.CheckBoxmg);

    // ISO mode takes the grams from the ISO residuals and the g.mm from the per-plane residual for
    // both planes. It returns here, so the typed per-plane values are ignored.
    if (v.RadioButtonIso) {
        const std::optional<double> grau = GrauDoTexto(v.ComboBoxISO);
        // An unusable grade leaves every Ideal value as it was.
        if (!grau)
            return;
        iso.SetISOG(static_cast<float>(*grau));
        iso.CalcularQualidade();
        valores.Gramas.Ideal[1] = iso.ResidualPlano1();
        valores.Gramas.Ideal[2] = iso.ResidualPlano2();
        for (int p = 1; p <= 2; ++p) {
            valores.gmm.Ideal[p] = iso.ResidualPlanoPorPlanoGmm();
            valores.ISOG.Ideal[p] = static_cast<float>(*grau);
        }
        return;
    }
    // In Gramas mode, 2 g at radius 100 gives 200 g.mm. In g.mm mode, 200 g.mm at radius 100 gives
    // 2 g. With radius 0 the grams and the grade keep their earlier values. With neither mode
    // chosen nothing changes.
    for (int p = 1; p <= 2; ++p) {
        const double g = p == 1 ? ValorUsavel(v.NumIOGramas1, QStringLiteral("NumIOGramas1"))
                                : ValorUsavel(v.NumIOGramas2, QStringLiteral("NumIOGramas2"));
        const double r = Raio(v, p);
        if (v.RadioButtonGramas) {
            valores.Gramas.Ideal[p] = static_cast<float>(g);
            valores.gmm.Ideal[p] = static_cast<float>(g * r);
            valores.ISOG.Ideal[p] = iso.CalcularISO(static_cast<float>(g), static_cast<float>(r));
        } else if (v.RadioButtonGmm) {
            valores.gmm.Ideal[p] = static_cast<float>(g);
            if (r > 0) {
                valores.Gramas.Ideal[p] = static_cast<float>(g / r);
                valores.ISOG.Ideal[p] = iso.CalcularISO(static_cast<float>(g / r), static_cast<float>(r));
            }
        }
    }
}

void SugerePeso(TValoresCalibracao& v, TEstadoBalanceamento& estado, TRaiosCorrecao& raios)
{
    // Unlike CalculaIdeal, this overwrites both correction radii with the trial radii every time.
    raios.RaioC1 = static_cast<float>(Raio(v, 1));
    raios.RaioC2 = static_cast<float>(Raio(v, 2));
    CalculaIdeal(v, estado.ISO1940, estado.Valores, raios);
    QString* rotulos[2] = {&v.LabelPesoSugeridoP1, &v.LabelPesoSugeridoP2};
    for (int p = 1; p <= 2; ++p) {
        QString& rotulo = *rotulos[p - 1];
        rotulo = QStringLiteral("Peso Sugerido: ");
        // An ideal of 0.5 suggests 2.5 to 5. Without a radius only the label and the unit remain.
        if (Raio(v, p) > 0) {
            const double ideal = estado.Valores.Gramas.Ideal[p];
            rotulo += TextoValor(5 * ideal) + QStringLiteral(" a ") + TextoValor(10 * ideal);
        }
        rotulo += v.CheckBoxmg ? QStringLiteral(" mili gramas") : QStringLiteral(" gramas");
    }
}

void CheckBoxmgClick(TValoresCalibracao& v, TISO1940& iso)
{
    iso.SetMiligramas(v.CheckBoxmg);
    const bool mg = v.CheckBoxmg;
    v.RadioButtonGramasCaption = mg ? QStringLiteral("mili Gramas") : QStringLiteral("Gramas");
    v.ItemResultadoGramas = mg ? QStringLiteral("mili gramas") : QStringLiteral("gramas");
    v.ItemResultadoGmm = mg ? QStringLiteral("mili g.mm") : QStringLiteral("g.mm");
    v.LabelGramaMP1 = mg ? QStringLiteral("Peso (mg)") : QStringLiteral("Peso (g)");
    // Ticking turns 2.5 g into 2500 mg, and unticking reverses it. Fields whose value is not above
    // 0 keep their text.
    for (QString* campo : {&v.NumIOGramas1, &v.NumIOGramas2, &v.NumIOPesoM1, &v.NumIOPesoM2}) {
        const double valor = ValorCampo(*campo);
        if (valor > 0)
            *campo = TextoValor(mg ? valor * 1000 : valor / 1000);
    }
    v.LabelGramaMP2 = v.LabelGramaMP1;
}

void tlbtnSimetriaClick(TValoresCalibracao& v, TEstadoBalanceamento& estado, TRaiosCorrecao& raios)
{
    // The field texts are copied as they stand. SugerePeso then replaces both correction radii
    // with the new trial radii.
    v.NumIOPesoM2 = v.NumIOPesoM1;
    v.NumIOAnguloM2 = v.NumIOAnguloM1;
    v.NumIORaioM2 = v.NumIORaioM1;
    v.NumIODiv2 = v.NumIODiv1;
    SugerePeso(v, estado, raios);
}

bool FaltaDados(const QString& texto, TFaixaCampo faixa)
{
    return !NumeroNaFaixa(texto, faixa);
}

std::optional<TFaltaDados> ConfereDadosPlanos(const TValoresCalibracao& v, TUnidadeResultado unidade)
{
    std::vector<TItemDados> itens;
    // Without a quality mode nothing gives a permissible value.
    if (!v.RadioButtonIso && !v.RadioButtonGramas && !v.RadioButtonGmm && unidade != TUnidadeResultado::ISOG)
        return TFaltaDados{TPaginaCalibra::TabISO, QStringLiteral("RadioButtonIso"), PromptGrau, false};
    // A result unit of ISOG needs the grade, the rotor mass and the speed even in Gramas or g.mm
    // mode.
    if (v.RadioButtonIso || unidade == TUnidadeResultado::ISOG) {
        // A grade that is no number, 0, negative or beyond the grades has no permissible value.
        if (!GrauDoTexto(v.ComboBoxISO))
            return TFaltaDados{TPaginaCalibra::TabISO, QStringLiteral("ComboBoxISO"), PromptGrau, true};
        itens.push_back({QStringLiteral("NumIOPesoRotor"), false, TPaginaCalibra::TabISO, QStringLiteral("o Peso do Rotor")});
        itens.push_back({QStringLiteral("NumIORPMTrabalho"), false, TPaginaCalibra::TabISO,
                         QStringLiteral("a Rotação de\rTrabalho do Rotor")});
    }
    // A plane not in use adds none of its items.
    if (v.PlanoEmUso(1)) {
        const auto plano = ItensDoPlano(v, 1);
        itens.insert(itens.end(), plano.begin(), plano.end());
    }
    if (v.PlanoEmUso(2)) {
        const auto plano = ItensDoPlano(v, 2);
        itens.insert(itens.end(), plano.begin(), plano.end());
    }
    if (v.DoisPlanos()) {
        const auto cruzados = ItensCruzados();
        itens.insert(itens.end(), cruzados.begin(), cruzados.end());
    }
    for (const TItemDados& item : itens) {
        // Each item is looked up by its control name and checked against that field's own range.
        if (FaltaDados(*v.Campo(item.Campo), FaixaDoCampo(item.Campo))) {
            QString mensagem = QStringLiteral("Informe ") + item.Mss;
            // For example: "Informe a Fase\rsem peso de prova (-360º até 360º)".
            if (item.Fase)
                mensagem += QStringLiteral(" (-360º até 360º)");
            return TFaltaDados{item.Pagina, item.Campo, mensagem, false};
        }
    }
    return std::nullopt;
}

std::optional<TMensagemCalibracao> MostraFalta(TValoresCalibracao& v, const TFaltaDados& falta, bool show,
                                                const TContextoCalibracao& contexto)
{
    // The missing item's page is always made active, whether or not a message follows.
    v.Pagina = falta.Pagina;
    // Fields other than readings are always editable. Reading fields are editable only with
    // "Digitar Valores". A field that cannot be edited gets no focus.
    const bool habilitado = !CampoDeLeitura(falta.Campo) || contexto.DigitarValores;
    if (habilitado) {
        // In a hidden window this warning replaces the prompt even when show is false.
        if (!contexto.JanelaVisivel)
            return TMensagemCalibracao{QStringLiteral("Atenção"),
                                       QStringLiteral("Você ainda não preencheu os dados de calibração!"), true};
        v.Foco = falta.Campo;
    }
    if (show || falta.SempreMostra)
        return TMensagemCalibracao{QStringLiteral("Informação"), falta.Mensagem, false};
    return std::nullopt;
}

TCalculoFim CalculaFim(const TValoresCalibracao& v, TEstadoBalanceamento& estado, TRaiosCorrecao& raios)
{
    // Everything is computed on copies, so a refused calibration leaves the state and the radii
    // untouched.
    TISO1940 iso = estado.ISO1940;
    TValoresBalanceamento valores = estado.Valores;
    TCoeficientes coeficientes = estado.Coeficientes;
    TEfeitoUmPlano efeito = estado.EfeitoUmPlano;
    TRaiosCorrecao r = raios;

    CalculaIdeal(v, iso, valores, r);
    TDadosCalibracao dados = DadosDaCalibracao(v);
    dados.RaioC1 = r.RaioC1;
    dados.RaioC2 = r.RaioC2;

    TCalculoFim fim;
    fim.Solucao = v.DoisPlanos() ? CalculaCoeficientes(coeficientes, dados, valores, iso)
                                 : CalculaUmPlano(efeito, dados, valores, iso);
    // Invalid data is refused in the same way as a degenerate calibration.
    if (fim.Solucao.Status == TStatusSolucao::CalibracaoDegenerada
        || fim.Solucao.Status == TStatusSolucao::DadosInvalidos) {
        fim.Degenerada = true;
        return fim;
    }

    for (int p = 1; p <= 2; ++p) {
        if (!v.PlanoEmUso(p))
            continue;
        const float raio = static_cast<float>(Raio(v, p));
        // The initial values come from the final grams. For example, 3 g at radius 100 gives 300
        // g.mm. Only planes in use are updated.
        valores.ISOG.Inicial[p] = iso.CalcularISO(valores.Gramas.Final[p], raio);
        valores.gmm.Inicial[p] = raio * valores.Gramas.Final[p];
        // The mass and angle taken before belong to the rotor as it was before this calibration.
        estado.TemInicialGmm[p - 1] = true;
        estado.TemInicialMassa[p - 1] = false;
    }
    // Written back together, and only on a successful solution.
    estado.ISO1940 = iso;
    estado.Valores = valores;
    estado.Coeficientes = coeficientes;
    estado.EfeitoUmPlano = efeito;
    raios = r;
    return fim;
}
