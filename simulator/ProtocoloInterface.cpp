/*
 * Builds the text records the simulated interface sends and cuts the program's incoming bytes into
 * commands. The formatting methods are const and depend only on the format settings and the
 * identification text. Recebe keeps an unfinished line in FBuffer between calls, so a chunk may
 * split a command anywhere. Interpreta fills the command log, relay state and identification
 * count, which LimpaComandos resets.
 */
#include "ProtocoloInterface.h"

#include <cmath>

namespace {

// A command longer than this is noise on the line, not something the program sends.
constexpr qsizetype ComprimentoMaximoComando = 64;

} // namespace

TProtocoloInterface::TProtocoloInterface(const TFormatoRegistros& formato)
    : FFormato(formato)
{
}

QByteArray TProtocoloInterface::FimDeLinha() const
{
    return FFormato.FimCrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
}

QByteArray TProtocoloInterface::Registro(char tipo, double valor, int casas) const
{
    // `!(valor > 0)` is also true for NaN, so negatives, zero, NaN and infinities all become 0;
    // for example -3.2 with 2 decimals gives "A0.00". Negative decimal counts are treated as 0.
    if (!(valor > 0) || !std::isfinite(valor))
        valor = 0;
    // QByteArray::number ignores the locale: always "." as the decimal separator.
    return QByteArray(1, tipo) + QByteArray::number(valor, 'f', std::max(0, casas)) + FimDeLinha();
}

QByteArray TProtocoloInterface::FormataLeitura(const TLeituraRotor& leitura) const
{
    // A zero or NaN speed gives an empty result, which Escreve refuses to send, so EnviaLeitura
    // reports false and counts nothing.
    if (!(leitura.Rotacao > 0))
        return {};
    QByteArray texto;
    // Row p-1 holds the amplitude and phase letters of plane p: plane 1 is A/B, plane 2 is C/D.
    const char letras[2][2] = {{'A', 'B'}, {'C', 'D'}};
    for (int p = 1; p <= 2; ++p) {
        const TVibracaoPlano& plano = leitura.Plano(p);
        texto += Registro(letras[p - 1][0], plano.Amplitude, FFormato.CasasAmplitude);
        QByteArray fase = Registro(letras[p - 1][1], plano.Fase, FFormato.CasasFase);
        // 359.96 rounds to 360.0, which is 0 on the dial.
        if (QByteArray::number(plano.Fase, 'f', std::max(0, FFormato.CasasFase)).toDouble() >= 360)
            fase = Registro(letras[p - 1][1], 0, FFormato.CasasFase);
        texto += fase;
    }
    // Speed comes last; 2400.4 rpm with 0 decimals and a stable rotor gives "E2400" and the line
    // end.
    texto += Registro(leitura.Estavel ? 'E' : 'G', leitura.Rotacao, FFormato.CasasRotacao);
    return texto;
}

QByteArray TProtocoloInterface::RegistroCalibrar() const
{
    return QByteArrayLiteral("F") + FimDeLinha();
}

QByteArray TProtocoloInterface::Identificacao() const
{
    return FIdentificacao + FimDeLinha();
}

QList<TComandoInterface> TProtocoloInterface::Recebe(const QByteArray& dados)
{
    QList<TComandoInterface> comandos;
    // "AT" in one call and "T\r" in the next give one "ATT" command. Characters past the 64th of a
    // line are dropped, and the shortened line is still delivered at its CR.
    for (const char c : dados) {
        if (c == '\n')
            continue;
        if (c != '\r') {
            if (FBuffer.size() < ComprimentoMaximoComando)
                FBuffer += c;
            continue;
        }
        // Consecutive CRs, such as an empty line, produce no command.
        if (FBuffer.isEmpty())
            continue;
        comandos.append(Interpreta(FBuffer));
        FBuffer.clear();
    }
    return comandos;
}

TComandoInterface TProtocoloInterface::Interpreta(const QByteArray& linha)
{
    // Every completed line is logged, unknown ones included.
    FComandos.append(linha);
    TComandoInterface comando;
    comando.Texto = linha;
    if (linha == "ATT") {
        comando.Tipo = TComandoInterface::TTipo::Identificacao;
        ++FPedidosIdentificacao;
    } else if (linha == "RELE0" || linha == "RELE1") {
        comando.Tipo = TComandoInterface::TTipo::Rele;
        comando.ReleLigado = linha.back() == '1';
        FRele = comando.ReleLigado;
    }
    return comando;
}

void TProtocoloInterface::LimpaComandos()
{
    // FBuffer is kept, so a command half received still completes after this.
    FComandos.clear();
    FRele.reset();
    FPedidosIdentificacao = 0;
}
