#include "ArquivoDados.h"

#include "ArquivoIni.h"
#include "Localidade.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const QString Dados = QStringLiteral("Dados");
// The calibration's assessment; a file of an older station has no such section.
const QString QualidadeCalibracao = QStringLiteral("QualidadeCalibracao");

// "%2.4f": four decimals.
QString QuatroCasas(double valor, QChar separador)
{
    QString texto = QString::number(valor, 'f', 4);
    texto.replace(u'.', separador);
    return texto;
}

} // namespace

bool GravaArquivoDados(const QString& caminho, const TDadosBalanceamento& d, QChar separador, QString& erro)
{
    TArquivoIni ini(caminho);
    ini.WriteString(Dados, QStringLiteral("PesoRotor"), d.PesoRotor);
    ini.WriteString(Dados, QStringLiteral("ClasseISOG"), d.ClasseISOG);
    ini.WriteString(Dados, QStringLiteral("RPMTrabalho"), d.RPMTrabalho);
    ini.WriteString(Dados, QStringLiteral("RPMBalanceamento"), TextoFormatado(d.RotacaoReferencia, separador));
    ini.WriteString(Dados, QStringLiteral("Raio1"), d.Raio1);
    ini.WriteString(Dados, QStringLiteral("Raio2"), d.Raio2);
    ini.WriteString(Dados, QStringLiteral("ResidualRotorKg"), TextoFormatado(d.ResidualRotorKg, separador));
    ini.WriteString(Dados, QStringLiteral("ResidualPlano"), TextoFormatado(d.ResidualPlano, separador));

    const auto numero = [&](float valor) {
        return d.QuatroCasas ? QuatroCasas(valor, separador) : TextoFormatado(valor, separador);
    };
    const TValoresBalanceamento& v = d.Valores;
    for (int p = 1; p <= 2; ++p) {
        const auto chave = [p](const char* nome) { return QLatin1String(nome) + QString::number(p); };
        ini.WriteString(QStringLiteral("Gramas"), chave("Inicial"), numero(v.Gramas.Inicial[p]));
        ini.WriteString(QStringLiteral("Fase"), chave("Inicial"), numero(v.Fase.Inicial[p]));
        ini.WriteString(QStringLiteral("gmm"), chave("Inicial"), numero(v.gmm.Inicial[p]));
        ini.WriteString(QStringLiteral("ISOG"), chave("Inicial"), numero(v.ISOG.Inicial[p]));
        ini.WriteString(QStringLiteral("Gramas"), chave("Final"), numero(v.Gramas.Final[p]));
        ini.WriteString(QStringLiteral("Fase"), chave("Final"), numero(v.Fase.Final[p]));
        ini.WriteString(QStringLiteral("ISOG"), chave("Final"), numero(v.ISOG.Final[p]));
        ini.WriteString(QStringLiteral("gmm"), chave("Final"), numero(v.gmm.Final[p]));
        ini.WriteString(QStringLiteral("Gramas"), chave("Ideal"), numero(v.Gramas.Ideal[p]));
        ini.WriteString(QStringLiteral("gmm"), chave("Ideal"), numero(v.gmm.Ideal[p]));
        ini.WriteString(QStringLiteral("ISOG"), chave("Ideal"), numero(v.ISOG.Ideal[p]));
    }
    ini.WriteBool(Dados, QStringLiteral("UmPlano"), d.UmPlano);
    ini.WriteBool(Dados, QStringLiteral("PlanoUsado"), d.PlanoUsado);
    ini.WriteBool(Dados, QStringLiteral("Miligramas"), d.Miligramas);

    if (d.Qualidade.Valida) {
        const TQualidadeCalibracao& q = d.Qualidade;
        // Percentages to a tenth, cut like the calibration's own texts (29.97 % is not 30 %).
        const auto decimo = [&](double valor) {
            const double cortado = std::floor(std::clamp(valor, -1000.0, 1.0e6) * 10) / 10;
            return QString::number(cortado, 'f', 1).replace(u'.', separador);
        };
        ini.WriteString(QualidadeCalibracao, QStringLiteral("ReducaoEsperada"), decimo(q.UrrEsperado));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("ReducaoP5"), decimo(q.UrrP5));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("ChanceReducaoBaixa"), decimo(q.ChanceUrrBaixa));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("EfeitoProva1"), decimo(q.EfeitoProva[0]));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("EfeitoProva2"), decimo(q.EfeitoProva[1]));
        ini.WriteBool(QualidadeCalibracao, QStringLiteral("Aviso"), q.Aviso);
    }

    if (!ini.Salva()) {
        erro = ini.Erro();
        return false;
    }
    erro.clear();
    return true;
}

