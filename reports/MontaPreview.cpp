#include "MontaPreview.h"

#include "Localidade.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString Balanceamento = QStringLiteral("Balanceamento");
const QString DadosAdicionais = QStringLiteral("Dados Adicionais");

// "%2.2f" or "%2.4f" with the operator's decimal separator, quoted as text. A value that is no
// number (a float from a damaged record) prints as an empty text rather than "nan" or "inf".
QString Numero(float valor, int casas, QChar separador)
{
    if (!std::isfinite(valor))
        return CitaTexto(QString());
    QString texto = QString::asprintf(casas == 4 ? "%2.4f" : "%2.2f", static_cast<double>(valor));
    texto.replace(QLatin1Char('.'), separador);
    return CitaTexto(texto);
}

QString Resultado(const std::optional<bool>& aprovado)
{
    return aprovado ? (*aprovado ? QStringLiteral("Aprovado") : QStringLiteral("Reprovado")) : QString();
}

// The rotor passes when every plane it balances passes; without a verdict for one of them there is
// none.
std::optional<bool> ResultadoRotor(const TRelatorio& r)
{
    bool aprovado = true;
    for (int p = 1; p <= 2; ++p) {
        if (!PlanoEmUso(!r.DoisPlanos, r.PlanoUsado == 1, p))
            continue;
        if (!r.Aprovado[p - 1])
            return std::nullopt;
        aprovado = aprovado && *r.Aprovado[p - 1];
    }
    return aprovado;
}

// A number as the station shows it (4 to 0 decimals by magnitude, or four decimals when the results
// are shown so) with its unit; empty when absent.
QString ComoAEstacao(float valor, QChar separador, const QString& unidade, bool quatroCasas = false)
{
    if (!std::isfinite(valor))
        return QString();
    QString texto = quatroCasas ? QString::number(static_cast<double>(valor), 'f', 4).replace(u'.', separador)
                                : TextoFormatado(valor, separador);
    return texto + u' ' + unidade;
}

// A typed quantity (rotor mass, radius) with no trailing zeros: "48,6", "210"; empty when absent.
QString Natural(float valor, QChar separador, const QString& unidade)
{
    if (!std::isfinite(valor) || std::fabs(valor) >= 1.0e9)
        return QString();
    QString texto = QString::number(static_cast<double>(valor), 'f', 2);
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.'))
        texto.chop(1);
    return texto.replace(u'.', separador) + u' ' + unidade;
}

// Whole units (speeds in rpm, percentages) with the unit; empty when absent.
QString Inteiro(double valor, const QString& unidade)
{
    return std::isfinite(valor) && std::fabs(valor) < 1.0e9 ? QString::number(std::llround(valor)) + u' ' + unidade
                                                            : QString();
}

// An angle in whole degrees, 0 to 359; empty when absent.
QString Graus(float angulo)
{
    if (!std::isfinite(angulo))
        return QString();
    double graus = std::fmod(std::round(static_cast<double>(angulo)), 360.0);
    if (graus < 0)
        graus += 360;
    return QString::number(static_cast<int>(graus)) + u'°';
}

// "12,5 g a 221°": a correction as the operator places it; empty when the job lacks either part.
QString Correcao(const QString& massa, const QString& angulo)
{
    return massa.isEmpty() || angulo.isEmpty() ? QString() : massa + QStringLiteral(" a ") + angulo;
}

// The correction the operator placed, as the station saw it: the initial correction less the one
// still needed, as vectors.
TVetor CorrecaoAplicada(const TRelatorio& r, int p)
{
    return SubtraiVetor(TVetor{r.Gramas.Inicial[p], r.Fase.Inicial[p]}, TVetor{r.Gramas.Final[p], r.Fase.Final[p]});
}

} // namespace

