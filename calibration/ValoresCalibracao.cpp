/*
 * Gives the calibration values access by control name, and holds the parsing and range rules their
 * numeric fields follow. One table of control names and pointers to string members backs both
 * Campo and NomesDosCampos, so a field added there can be found by name and is listed in the same
 * order. FaixaDoCampo picks a range from the name's prefix. NumeroNaFaixa and GrauDoTexto check a
 * text against a range. DadosDaCalibracao turns the texts into the numbers the solvers read.
 */
#include "ValoresCalibracao.h"

#include "NumIOTexto.h"

#include <QLocale>

#include <utility>
#include <vector>

namespace {

using TMembro = QString TValoresCalibracao::*;

// Built once, on the first call. Its order is the order NomesDosCampos reports, and its 30 names
// are compared exactly, case included.
const std::vector<std::pair<QString, TMembro>>& TabelaCampos()
{
    static const std::vector<std::pair<QString, TMembro>> Tabela = {
        {QStringLiteral("ComboBoxISO"), &TValoresCalibracao::ComboBoxISO},
        {QStringLiteral("NumIOGramas1"), &TValoresCalibracao::NumIOGramas1},
        {QStringLiteral("NumIOGramas2"), &TValoresCalibracao::NumIOGramas2},
        {QStringLiteral("NumIOPesoRotor"), &TValoresCalibracao::NumIOPesoRotor},
        {QStringLiteral("NumIORPMTrabalho"), &TValoresCalibracao::NumIORPMTrabalho},
        {QStringLiteral("NumIOPesoPadrao"), &TValoresCalibracao::NumIOPesoPadrao},
        {QStringLiteral("NumIOA1RI"), &TValoresCalibracao::NumIOA1RI},
        {QStringLiteral("NumIOF1RI"), &TValoresCalibracao::NumIOF1RI},
        {QStringLiteral("NumIOA2RI"), &TValoresCalibracao::NumIOA2RI},
        {QStringLiteral("NumIOF2RI"), &TValoresCalibracao::NumIOF2RI},
        {QStringLiteral("NumIOA1SM"), &TValoresCalibracao::NumIOA1SM},
        {QStringLiteral("NumIOF1SM"), &TValoresCalibracao::NumIOF1SM},
        {QStringLiteral("NumIOA2SM"), &TValoresCalibracao::NumIOA2SM},
        {QStringLiteral("NumIOF2SM"), &TValoresCalibracao::NumIOF2SM},
        {QStringLiteral("NumIOA1M1"), &TValoresCalibracao::NumIOA1M1},
        {QStringLiteral("NumIOF1M1"), &TValoresCalibracao::NumIOF1M1},
        {QStringLiteral("NumIOA2M1"), &TValoresCalibracao::NumIOA2M1},
        {QStringLiteral("NumIOF2M1"), &TValoresCalibracao::NumIOF2M1},
        {QStringLiteral("NumIOA1M2"), &TValoresCalibracao::NumIOA1M2},
        {QStringLiteral("NumIOF1M2"), &TValoresCalibracao::NumIOF1M2},
        {QStringLiteral("NumIOA2M2"), &TValoresCalibracao::NumIOA2M2},
        {QStringLiteral("NumIOF2M2"), &TValoresCalibracao::NumIOF2M2},
        {QStringLiteral("NumIOPesoM1"), &TValoresCalibracao::NumIOPesoM1},
        {QStringLiteral("NumIOAnguloM1"), &TValoresCalibracao::NumIOAnguloM1},
        {QStringLiteral("NumIORaioM1"), &TValoresCalibracao::NumIORaioM1},
        {QStringLiteral("NumIODiv1"), &TValoresCalibracao::NumIODiv1},
        {QStringLiteral("NumIOPesoM2"), &TValoresCalibracao::NumIOPesoM2},
        {QStringLiteral("NumIOAnguloM2"), &TValoresCalibracao::NumIOAnguloM2},
        {QStringLiteral("NumIORaioM2"), &TValoresCalibracao::NumIORaioM2},
        {QStringLiteral("NumIODiv2"), &TValoresCalibracao::NumIODiv2},
    };
    return Tabela;
}

} // namespace

bool TValoresCalibracao::PlanoEmUso(int plano) const
{
    // With two planes every plane is in use; with one plane, only the plane equal to the bearing
    // is. For example, one plane on bearing 2 gives PlanoEmUso(1) false and PlanoEmUso(2) true.
    return RadioButtonDoisPlanos || plano == Mancal();
}

QString* TValoresCalibracao::Campo(const QString& nome)
{
    // A linear search in which the first exact match wins. A name outside the table, such as
    // lbledtCliente, gives nullptr.
    for (const auto& [n, membro] : TabelaCampos())
        if (n == nome)
            return &(this->*membro);
    return nullptr;
}

const QString* TValoresCalibracao::Campo(const QString& nome) const
{
    // Reuses the non-const lookup and hands back a const pointer, so callers of this overload
    // cannot write through it.
    return const_cast<TValoresCalibracao*>(this)->Campo(nome);
}

