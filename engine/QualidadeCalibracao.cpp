#include "QualidadeCalibracao.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

using Complexo = std::complex<double>;

constexpr double Grau = PiEstendido / 180.0L;
// Samples of the Monte Carlo estimate and its fixed seed: 2000 samples put the 5th percentile
// within about half a percent of its limit; a fixed seed makes the assessment of a calibration
// repeatable, so the same fields always give the same warning.
constexpr int Amostras = 2000;
constexpr std::uint64_t Semente = 0x5EED1940;
// A sample whose perturbed calibration cannot be solved, or whose correction makes matters worse
// than twice the unbalance, counts as a reduction of −100 %: the mean stays finite and still
// falls far below any acceptable value.
constexpr double UrrPiorAmostra = -100;
// An effect at least this many times its standard uncertainty counts as clearly measured.
constexpr double EfeitoClaro = 10;

Complexo Vetor(double amp, double graus)
{
    return std::polar(amp, graus * Grau);
}

// One mean reading as the calibration holds it, and its uncertainty.
struct TLeitura
{
    double Amp = 0;
    double Fase = 0;
    double Sigma = 0;     // standard uncertainty of the mean, per rectangular component, from the spread

    Complexo Valor() const { return Vetor(Amp, Fase); }

    // Variance per component from the spread and from the rounding of the fields (an amplitude to
    // its last decimal, a phase to whole degrees: uniform errors, variance step²/12).
    double Variancia() const
    {
        const double passo = PassoAmplitude(Amp);
        const double arco = Amp * Grau;
        return Sigma * Sigma + (passo * passo + arco * arco) / 24.0;
    }

    // A draw of what the station could have read for the same rotor: the rounding undone by a
    // uniform error within half a step, then the noise of the mean.
    Complexo Sorteia(std::mt19937_64& g, std::uniform_real_distribution<double>& u,
                     std::normal_distribution<double>& n) const
    {
        const double amp = Amp + PassoAmplitude(Amp) * (u(g) - 0.5);
        const double fase = Fase + (u(g) - 0.5);
        Complexo v = Vetor(amp, fase);
        if (Sigma > 0)
            v += Complexo(Sigma * n(g), Sigma * n(g));
        return v;
    }
};

// Variance per rectangular component of one reading of a plane, pooled over the plane's runs: each
// average of N readings adds N·spread² (its summed squared distances, two components) and
// 2·(N − 1) degrees of freedom. Negative when no average of the plane held two readings.
double VarianciaDoPlano(const TIncertezasCalibracao& inc, int plano)
{
    double soma = 0;
    double graus = 0;
    for (int corrida = 0; corrida < 3; ++corrida) {
        const TIncertezaLeitura& i = inc(corrida, plano);
        if (i.Leituras < 2)
            continue;
        soma += i.Leituras * i.Dispersao * i.Dispersao;
        graus += 2.0 * (i.Leituras - 1);
    }
    return graus > 0 ? soma / graus : -1;
}

TLeitura Leitura(double amp, double fase, const TIncertezaLeitura& incerteza, double varianciaDoPlano)
{
    TLeitura l{amp, fase, 0};
    // Standard error of the mean per component: the plane's noise over √N.
    if (incerteza.Leituras >= 1 && varianciaDoPlano > 0)
        l.Sigma = std::sqrt(varianciaDoPlano / incerteza.Leituras);
    return l;
}

// Correction factors W (trial-mass units, relative to the trial mass's own angle) for the given
// runs; false when the effects cannot be told apart (a zero determinant or effect).
bool Resolve(bool doisPlanos, const std::array<Complexo, 6>& v, std::array<Complexo, 2>& w)
{
    // v: 0 V1SM, 1 V2SM, 2 V1M1, 3 V2M1, 4 V1M2, 5 V2M2 (one plane: 0 V0, 2 V with mass).
    if (!doisPlanos) {
        const Complexo e = v[2] - v[0];
        if (std::abs(e) == 0)
            return false;
        w[0] = -v[0] / e;
        return std::isfinite(std::abs(w[0]));
    }
    const Complexo a11 = v[2] - v[0], a21 = v[3] - v[1];
    const Complexo a12 = v[4] - v[0], a22 = v[5] - v[1];
    const Complexo det = a11 * a22 - a12 * a21;
    if (std::abs(det) == 0)
        return false;
    const Complexo t1 = -v[0], t2 = -v[1];
    w[0] = (a22 * t1 - a12 * t2) / det;
    w[1] = (-a21 * t1 + a11 * t2) / det;
    return std::isfinite(std::abs(w[0])) && std::isfinite(std::abs(w[1]));
}