void MontaPreview(TVariaveisRelatorio& variaveis, const TRelatorio& r, bool quatroCasas, QChar separador,
                  const QList<TCampoAdicional>& campos, const QDate& data)
{
    const int f = quatroCasas ? 4 : 2;
    const auto adiciona = [&](const char* nome, const QString& valor) {
        variaveis.AdicionaVariavel(QString::fromUtf8(nome), Balanceamento, valor);
    };
    const auto f2 = [&](const char* nome, float valor) { adiciona(nome, Numero(valor, 2, separador)); };
    const auto fv = [&](const char* nome, float valor) { adiciona(nome, Numero(valor, f, separador)); };

    variaveis.Limpa();
    variaveis.AdicionaVariavel(QLatin1Char(' ') + Balanceamento);
    f2("RPM Trabalho", r.RPMTrabalho);
    f2("RPM Balanceamento", r.RPMBalanceamento);
    f2("Peso Rotor", r.PesoRotor);
    f2("Raio 1", r.Raio1);
    f2("Raio 2", r.Raio2);
    f2("Residual por Plano", r.ResidualporPlano);
    f2("Residual Rotor Kg", r.ResidualRotorKg);
    f2("Ângulo Inicial 1", r.Fase.Inicial[1]);
    f2("Ângulo Inicial 2", r.Fase.Inicial[2]);
    f2("Ângulo Final 1", r.Fase.Final[1]);
    f2("Ângulo Final 2", r.Fase.Final[2]);
    fv("Peso Inicial 1", r.Gramas.Inicial[1]);
    fv("gmm Inicial 1", r.gmm.Inicial[1]);
    fv("gmm Inicial 2", r.gmm.Inicial[2]);
    fv("ISOG Inicial 1", r.ISOG.Inicial[1]);
    fv("ISOG Inicial 2", r.ISOG.Inicial[2]);
    fv("Peso Inicial 2", r.Gramas.Inicial[2]);
    fv("Peso Final 1", r.Gramas.Final[1]);
    fv("Peso Final 2", r.Gramas.Final[2]);
    fv("Ideal Gramas 1", r.Gramas.Ideal[1]);
    fv("Ideal Gramas 2", r.Gramas.Ideal[2]);
    fv("Atual Gramas 1", r.Gramas.Final[1]);
    fv("Atual Gramas 2", r.Gramas.Final[2]);
    fv("Ideal ISOG 1", r.ISOG.Ideal[1]);
    fv("Ideal ISOG 2", r.ISOG.Ideal[2]);
    fv("Atual ISOG 1", r.ISOG.Final[1]);
    fv("Atual ISOG 2", r.ISOG.Final[2]);
    // Over the planes the job has; none when it has neither.
    const float g1 = r.ISOG.Final[1];
    const float g2 = r.ISOG.Final[2];
    fv("Total Atual ISOG", std::isnan(g1) ? g2 : std::isnan(g2) ? g1 : g1 + g2);
    fv("Ideal gmm 1", r.gmm.Ideal[1]);
    fv("Ideal gmm 2", r.gmm.Ideal[2]);
    fv("Atual gmm 1", r.gmm.Final[1]);
    fv("Atual gmm 2", r.gmm.Final[2]);
    adiciona("Miligramas", r.Miligramas ? QStringLiteral("True") : QStringLiteral("False"));

    const auto dia = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    adiciona("Data", CitaTexto(r.DataHora.isValid() ? dia(r.DataHora.date()) : dia(data)));
    adiciona("Hora", CitaTexto(r.DataHora.isValid() ? r.DataHora.time().toString(QStringLiteral("HH:mm")) : QString()));
    adiciona("Data Impressão", CitaTexto(dia(data)));
    adiciona("Resultado 1", CitaTexto(Resultado(r.Aprovado[0])));
    adiciona("Resultado 2", CitaTexto(Resultado(r.Aprovado[1])));
    adiciona("Resultado Rotor", CitaTexto(Resultado(ResultadoRotor(r))));
    adiciona("Unidade Peso", CitaTexto(r.Miligramas ? QStringLiteral("mg") : QStringLiteral("g")));
    adiciona("Unidade gmm", CitaTexto(r.Miligramas ? QStringLiteral("mg.mm") : QStringLiteral("g.mm")));
    // The calibration's assessment, empty texts for a job whose file has none.
    const auto qualidade = [&](const char* nome, float valor) {
        adiciona(nome, r.TemQualidade ? Numero(valor, 2, separador) : CitaTexto(QString()));
    };
    qualidade("Redução Esperada", r.ReducaoEsperada);
    qualidade("Redução P5", r.ReducaoP5);
    qualidade("Chance Redução Baixa", r.ChanceReducaoBaixa);
    qualidade("Efeito Prova 1", r.EfeitoProva1);
    qualidade("Efeito Prova 2", r.EfeitoProva2);
    adiciona("Aviso Calibração", CitaTexto(!r.TemQualidade ? QString()
                                           : r.AvisoCalibracao ? QStringLiteral("Sim") : QStringLiteral("Não")));

    // The certificate's own figures, each with the precision it has and its unit: speeds in whole
    // rpm, angles in whole degrees, masses and unbalances as the station showed them (four decimals
    // when the operator has the results shown so), typed sizes
    // without trailing zeros; the grade as "G 6,3", the rotor's whole permissible residual beside
    // each plane's share, and how much of its share each plane still uses.
    const QString peso = r.Miligramas ? QStringLiteral("mg") : QStringLiteral("g");
    const QString gmm = r.Miligramas ? QStringLiteral("mg.mm") : QStringLiteral("g.mm");
    const auto texto = [&](const char* nome, const QString& valor) { adiciona(nome, CitaTexto(valor)); };
    texto("Estação", r.Estacao);
    // The calibration by its file's name (another station's folders mean nothing here) and date.
    const QString nomeCalibracao = r.ArquivoCalibracao.mid(
        std::max(r.ArquivoCalibracao.lastIndexOf(u'/'), r.ArquivoCalibracao.lastIndexOf(u'\\')) + 1);
    const QString dataCalibracao =
        r.DataCalibracao.isValid() ? r.DataCalibracao.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    QString calibracao = nomeCalibracao;
    if (!dataCalibracao.isEmpty())
        calibracao = (nomeCalibracao.isEmpty() ? QStringLiteral("não salva") : nomeCalibracao) + QStringLiteral(", ")
                     + dataCalibracao;
    texto("Calibração Usada", calibracao);
    texto("Grau de Qualidade", r.ClasseISOG.isEmpty() ? QString() : QStringLiteral("G ") + r.ClasseISOG);
    texto("Massa do Rotor", Natural(r.PesoRotor, separador, QStringLiteral("kg")));
    texto("Residual Permissível Rotor", ComoAEstacao(r.ResidualRotorKg * r.PesoRotor, separador, gmm));
    texto("Rotação de Balanceamento", Inteiro(r.RPMBalanceamento, QStringLiteral("rpm")));
    texto("Rotação de Trabalho", Inteiro(r.RPMTrabalho, QStringLiteral("rpm")));
    for (int p = 1; p <= 2; ++p) {
        const auto poe = [&](const char* prefixo, const QString& valor) {
            variaveis.AdicionaVariavel(QString::fromUtf8(prefixo) + QString::number(p), Balanceamento,
                                       CitaTexto(valor));
        };
        const float raio = p == 1 ? r.Raio1 : r.Raio2;
        poe("Raio de Correção ", Natural(raio, separador, QStringLiteral("mm")));
        const QString massaInicial = ComoAEstacao(r.Gramas.Inicial[p], separador, peso, quatroCasas);
        const QString posicaoInicial = Graus(r.Fase.Inicial[p]);
        const QString massaFinal = ComoAEstacao(r.Gramas.Final[p], separador, peso, quatroCasas);
        const QString posicaoFinal = Graus(r.Fase.Final[p]);
        const TVetor aplicada = CorrecaoAplicada(r, p);
        const QString massaAplicada = ComoAEstacao(aplicada.Amp, separador, peso, quatroCasas);
        const QString posicaoAplicada = Graus(aplicada.Amp > 0 ? aplicada.Fase : NAN);
        poe("Massa Inicial ", massaInicial);
        poe("Posição Inicial ", posicaoInicial);
        poe("Correção Inicial ", Correcao(massaInicial, posicaoInicial));
        poe("Massa Aplicada ", massaAplicada);
        poe("Posição Aplicada ", posicaoAplicada);
        poe("Correção Aplicada ", Correcao(massaAplicada, posicaoAplicada));
        poe("Massa Final ", massaFinal);
        poe("Posição Final ", posicaoFinal);
        poe("Correção Final ", Correcao(massaFinal, posicaoFinal));
        poe("Massa Permissível ", ComoAEstacao(r.Gramas.Ideal[p], separador, peso, quatroCasas));
        poe("Desbalanceamento Inicial ", ComoAEstacao(r.gmm.Inicial[p], separador, gmm, quatroCasas));
        poe("Desbalanceamento Final ", ComoAEstacao(r.gmm.Final[p], separador, gmm, quatroCasas));
        poe("Desbalanceamento Permissível ", ComoAEstacao(r.gmm.Ideal[p], separador, gmm, quatroCasas));
        const float ideal = r.gmm.Ideal[p];
        poe("Uso do Permissível ", Inteiro(ideal > 0 ? 100.0 * r.gmm.Final[p] / ideal : NAN, QStringLiteral("%")));
        variaveis.AdicionaVariavel(QStringLiteral("Plano Em Uso %1").arg(p), Balanceamento,
                                   PlanoEmUso(!r.DoisPlanos, r.PlanoUsado == 1, p) ? QStringLiteral("True")
                                                                                   : QStringLiteral("False"));
    }

    variaveis.AdicionaVariavel(QLatin1Char(' ') + DadosAdicionais);
    for (const TCampoAdicional& campo : campos)
        variaveis.DefineValor(campo.Nome, CitaTexto(campo.Texto));
}

QStringList NomesDadosAdicionais(const TModeloRelatorio& modelo)
{
    // Through the variable list, so a name declared twice or typed in another Unicode form counts once.
    TVariaveisRelatorio variaveis;
    for (const TDeclaracaoVariavel& v : modelo.Variaveis)
        variaveis.AdicionaVariavel(v.Nome, v.Categoria, v.Valor);
    return variaveis.NomesDaCategoria(DadosAdicionais);
}