const QStringList& TValoresCalibracao::NomesDosCampos()
{
    static const QStringList Nomes = [] {
        QStringList nomes;
        for (const auto& par : TabelaCampos())
            nomes << par.first;
        return nomes;
    }();
    return Nomes;
}

void TValoresCalibracao::SelecionaQualidade(bool iso, bool gramas, bool gmm)
{
    RadioButtonIso = iso;
    RadioButtonGramas = gramas;
    RadioButtonGmm = gmm;
}

void TValoresCalibracao::SelecionaMancal(int mancal)
{
    // Any value other than 1 or 2 unselects both bearings, and Mancal() then reports 2.
    RadioButtonMancal1 = mancal == 1;
    RadioButtonMancal2 = mancal == 2;
}

double ValorCampo(const QString& texto)
{
    return ValorDoTexto(texto, itDynamic, dsBoth);
}

TFaixaCampo FaixaDoCampo(const QString& nome)
{
    // The order of the tests matters. NumIOAngulo is tested before the NumIOA branch so that
    // angles never take the amplitude range. For example, NumIOAnguloM1 gives -360..360, NumIOA1RI
    // gives 0..1e6 and NumIOA2SM gives 1e-6..1e6.
    const auto comeca = [&nome](const char* prefixo) { return nome.startsWith(QLatin1String(prefixo)); };
    if (comeca("NumIOAngulo"))
        return FaixaAngulo;
    if (comeca("NumIOPesoRotor"))
        return {1e-4, 1e6};                 // kg
    if (comeca("NumIORPMTrabalho"))
        return {1, RotacaoMaxima};
    if (comeca("NumIOPesoM") || comeca("NumIOPesoPadrao"))
        return {1e-6, 1e9};                 // g or mg
    if (comeca("NumIORaioM"))
        return {1e-3, 1e6};                 // mm
    if (comeca("NumIODiv"))
        return {1, 360};
    if (comeca("NumIOGramas"))
        return {1e-6, 1e12};                // g, mg, g.mm or mg.mm
    if (nome == QLatin1String("ComboBoxISO"))
        return FaixaGrau;
    if (comeca("NumIOF"))
        return FaixaAngulo;
    if (comeca("NumIOA") && nome.endsWith(QLatin1String("RI")))
        return {0, FaixaAmplitude.Maximo};
    return FaixaAmplitude;
}

std::optional<double> NumeroNaFaixa(const QString& texto, TFaixaCampo faixa)
{
    // A blank text is refused before parsing, so an empty field never counts as the 0 that
    // ValorCampo would give it.
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const TResultadoTexto r = LeituraDoTexto(texto, itDynamic, dsBoth);
    // The negated comparison also refuses NaN, which fails both bounds. A value out of range, such
    // as 1e300, is refused rather than clamped.
    if (!r.Valido || !(r.Valor >= faixa.Minimo && r.Valor <= faixa.Maximo))
        return std::nullopt;
    return r.Valor;
}

std::optional<double> GrauDoTexto(const QString& texto)
{
    QString t = texto.trimmed();
    // More than one separator in all, as in 1.000,5, is refused. The single one left becomes a
    // point for the C locale, so 6,3 reads as 6.3, which lies within FaixaGrau.
    if (t.count(u',') + t.count(u'.') > 1)
        return std::nullopt;
    t.replace(u',', u'.');
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double grau = c.toDouble(t, &ok);
    if (!ok || !(grau >= FaixaGrau.Minimo && grau <= FaixaGrau.Maximo))
        return std::nullopt;
    return grau;
}

TDadosCalibracao DadosDaCalibracao(const TValoresCalibracao& v)
{
    TDadosCalibracao d;
    // Each field goes through ValorCampo, so a text that is not a number becomes 0 here rather
    // than an error. The residual, grade and rotor fields are not copied.
    d.A1SM = ValorCampo(v.NumIOA1SM);
    d.F1SM = ValorCampo(v.NumIOF1SM);
    d.A2SM = ValorCampo(v.NumIOA2SM);
    d.F2SM = ValorCampo(v.NumIOF2SM);
    d.A1M1 = ValorCampo(v.NumIOA1M1);
    d.F1M1 = ValorCampo(v.NumIOF1M1);
    d.A2M1 = ValorCampo(v.NumIOA2M1);
    d.F2M1 = ValorCampo(v.NumIOF2M1);
    d.A1M2 = ValorCampo(v.NumIOA1M2);
    d.F1M2 = ValorCampo(v.NumIOF1M2);
    d.A2M2 = ValorCampo(v.NumIOA2M2);
    d.F2M2 = ValorCampo(v.NumIOF2M2);
    d.PesoM1 = ValorCampo(v.NumIOPesoM1);
    d.AnguloM1 = ValorCampo(v.NumIOAnguloM1);
    d.RaioM1 = ValorCampo(v.NumIORaioM1);
    d.PesoM2 = ValorCampo(v.NumIOPesoM2);
    d.AnguloM2 = ValorCampo(v.NumIOAnguloM2);
    d.RaioM2 = ValorCampo(v.NumIORaioM2);
    // Two planes report bearing 1; one plane reports the bearing that Mancal() selects.
    d.Mancal = v.DoisPlanos() ? 1 : v.Mancal();
    return d;
}
