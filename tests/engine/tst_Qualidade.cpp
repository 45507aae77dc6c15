#include "Geral.h"
#include "QualidadeCalibracao.h"
#include "Verifica.h"

#include <cmath>
#include <complex>
#include <vector>

namespace {

using Complexo = std::complex<double>;

Complexo Polar(double amp, double graus)
{
    return std::polar(amp, graus * M_PI / 180.0);
}

// What a field of the calibration window holds: the amplitude to two decimals, the phase in
// whole degrees.
void Campo(double& amp, double& fase, Complexo v)
{
    amp = std::round(std::abs(v) * 100) / 100;
    double graus = std::arg(v) * 180.0 / M_PI;
    fase = std::round(graus < 0 ? graus + 360 : graus);
}

// A rotor: vibration = H · unbalance (g.mm), with cross effects and phase lags.
struct TRotor
{
    Complexo h11, h12, h21, h22;
    Complexo u1, u2;
    Complexo V1(Complexo t1, Complexo t2) const { return h11 * (u1 + t1) + h12 * (u2 + t2); }
    Complexo V2(Complexo t1, Complexo t2) const { return h21 * (u1 + t1) + h22 * (u2 + t2); }
};

constexpr double Raio = 100;

// The three runs of a calibration with trial masses of the given grams at 0° and 100 mm, read
// as the fields hold them.
TDadosCalibracao Calibra(const TRotor& r, double peso1, double peso2, int mancal = 1)
{
    TDadosCalibracao d;
    const Complexo t1 = Polar(peso1 * Raio, 0), t2 = Polar(peso2 * Raio, 0);
    Campo(d.A1SM, d.F1SM, r.V1(0, 0));
    Campo(d.A2SM, d.F2SM, r.V2(0, 0));
    Campo(d.A1M1, d.F1M1, r.V1(t1, 0));
    Campo(d.A2M1, d.F2M1, r.V2(t1, 0));
    Campo(d.A1M2, d.F1M2, r.V1(0, t2));
    Campo(d.A2M2, d.F2M2, r.V2(0, t2));
    d.PesoM1 = peso1;
    d.PesoM2 = peso2;
    d.RaioM1 = d.RaioM2 = Raio;
    d.Mancal = mancal;
    return d;
}

// Every reading averaged from ten readings with the given spread.
TIncertezasCalibracao Espalhadas(double dispersao)
{
    TIncertezasCalibracao inc;
    for (int c = 0; c < 3; ++c)
        for (int p = 1; p <= 2; ++p)
            inc(c, p) = {dispersao, 10};
    return inc;
}

double EfeitoExato(Complexo semMassa, Complexo comMassa)
{
    return 100 * std::abs(comMassa - semMassa) / std::abs(semMassa);
}

// A rotor of a few units of vibration per plane, cross effects a third of the direct ones.
const TRotor Bom{Polar(0.002, -30), Polar(0.0007, -60), Polar(0.0006, -50), Polar(0.0025, -40),
                 Polar(1500, 30), Polar(1200, 200)};
// Both trial masses move both planes almost alike: the planes can hardly be told apart.
const TRotor Paralelo{Polar(0.002, -30), Polar(0.0019, -32), Polar(0.0019, -31), Polar(0.002, -30),
                      Polar(1500, 30), Polar(1200, 200)};

} // namespace