double Percentil(std::vector<double> v, double fracao)
{
    const auto k = static_cast<std::ptrdiff_t>(fracao * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[static_cast<std::size_t>(k)];
}

} // namespace

double PassoAmplitude(double amplitude)
{
    const double a = std::fabs(amplitude);
    if (a == 0)
        return 0.1;
    if (a <= 0.001)
        return 0.0001;
    if (a <= 0.01)
        return 0.001;
    if (a <= 100)
        return 0.01;
    return 1;
}

TQualidadeCalibracao AvaliaCalibracao(const TDadosCalibracao& d, bool doisPlanos, const TIncertezasCalibracao& inc)
{
    TQualidadeCalibracao q;
    q.DoisPlanos = doisPlanos;
    q.Mancal = d.Mancal == 2 ? 2 : 1;

    // The runs in the order Resolve takes them. One plane uses the bearing's vector without mass
    // and with its trial mass (plane 1 with the mass in plane 1, plane 2 with it in plane 2).
    std::array<TLeitura, 6> l;
    std::array<double, 2> massaRaio{d.PesoM1 * d.RaioM1, d.PesoM2 * d.RaioM2};
    const double v1 = VarianciaDoPlano(inc, 1), v2 = VarianciaDoPlano(inc, 2);
    if (doisPlanos) {
        l = {Leitura(d.A1SM, d.F1SM, inc(0, 1), v1), Leitura(d.A2SM, d.F2SM, inc(0, 2), v2),
             Leitura(d.A1M1, d.F1M1, inc(1, 1), v1), Leitura(d.A2M1, d.F2M1, inc(1, 2), v2),
             Leitura(d.A1M2, d.F1M2, inc(2, 1), v1), Leitura(d.A2M2, d.F2M2, inc(2, 2), v2)};
    } else {
        // One plane uses two of the plane's runs: without mass and with its own trial mass (run 1
        // for plane 1, run 2 for plane 2). The third, with the other plane's mass, is not part of
        // this calibration and does not count.
        const int p = q.Mancal;
        const int comMassa = p;
        TIncertezasCalibracao usadas;
        usadas(0, p) = inc(0, p);
        usadas(comMassa, p) = inc(comMassa, p);
        const double v = VarianciaDoPlano(usadas, p);
        l[0] = p == 1 ? Leitura(d.A1SM, d.F1SM, inc(0, 1), v) : Leitura(d.A2SM, d.F2SM, inc(0, 2), v);
        l[2] = p == 1 ? Leitura(d.A1M1, d.F1M1, inc(1, 1), v) : Leitura(d.A2M2, d.F2M2, inc(2, 2), v);
        massaRaio = {d.PesoM(p) * d.RaioM(p), 0};
    }
    std::array<Complexo, 6> medidos;
    for (std::size_t i = 0; i < l.size(); ++i)
        medidos[i] = l[i].Valor();

    // Trial effect of each plane in use on its own plane: index i of the results, the reading
    // without mass and with the mass among the six.
    const auto efeito = [&](std::size_t i, std::size_t sem, std::size_t com, double peso) {
        const double e = std::abs(medidos[com] - medidos[sem]);
        const double base = std::abs(medidos[sem]);
        q.EfeitoProva[i] = base > 0 ? std::min(100 * e / base, 1e6) : 1e6;
        const double incerteza = std::sqrt(2 * (l[sem].Variancia() + l[com].Variancia()));
        q.EfeitoSobreIncerteza[i] = incerteza > 0 ? std::min(e / incerteza, 1e6) : 1e6;
        q.PesoSugerido[i] = e > 0 ? peso * EfeitoProvaMinimo * base / (100 * e) : 0;
    };
    if (doisPlanos) {
        efeito(0, 0, 2, d.PesoM1);
        efeito(1, 1, 5, d.PesoM2);
        const Complexo c1[2] = {medidos[2] - medidos[0], medidos[3] - medidos[1]};
        const Complexo c2[2] = {medidos[4] - medidos[0], medidos[5] - medidos[1]};
        const double n1 = std::hypot(std::abs(c1[0]), std::abs(c1[1]));
        const double n2 = std::hypot(std::abs(c2[0]), std::abs(c2[1]));
        if (n1 > 0 && n2 > 0) {
            const double rho = std::min(1.0, std::abs(std::conj(c1[0]) * c2[0] + std::conj(c1[1]) * c2[1]) / (n1 * n2));
            q.Condicionamento = rho >= 1 ? 1e6 : std::min(1e6, std::sqrt((1 + rho) / (1 - rho)));
        } else {
            q.Condicionamento = 1e6;
        }
    } else {
        const std::size_t i = static_cast<std::size_t>(q.Mancal - 1);
        efeito(i, 0, 2, d.PesoM(q.Mancal));  // at the bearing's index, the other stays 0
    }

    std::array<Complexo, 2> w{};
    if (!Resolve(doisPlanos, medidos, w))
        return q;
    q.Valida = true;

    // The expected reduction: the measured calibration is taken as the truth, and the solver is
    // run again on many draws of what the station could have read instead (the noise of each
    // mean from its spread, the rounding of the fields, the correction angle shown in whole
    // degrees). Each draw's correction, applied to the true unbalance, leaves a residual; the
    // reduction is measured in g.mm over the planes, as a balancing job measures it. Monte Carlo
    // rather than linear propagation because small effects and nearly parallel planes — the cases
    // that matter — are where the solver is far from linear.
    const int planos = doisPlanos ? 2 : 1;
    double inicial = 0;
    for (int p = 0; p < planos; ++p)
        inicial += std::norm(w[static_cast<std::size_t>(p)] * massaRaio[static_cast<std::size_t>(p)]);
    inicial = std::sqrt(inicial);
    if (inicial > 0) {
        std::mt19937_64 gerador(Semente);
        std::uniform_real_distribution<double> u(0, 1);
        std::normal_distribution<double> n(0, 1);
        std::vector<double> urr;
        urr.reserve(Amostras);
        double soma = 0;
        int baixas = 0;
        for (int k = 0; k < Amostras; ++k) {
            std::array<Complexo, 6> sorteio = medidos;
            for (std::size_t i = 0; i < l.size(); ++i) {
                if (doisPlanos || i == 0 || i == 2)
                    sorteio[i] = l[i].Sorteia(gerador, u, n);
            }
            std::array<Complexo, 2> wk{};
            double valor = UrrPiorAmostra;
            if (Resolve(doisPlanos, sorteio, wk)) {
                double residual = 0;
                for (int p = 0; p < planos; ++p) {
                    const auto i = static_cast<std::size_t>(p);
                    const Complexo mostrado = wk[i] * Vetor(1, u(gerador) - 0.5);
                    residual += std::norm((mostrado - w[i]) * massaRaio[i]);
                }
                valor = std::max(UrrPiorAmostra, 100 * (1 - std::sqrt(residual) / inicial));
            }
            urr.push_back(valor);
            soma += valor;
            baixas += valor < UrrMinimaAceita;
        }
        q.UrrEsperado = soma / Amostras;
        q.ChanceUrrBaixa = 100.0 * baixas / Amostras;
        q.UrrP5 = Percentil(std::move(urr), 0.05);
    }

    // The decision, then the reason and the plane to name. The warning rests on the first
    // correction's outcome alone; among its reasons a trial effect below 30 % comes first, since
    // the remedy — a larger trial mass — is then plain.
    if (q.UrrEsperado >= UrrMinimaAceita && q.ChanceUrrBaixa <= ChanceUrrBaixaAceita)
        return q;
    q.Aviso = true;
    const auto emUso = [&](int p) { return doisPlanos || p == q.Mancal; };
    int pequenos = 0;
    int menor = 0;
    for (int p = 1; p <= 2; ++p) {
        if (!emUso(p) || q.EfeitoProva[static_cast<std::size_t>(p - 1)] >= EfeitoProvaMinimo)
            continue;
        ++pequenos;
        if (menor == 0 || q.EfeitoProva[static_cast<std::size_t>(p - 1)] < q.EfeitoProva[static_cast<std::size_t>(menor - 1)])
            menor = p;
    }
    if (pequenos > 0) {
        q.Motivo = TMotivoAviso::EfeitoPequeno;
        q.PlanoFraco = pequenos == 2 ? 0 : menor;
    } else {
        // Nearly parallel effects are only named when both effects were measured clearly: noise
        // large against an effect also makes the measured effects look parallel by chance.
        const double menorSinal = std::min(q.EfeitoSobreIncerteza[0], q.EfeitoSobreIncerteza[1]);
        if (doisPlanos && q.Condicionamento > CondicionamentoParecido && menorSinal >= EfeitoClaro) {
            q.Motivo = TMotivoAviso::PlanosParecidos;
            q.PlanoFraco = 0;
        } else {
            q.Motivo = TMotivoAviso::EfeitoIncerto;
            q.PlanoFraco = !doisPlanos ? q.Mancal
                           : q.EfeitoSobreIncerteza[0] <= q.EfeitoSobreIncerteza[1] ? 1 : 2;
        }
    }
    return q;
}
