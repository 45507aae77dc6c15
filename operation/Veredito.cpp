#include "Veredito.h"

#include "Localidade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A value is shown only when the stored quantity and the number shown are both above 0: an empty
// or negative trial radius makes the shown number 0 or negative, which is missing data, not a limit.
QString TextoSePositivo(float armazenado, double mostrado, QChar separador)
{
    return armazenado > 0 && mostrado > 0 && std::isfinite(mostrado) ? TextoFormatado(mostrado, separador) : QString();
}

// A reference the station cannot have (a corrupt file or record) counts as no reference.
double ReferenciaValida(float referencia)
{
    return RotacaoValida(referencia) ? referencia : 0.0;
}

} // namespace

int Arredonda(double valor)
{
    // Whatever float arrives, the result is an int: out-of-range values stop at the ends of the
    // range and a value that is not a number gives 0.
    if (std::isnan(valor))
        return 0;
    valor = std::clamp(valor, static_cast<double>(std::numeric_limits<int>::min()),
                       static_cast<double>(std::numeric_limits<int>::max()));
    // nearbyint follows the current rounding mode, which nothing in the program changes from
    // round-to-nearest-even.
    return static_cast<int>(std::nearbyint(valor));
}

TVereditoPlano CompareNorma(const TEntradaVeredito& e, TValoresBalanceamento& v, bool& isogPorConverter)
{
    TVereditoPlano r;
    if (!(e.RaioC > 0))
        return r;
    r.Executado = true;
    const int p = e.Plano;
    const float c = static_cast<float>(e.RaioProva / e.RaioC);

    QString unidade;
    QString limite;
    QString atual;
    switch (e.Unidade) {
    case TUnidadeResultado::Gramas:
        unidade = e.Miligramas ? QStringLiteral("mg") : QStringLiteral("g");
        limite = TextoSePositivo(v.Gramas.Ideal[p], v.Gramas.Ideal[p] * c, e.Separador);
        atual = TextoSePositivo(v.Gramas.Final[p], v.Gramas.Final[p] * c, e.Separador);
        break;
    case TUnidadeResultado::ISOG:
        unidade = QStringLiteral("G");
        if (e.Miligramas && isogPorConverter) {
            v.ISOG.Final[p] = v.ISOG.Final[p] / 1000;
            isogPorConverter = false;
        }
        limite = TextoSePositivo(v.ISOG.Ideal[p], v.ISOG.Ideal[p], e.Separador);
        atual = TextoSePositivo(v.ISOG.Final[p], v.ISOG.Final[p], e.Separador);
        break;
    case TUnidadeResultado::Gmm:
        unidade = e.Miligramas ? QStringLiteral("mg.mm") : QStringLiteral("g.mm");
        limite = TextoSePositivo(v.gmm.Ideal[p], v.gmm.Ideal[p] * c, e.Separador);
        atual = TextoSePositivo(v.gmm.Final[p], v.gmm.Final[p] * c, e.Separador);
        break;
    case TUnidadeResultado::Nenhuma:
        break;
    }

    const float alvo = v.Gramas.Ideal[p] * c;
    r.TargetValue = std::isfinite(alvo) && alvo > 0 ? alvo : 0;
    if (!limite.isEmpty() && !atual.isEmpty())
        r.TextoResidual = QStringLiteral("Limite: ") + limite + unidade + u'\r' + QStringLiteral("Atual: ") + atual + unidade;
    else
        r.TextoResidual = QStringLiteral("Faltam dados!");

    r.Aprovado = v.Gramas.Final[p] < v.Gramas.Ideal[p];
    if (r.Aprovado) {
        r.CorFonteResidual = CorVerdeEscura;
        r.TargetLineColor = e.CorAcima;
        r.TextoInfo = QStringLiteral("Plano %1\rAprovado").arg(p);
        r.CorInfo = e.CorAcima;
        r.EstiloInfo = TEstiloPainel::Classico;
    } else {
        r.CorFonteResidual = CorVermelha;
        r.TargetLineColor = e.CorAbaixo;
        r.TextoInfo = QStringLiteral("Plano %1").arg(p);
        r.CorInfo = CorFaceDeBotao;
        r.EstiloInfo = TEstiloPainel::Gradiente;
    }
    return r;
}

bool Aprovado(TModoPlanos modo, const TValoresBalanceamento& v)
{
    const bool plano1 = v.Gramas.Final[1] < v.Gramas.Ideal[1];
    const bool plano2 = v.Gramas.Final[2] < v.Gramas.Ideal[2];
    switch (modo) {
    case TModoPlanos::DoisPlanos: return plano1 && plano2;
    case TModoPlanos::Mancal1: return plano1;
    case TModoPlanos::Mancal2: return plano2;
    }
    return false;
}

QByteArray ComandoRele(bool aprovado)
{
    return aprovado ? QByteArrayLiteral("RELE1\r") : QByteArrayLiteral("RELE0\r");
}

TVerificacaoRotacao VerificaRotacao(float rotacao, float referencia)
{
    TVerificacaoRotacao r;
    r.Posicao = Arredonda(rotacao);
    const double ref = ReferenciaValida(referencia);
    const long double minimo = 0.9L * ref;
    const long double maximo = 1.1L * ref;
    if (rotacao < minimo) {
        r.Ponteiro = TPonteiroRotacao::tsTriangleLeft;
        r.Mensagem = QStringLiteral("Rotação abaixo da Referência");
    } else if (rotacao >= maximo) {
        r.Ponteiro = TPonteiroRotacao::tsTriangleRight;
        r.Mensagem = QStringLiteral("Rotação acima da Referência");
    } else {
        r.EmFaixa = true;
        r.Ponteiro = TPonteiroRotacao::tsTriangle;
        r.Mensagem = QStringLiteral("Rotação OK");
    }
    return r;
}

TLimitesRotacao LimitesDaReferencia(float referencia)
{
    const double ref = ReferenciaValida(referencia);
    return {Arredonda(0.75 * ref), Arredonda(ref) + Arredonda(0.25 * ref)};
}