namespace {

// A number written with either separator; the field keeps its value when there is none.
void LeNumero(const TArquivoIni& ini, const QString& secao, const QString& chave, float& campo)
{
    QString texto = ini.ReadString(secao, chave, QString()).trimmed();
    texto.replace(u'.', u',');
    double valor = 0;
    if (texto.isEmpty() || !TextoParaReal(texto, u',', valor) || !std::isfinite(valor) || std::fabs(valor) > FLT_MAX)
        return;
    campo = static_cast<float>(valor);
}

} // namespace

void LeArquivoDados(const QString& caminho, TRelatorio& r, bool usouISO)
{
    const TArquivoIni ini(caminho);
    LeNumero(ini, Dados, QStringLiteral("PesoRotor"), r.PesoRotor);
    LeNumero(ini, Dados, QStringLiteral("RPMTrabalho"), r.RPMTrabalho);
    LeNumero(ini, Dados, QStringLiteral("RPMBalanceamento"), r.RPMBalanceamento);
    LeNumero(ini, Dados, QStringLiteral("Raio1"), r.Raio1);
    LeNumero(ini, Dados, QStringLiteral("Raio2"), r.Raio2);
    LeNumero(ini, Dados, QStringLiteral("ResidualRotorKg"), r.ResidualRotorKg);
    LeNumero(ini, Dados, QStringLiteral("ResidualPlano"), r.ResidualporPlano);

    for (int p = 1; p <= 2; ++p) {
        const QString inicial = QStringLiteral("Inicial%1").arg(p);
        const QString ideal = QStringLiteral("Ideal%1").arg(p);
        const QString final = QStringLiteral("Final%1").arg(p);
        LeNumero(ini, QStringLiteral("Gramas"), inicial, r.Gramas.Inicial[p]);
        LeNumero(ini, QStringLiteral("Fase"), inicial, r.Fase.Inicial[p]);
        LeNumero(ini, QStringLiteral("gmm"), inicial, r.gmm.Inicial[p]);
        LeNumero(ini, QStringLiteral("ISOG"), inicial, r.ISOG.Inicial[p]);
        LeNumero(ini, QStringLiteral("Gramas"), ideal, r.Gramas.Ideal[p]);
        LeNumero(ini, QStringLiteral("gmm"), ideal, r.gmm.Ideal[p]);
        LeNumero(ini, QStringLiteral("ISOG"), ideal, r.ISOG.Ideal[p]);
        LeNumero(ini, QStringLiteral("Gramas"), final, r.Gramas.Final[p]);
        LeNumero(ini, QStringLiteral("Fase"), final, r.Fase.Final[p]);
        LeNumero(ini, QStringLiteral("gmm"), final, r.gmm.Final[p]);
        LeNumero(ini, QStringLiteral("ISOG"), final, r.ISOG.Final[p]);
    }

    r.UsouISO = usouISO;
    r.DoisPlanos = !ini.ReadBool(Dados, QStringLiteral("UmPlano"), false);
    r.Miligramas = ini.ReadBool(Dados, QStringLiteral("Miligramas"), false);
    r.PlanoUsado = ini.ReadBool(Dados, QStringLiteral("PlanoUsado"), true) ? 1 : 2;

    // The assessment belongs to this job alone: a file without it leaves none from the previous one.
    TRelatorio semQualidade;
    r.ReducaoEsperada = semQualidade.ReducaoEsperada;
    r.ReducaoP5 = semQualidade.ReducaoP5;
    r.ChanceReducaoBaixa = semQualidade.ChanceReducaoBaixa;
    r.EfeitoProva1 = semQualidade.EfeitoProva1;
    r.EfeitoProva2 = semQualidade.EfeitoProva2;
    r.TemQualidade = false;
    float reducao = NAN;
    LeNumero(ini, QualidadeCalibracao, QStringLiteral("ReducaoEsperada"), reducao);
    if (std::isfinite(reducao)) {
        r.TemQualidade = true;
        r.ReducaoEsperada = reducao;
        LeNumero(ini, QualidadeCalibracao, QStringLiteral("ReducaoP5"), r.ReducaoP5);
        LeNumero(ini, QualidadeCalibracao, QStringLiteral("ChanceReducaoBaixa"), r.ChanceReducaoBaixa);
        LeNumero(ini, QualidadeCalibracao, QStringLiteral("EfeitoProva1"), r.EfeitoProva1);
        LeNumero(ini, QualidadeCalibracao, QStringLiteral("EfeitoProva2"), r.EfeitoProva2);
    }
    r.AvisoCalibracao = r.TemQualidade && ini.ReadBool(QualidadeCalibracao, QStringLiteral("Aviso"), false);
}
