#include "MontaPreview.h"

#include <cmath>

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

// The plane's verdict as the main window gives it: approved when the remaining correction mass is
// below the permissible one. Without a permissible mass, or without a final value, there is none.
QString Resultado(const TValores& gramas, int plano)
{
    const float final_ = gramas.Final[plano];
    const float ideal = gramas.Ideal[plano];
    if (!std::isfinite(final_) || !std::isfinite(ideal) || ideal <= 0)
        return QString();
    return final_ < ideal ? QStringLiteral("Aprovado") : QStringLiteral("Reprovado");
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
    fv("Total Atual ISOG", r.ISOG.Final[1] + r.ISOG.Final[2]);
    fv("Ideal gmm 1", r.gmm.Ideal[1]);
    fv("Ideal gmm 2", r.gmm.Ideal[2]);
    fv("Atual gmm 1", r.gmm.Final[1]);
    fv("Atual gmm 2", r.gmm.Final[2]);
    adiciona("Miligramas", r.Miligramas ? QStringLiteral("True") : QStringLiteral("False"));

    adiciona("Data", CitaTexto(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString()));
    adiciona("Resultado 1", CitaTexto(Resultado(r.Gramas, 1)));
    adiciona("Resultado 2", CitaTexto(Resultado(r.Gramas, 2)));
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