TESTE(AvaliaCalibracao_indicadores_e_aviso)
{
    struct Caso
    {
        const char* nome;
        TRotor rotor;
        double peso1, peso2;
        bool doisPlanos;
        int mancal;
        double dispersao;
        double urrMinima, urrMaxima;     // expected reduction lies within
        bool condicionamentoAlto;        // above the limit that names the planes
        bool aviso;
        TMotivoAviso motivo;
        int planoFraco;
    };
    const std::vector<Caso> casos = {
        {"dois planos bem condicionados", Bom, 10, 10, true, 1, 0.02, 95, 100, false, false, TMotivoAviso::Nenhum, 0},
        {"dois planos, ruído maior ainda bom", Bom, 10, 10, true, 1, 0.1, 90, 99, false, false, TMotivoAviso::Nenhum, 0},
        {"peso de prova pequeno no plano 2", Bom, 10, 1, true, 1, 0.02, -100, 100, false, true,
         TMotivoAviso::EfeitoPequeno, 2},
        {"pesos de prova pequenos nos dois planos", Bom, 1, 1, true, 1, 0.02, -100, 100, false, true,
         TMotivoAviso::EfeitoPequeno, 0},
        {"efeitos quase paralelos", Paralelo, 10, 10, true, 1, 0.05, -100, 90, true, true,
         TMotivoAviso::PlanosParecidos, 0},
        {"leituras instáveis demais para o efeito", Bom, 10, 10, true, 1, 1.5, -100, 90, false, true,
         TMotivoAviso::EfeitoIncerto, 1},
        {"um plano, mancal 1", Bom, 10, 10, false, 1, 0.02, 95, 100, false, false, TMotivoAviso::Nenhum, 0},
        {"um plano, mancal 2, peso pequeno", Bom, 10, 1, false, 2, 0.02, -100, 100, false, true,
         TMotivoAviso::EfeitoPequeno, 2},
    };
    for (const Caso& c : casos) {
        Verifica::Contexto ctx(c.nome);
        const TDadosCalibracao d = Calibra(c.rotor, c.peso1, c.peso2, c.mancal);
        const TQualidadeCalibracao q = AvaliaCalibracao(d, c.doisPlanos, Espalhadas(c.dispersao));
        VERIFICA(q.Valida);

        // The trial effect of each plane in use against the model's exact vectors.
        const Complexo t1 = Polar(c.peso1 * Raio, 0), t2 = Polar(c.peso2 * Raio, 0);
        const double efeito1 = EfeitoExato(c.rotor.V1(0, 0), c.rotor.V1(t1, 0));
        const double efeito2 = EfeitoExato(c.rotor.V2(0, 0), c.rotor.V2(0, t2));
        const bool usa1 = c.doisPlanos || c.mancal == 1;
        const bool usa2 = c.doisPlanos || c.mancal == 2;
        VERIFICA_PERTO(q.EfeitoProva[0], usa1 ? efeito1 : 0, 0.02 * efeito1 + 0.5);
        VERIFICA_PERTO(q.EfeitoProva[1], usa2 ? efeito2 : 0, 0.02 * efeito2 + 0.5);
        // The mass for a 30 % effect, the effect being proportional to the mass.
        if (usa1)
            VERIFICA_PERTO(q.PesoSugerido[0], c.peso1 * 30 / efeito1, 0.03 * c.peso1 * 30 / efeito1);
        if (usa2)
            VERIFICA_PERTO(q.PesoSugerido[1], c.peso2 * 30 / efeito2, 0.03 * c.peso2 * 30 / efeito2);

        VERIFICA(q.UrrEsperado >= c.urrMinima && q.UrrEsperado <= c.urrMaxima);
        VERIFICA(q.UrrP5 <= q.UrrEsperado + 1);
        VERIFICA_IGUAL(q.Condicionamento > CondicionamentoParecido, c.condicionamentoAlto);
        VERIFICA(q.ChanceUrrBaixa >= 0 && q.ChanceUrrBaixa <= 100);
        VERIFICA_IGUAL(q.Aviso, q.UrrEsperado < UrrMinimaAceita || q.ChanceUrrBaixa > ChanceUrrBaixaAceita);
        VERIFICA_IGUAL(q.Aviso, c.aviso);
        VERIFICA(q.Motivo == c.motivo);
        if (c.aviso)
            VERIFICA_IGUAL(q.PlanoFraco, c.planoFraco);
    }
}

TESTE(AvaliaCalibracao_condicionamento_dos_efeitos)
{
    // Effects perpendicular and of equal length: condition number 1. The same rotor read with the
    // cross effects equal to the direct ones: the matrix is singular and nothing can be assessed.
    TRotor perpendicular{Polar(0.002, 0), 0, 0, Polar(0.002, 0), Polar(1000, 0), Polar(1000, 90)};
    const TQualidadeCalibracao q = AvaliaCalibracao(Calibra(perpendicular, 10, 10), true, Espalhadas(0.01));
    VERIFICA_PERTO(q.Condicionamento, 1, 1e-9);
    VERIFICA(q.UrrEsperado > 97);

    TRotor singular{Polar(0.002, 0), Polar(0.002, 0), Polar(0.002, 0), Polar(0.002, 0), Polar(1000, 0), Polar(1000, 90)};
    const TQualidadeCalibracao s = AvaliaCalibracao(Calibra(singular, 10, 10), true, Espalhadas(0.01));
    VERIFICA(!s.Valida);
    VERIFICA(s.Condicionamento >= 1e6);
}

