/*
 * Checks the engine's vector and averaging helpers against hand-worked tables: angle
 * normalization, polar subtraction, number formatting by magnitude, the running vector average
 * with its reset, and the spread around that average. Each row sets a Contexto label so a failure
 * names it. Angles are compared with PertoDoAngulo, so 359.9° and 0.1° count as close.
 */
#include "Geral.h"
#include "Verifica.h"

#include <vector>

namespace {

// fmod of the absolute difference, then the shorter way round: 359.9 against 0 gives min(359.9,
// 0.1) = 0.1, and 360 against 0 gives 0.
bool PertoDoAngulo(double fase, double esperado, double tolerancia)
{
    double diferenca = std::fmod(std::fabs(fase - esperado), 360.0);
    return std::min(diferenca, 360.0 - diferenca) <= tolerancia;
}

} // namespace

TESTE(NormalizaAngulo_um_passo_de_360)
{
    // One step only: values above 360 lose 360 once (725 gives 365, not 5), negatives gain 360
    // once, and 0 and 360 are both left as they are.
    const std::vector<std::pair<double, double>> casos = {
        {360, 360}, {0, 0}, {-90, 270}, {540, 180}, {720, 360}, {725, 365}, {-360, 0}, {359.5, 359.5},
    };
    for (auto [entrada, esperado] : casos) {
        Verifica::Contexto ctx("x = " + Verifica::Texto(entrada));
        VERIFICA_IGUAL(NormalizaAngulo(entrada), esperado);
    }
}

TESTE(SubtraiVetor_casos)
{
    struct Caso { TVetor a, b, esperado; double tolAmp, tolFase; };
    // Worked case: (5,350) minus (5,10) leaves x = 0 and y = -2·5·sin 10° ≈ -1.7365, so amplitude
    // 1.7364818 at 270°.
    const std::vector<Caso> casos = {
        {{3, 40}, {3, 40}, {0, 90}, 0, 0},          // x and y exactly 0
        {{10, 0}, {0, 0}, {10, 0}, 1e-6, 1e-6},
        {{10, 0}, {10, 180}, {20, 0}, 1e-5, 1e-4},
        {{5, 350}, {5, 10}, {1.7364818f, 270}, 1e-5, 1e-3},
        {{2, 90}, {1, 270}, {3, 90}, 1e-5, 1e-4},
    };
    for (const Caso& c : casos) {
        // Appended piece by piece: g++ 12 warns (falsely) about "(" + a temporary string in Release.
        std::string rotulo = "(";
        rotulo += Verifica::Texto(c.a.Amp) + "," + Verifica::Texto(c.a.Fase) + ") - (";
        rotulo += Verifica::Texto(c.b.Amp) + "," + Verifica::Texto(c.b.Fase) + ")";
        Verifica::Contexto ctx(rotulo);
        const TVetor r = SubtraiVetor(c.a, c.b);
        VERIFICA_PERTO(r.Amp, c.esperado.Amp, c.tolAmp);
        VERIFICA(PertoDoAngulo(r.Fase, c.esperado.Fase, c.tolFase));
        VERIFICA(r.Fase >= 0 && r.Fase <= 360);
    }
}

TESTE(FormataValor_decimais_pela_magnitude)
{
    struct Caso { double valor; const char* ponto; };
    // Bands the table sets: up to 0.001 four decimals, up to 0.01 three, up to 100 two, above that
    // none. Each boundary belongs to the band below, e.g. 0.001 gives 0.0010 but 0.0011 gives
    // 0.001. Zero alone is written 0.0.
    const std::vector<Caso> casos = {
        {0, "0.0"},         {0.0005, "0.0005"}, {0.005, "0.005"},  {-0.5, "-0.50"},
        {63.456, "63.46"},  {100, "100.00"},    {150.6, "151"},    {0.001, "0.0010"},
        {0.0011, "0.001"},  {0.01, "0.010"},    {0.0101, "0.01"},  {100.01, "100"},
        {-0.001, "-0.0010"}, {-150.6, "-151"},  {2500, "2500"},    {1e-7, "0.0000"},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx("v = " + Verifica::Texto(c.valor));
        std::string comVirgula = c.ponto;
        for (char& ch : comVirgula)
            if (ch == '.')
                ch = ',';
        // Each row is checked with both separators; the comma form is the dot form with the dot
        // replaced.
        VERIFICA_IGUAL(FormataValor(c.valor, '.'), std::string(c.ponto));
        VERIFICA_IGUAL(FormataValor(c.valor, ','), comVirgula);
    }
}

TESTE(AcumulaMedia_primeira_leitura)
{
    TVetorMedio m;
    m.Vin = {2, 30};
    const TVetor media = AcumulaMedia(m, 1);
    VERIFICA_PERTO(media.Amp, 2, 1e-6);
    VERIFICA_PERTO(media.Fase, 30, 1e-4);
    // 2·cos 30° = 1.7320508 and 2·sin 30° = 1: the sums hold components, not amplitude and phase.
    VERIFICA_PERTO(m.SomaCos, 1.7320508, 1e-6);
    VERIFICA_PERTO(m.SomaSen, 1, 1e-6);
    VERIFICA_PERTO(m.Vin.Fase, 0.5235988, 1e-6);  // left in radians
    VERIFICA_IGUAL(m.Media.Amp, media.Amp);
}

