#include "ArquivoDados.h"

#include "ArquivoIni.h"
#include "Localidade.h"

#include <cfloat>
#include <cmath>

namespace {

const QString Dados = QStringLiteral("Dados");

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
}
