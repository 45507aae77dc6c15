// The numeric field's scanners fed whatever an operator could type or paste. Scans stop inside
// the text, a text taken as a number has a value within the field's limits, and the value a field
// reports is always a usable number.
#include "ApoioFuzz.h"

#include "NumIOTexto.h"

#include <cmath>

namespace {

void ExigeVarredura(const TVarredura& v, const QString& texto, const char* qual)
{
    Exige(v.Posicao >= 0 && v.Posicao <= texto.size(), qual, texto);
    Exige(!std::isnan(v.Valor), qual, texto);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const auto formato = static_cast<TInFormat>(escolhas.Entre(itExp, itDynamic));
    const auto separador = static_cast<TDecPSep>(escolhas.Entre(dsDot, dsBoth));
    const double x = escolhas.Real();
    const auto casas = static_cast<int>(escolhas.Entre(-2, 20));
    const auto n = static_cast<std::uint32_t>(escolhas.Proximo());
    const auto digitos = static_cast<int>(escolhas.Entre(-2, 40));
    const QByteArray bytes = Entrada(dados, tamanho);
    const QString texto = QString::fromUtf8(bytes);

    ExigeVarredura(ScanFloat(texto, true, separador), texto, "ScanFloat with exponent");
    ExigeVarredura(ScanFloat(texto, false, separador), texto, "ScanFloat");
    ExigeVarredura(ScanInteger(texto), texto, "ScanInteger");
    ExigeVarredura(ScanHex(texto), texto, "ScanHex");
    ExigeVarredura(ScanOctal(texto), texto, "ScanOctal");
    ExigeVarredura(ScanBinary(texto), texto, "ScanBinary");

    const TResultadoTexto r = ParseText(texto, formato, separador);
    if (r.Valido)
        Exige(std::isfinite(r.Valor) && std::abs(r.Valor) <= LimiteNumIO, "a number within the field's limits", texto);
    const double valor = ValorDoTexto(texto, formato, separador);
    Exige(std::isfinite(valor) && std::abs(valor) <= LimiteNumIO, "a field's value is a usable number", texto);

    // The texts a field shows for any value.
    (void)FormatFloatTextExp(x);
    (void)FormatFloatTextFixo(x, casas);
    (void)TextoDoValor(x, formato);
    (void)HexText(n, digitos);
    (void)OctText(n, digitos);
    (void)BinText(n, digitos);
    return 0;
}