TESTE(AcumulaMedia_vetores_e_nao_amplitudes)
{
    struct Caso { std::vector<TVetor> leituras; float amp; double fase; double tolFase; };
    // Averaging components: 350° and 10° give cos 10° ≈ 0.9848 at 0°, where averaging the phases
    // would give 180°. A negative fase marks a row whose phase is not checked.
    const std::vector<Caso> casos = {
        {{{1, 350}, {1, 10}}, 0.98480775f, 0, 1e-3},      // wraps round 0, not 180
        {{{1, 170}, {1, 190}}, 0.98480775f, 180, 1e-3},
        {{{1, 0}, {1, 180}}, 0, -1, 0},                  // cancels; phase decided by rounding
        {{{2, 90}, {2, 90}, {2, 90}}, 2, 90, 1e-3},
        {{{1, 270}, {3, 270}}, 2, 270, 1e-3},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx(Verifica::Texto(c.leituras.size()) + " leituras, primeira fase "
                               + Verifica::Texto(c.leituras.front().Fase));
        TVetorMedio m;
        TVetor media;
        std::int32_t conta = 0;
        for (TVetor leitura : c.leituras) {
            m.Vin = leitura;
            media = AcumulaMedia(m, ++conta);
        }
        VERIFICA_PERTO(media.Amp, c.amp, 1e-5);
        VERIFICA(media.Fase >= 0 && media.Fase <= 360);
        if (c.fase >= 0)
            VERIFICA(PertoDoAngulo(media.Fase, c.fase, c.tolFase));
    }
}

TESTE(AcumulaMedia_sem_leitura_contada_e_erro)
{
    TVetorMedio m;
    m.Vin = {1, 0};
    bool lancou = false;
    try {
        // A count of zero must throw EErroMedia.
        AcumulaMedia(m, 0);
    } catch (const EErroMedia&) {
        lancou = true;
    }
    VERIFICA(lancou);
}

TESTE(ZeraMedias_esvazia_e_da_o_texto)
{
    TVetorMedio p1, p2;
    TContadoresMedia contadores{7, 3, true};
    p1.Vin = {1, 20};
    AcumulaMedia(p1, 1);
    p2.Vin = {4, 200};
    AcumulaMedia(p2, 1);

    // The text carries the new count 0 over the total passed in; the counters and both planes'
    // sums, means and input are zeroed.
    VERIFICA_IGUAL(ZeraMedias(p1, p2, contadores, 10), std::string("Media 0/10"));
    VERIFICA_IGUAL(contadores.ContaMedias, 0);
    VERIFICA_IGUAL(contadores.ContaIgnora, 0);
    VERIFICA(!contadores.MediaConcluida);
    VERIFICA(p1.SomaCos == 0 && p1.SomaSen == 0 && p1.Media.Amp == 0 && p1.Vin.Fase == 0);
    VERIFICA(p2.SomaCos == 0 && p2.MediaSen == 0 && p2.Media.Fase == 0);

    // The next reading starts a new average.
    p1.Vin = {5, 45};
    // After the reset a first reading of 5 at 45° averages to itself, with nothing left over from
    // before.
    const TVetor media = AcumulaMedia(p1, ++contadores.ContaMedias);
    VERIFICA_PERTO(media.Amp, 5, 1e-5);
    VERIFICA_PERTO(media.Fase, 45, 1e-3);
    VERIFICA_IGUAL(ZeraMedias(p1, p2, contadores, 255), std::string("Media 0/255"));
}

TESTE(DispersaoMedia_em_torno_da_media_vetorial)
{
    struct Caso { const char* nome; std::vector<TVetor> leituras; double dispersao; double tol; };
    const std::vector<Caso> casos = {
        // Mean (4/3, 2/3); squared distances 5/9, 29/9, 32/9: √(66/9 / 3) = √(22/9).
        {"três leituras à mão", {{1, 0}, {3, 0}, {2, 90}}, std::sqrt(22.0 / 9.0), 1e-5},
        {"opostas: média 0, distância 1", {{1, 0}, {1, 180}}, 1, 1e-6},
        {"iguais", {{2, 40}, {2, 40}, {2, 40}}, 0, 1e-5},
        {"uma leitura não diz nada do ruído", {{5, 10}}, 0, 0},
        // A spread a ten-thousandth of the mean is kept in single precision.
        {"média grande, dispersão pequena", {{100, 0}, {100.02f, 0}, {100, 0}, {100.02f, 0}}, 0.01, 2e-4},
        {"só a fase varia", {{1, 0}, {1, 90}, {1, 180}, {1, 270}}, 1, 1e-5},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx(c.nome);
        TVetorMedio m;
        std::int32_t conta = 0;
        for (TVetor leitura : c.leituras) {
            m.Vin = leitura;
            AcumulaMedia(m, ++conta);
        }
        VERIFICA_PERTO(DispersaoMedia(m, conta), c.dispersao, c.tol);
    }
    // A default vector with count zero gives 0.
    VERIFICA_IGUAL(DispersaoMedia(TVetorMedio{}, 0), 0.0);
}
