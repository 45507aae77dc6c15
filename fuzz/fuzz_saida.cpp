// The output port: the operator's message template (from the options window or a settings file)
// built with any values, and the commands a machine controller sends. A template too long for the
// field is refused with EMensagemSaida and nothing else; any other builds.
#include "ApoioFuzz.h"

#include "Localidade.h"
#include "SaidaAuxiliar.h"
#include "Windows1252.h"

#include <bit>
#include <limits>

namespace {

float Valor(TEscolhas& escolhas)
{
    switch (escolhas.Entre(0, 3)) {
    case 0: return std::numeric_limits<float>::infinity();
    case 1: return std::numeric_limits<float>::quiet_NaN();
    case 2: return std::bit_cast<float>(static_cast<std::uint32_t>(escolhas.Proximo()));
    default: return static_cast<float>(escolhas.Entre(-100000, 100000)) / 100.0f;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const bool virgula = escolhas.Sim();
    TDadosSaida d;
    d.MiliGramas = escolhas.Sim();
    d.Rotacao = Valor(escolhas);
    for (int p = 1; p <= 2; ++p) {
        d.Valores.Gramas.Final[p] = Valor(escolhas);
        d.Valores.gmm.Final[p] = Valor(escolhas);
        d.Valores.ISOG.Final[p] = Valor(escolhas);
    }
    const QByteArray bytes = Entrada(dados, tamanho);
    const QString modelo = DecodificaWindows1252(bytes);
    TFormatoLocalTemporario local(virgula ? FormatoPtBR() : FormatoEnUS());

    try {
        (void)MontaMensagemSaida(modelo, d);
        Exige(modelo.size() <= TamanhoMaximoModelo, "a template too long is refused", modelo);
    } catch (const EMensagemSaida&) {
        Exige(modelo.size() > TamanhoMaximoModelo, "a template that fits builds", modelo);
    }

    // The same bytes as commands from the controller, whole and one by one.
    TEstadoLink estadoInteiro, estadoPicado;
    TComandosSaida inteiro(estadoInteiro), picado(estadoPicado);
    int contagem[2][2] = {};
    inteiro.AoBalance = [&] { ++contagem[0][0]; };
    inteiro.AoResultado = [&] { ++contagem[0][1]; };
    picado.AoBalance = [&] { ++contagem[1][0]; };
    picado.AoResultado = [&] { ++contagem[1][1]; };
    inteiro.Recebe(bytes);
    for (char c : bytes)
        picado.Recebe(QByteArray(1, c));
    Exige(contagem[0][0] == contagem[1][0] && contagem[0][1] == contagem[1][1],
          "the same commands whatever the chunks");
    return 0;
}