TESTE(AvaliaCalibracao_sem_dispersao_conta_a_resolucao)
{
    // Without any spread known (a calibration opened from a file) the resolution of the fields
    // alone limits the reduction: whole degrees cap a good calibration near 98 %, and a trial
    // effect of a few hundredths on an amplitude of hundredths decides nothing.
    const TQualidadeCalibracao bom = AvaliaCalibracao(Calibra(Bom, 10, 10), true, TIncertezasCalibracao{});
    VERIFICA(bom.UrrEsperado > 95 && bom.UrrEsperado < 99.9);
    VERIFICA(!bom.Aviso);

    TRotor fraco = Bom;
    fraco.u1 = Polar(15, 30);        // vibration of a few hundredths
    fraco.u2 = Polar(12, 200);
    const TQualidadeCalibracao q = AvaliaCalibracao(Calibra(fraco, 0.2, 0.2), true, TIncertezasCalibracao{});
    VERIFICA(q.Valida);
    VERIFICA(q.UrrEsperado < 90);
    VERIFICA(q.Aviso);
    VERIFICA(q.Motivo == TMotivoAviso::EfeitoIncerto);

    // The same calibration gives the same assessment.
    const TQualidadeCalibracao outra = AvaliaCalibracao(Calibra(fraco, 0.2, 0.2), true, TIncertezasCalibracao{});
    VERIFICA_IGUAL(outra.UrrEsperado, q.UrrEsperado);
    VERIFICA_IGUAL(outra.UrrP5, q.UrrP5);
}

TESTE(AvaliaCalibracao_ruido_do_plano_somado_das_corridas)
{
    // Two readings per average say little each; the plane's runs together say more. Where the
    // spread fell among a plane's runs does not matter, only how much there was.
    TRotor fraco = Bom;
    fraco.u1 = Polar(300, 30);
    fraco.u2 = Polar(250, 200);
    const TDadosCalibracao d = Calibra(fraco, 1, 1);
    TIncertezasCalibracao primeira, ultima, umaLeitura;
    for (int c = 0; c < 3; ++c) {
        for (int p = 1; p <= 2; ++p) {
            primeira(c, p) = {c == 0 ? 0.03 : 0.0, 2};
            ultima(c, p) = {c == 2 ? 0.03 : 0.0, 2};
            umaLeitura(c, p) = {0, 1};
        }
    }
    const TQualidadeCalibracao a = AvaliaCalibracao(d, true, primeira);
    const TQualidadeCalibracao b = AvaliaCalibracao(d, true, ultima);
    VERIFICA_IGUAL(a.UrrEsperado, b.UrrEsperado);
    VERIFICA_IGUAL(a.UrrP5, b.UrrP5);
    VERIFICA_IGUAL(a.ChanceUrrBaixa, b.ChanceUrrBaixa);
    // The run that happened to read alike twice still carries the plane's noise: with one reading
    // per average nothing is known of it and only the fields' resolution counts.
    const TQualidadeCalibracao r = AvaliaCalibracao(d, true, umaLeitura);
    VERIFICA(a.UrrP5 < r.UrrP5 - 1);
    VERIFICA(a.ChanceUrrBaixa > r.ChanceUrrBaixa);
}

TESTE(AvaliaCalibracao_efeito_pequeno_lido_com_clareza_nao_avisa)
{
    // Trial masses under the recommended 30 % whose effects are read cleanly: the first correction
    // will do its work, so there is nothing to redo. The same masses on unsteady readings warn,
    // naming the small effect and suggesting the mass for 30 %.
    const TDadosCalibracao d = Calibra(Bom, 2, 2);
    const TQualidadeCalibracao limpo = AvaliaCalibracao(d, true, Espalhadas(0.005));
    VERIFICA(limpo.EfeitoProva[0] < 30 && limpo.EfeitoProva[1] < 30);
    VERIFICA(limpo.UrrEsperado > 93);
    VERIFICA(!limpo.Aviso);
    VERIFICA(limpo.Motivo == TMotivoAviso::Nenhum);

    const TQualidadeCalibracao instavel = AvaliaCalibracao(d, true, Espalhadas(0.3));
    VERIFICA(instavel.Aviso);
    VERIFICA(instavel.Motivo == TMotivoAviso::EfeitoPequeno);
    VERIFICA_IGUAL(instavel.PlanoFraco, 0);
    VERIFICA(instavel.PesoSugerido[0] > 2 && instavel.PesoSugerido[1] > 2);
}
