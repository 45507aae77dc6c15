/*
 * Describes every Modbus value of the station as rows of static tables, each pairing an address,
 * name and type with a captureless function that reads one field of a TLeituraEstacao. MontaImagem
 * walks the input-register and discrete-input tables to turn one reading into the server's arrays,
 * converting each value with Inteiro16 or Palavras. TabelaDocumentacao walks the same tables, plus
 * the status bits and command rows, to print Markdown. The input table is assembled once at
 * start-up from a general block at 0–14 and two plane blocks at 20 and 40, and its last row fixes
 * the size of the register space.
 */
#include "MapaRegistros.h"

#include <QStringList>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

using T = TLeituraEstacao;
using enum TTipoRegistro;

// The enum's values 0, 1 and 2 are the register's values, so a verdict goes through the table as a
// plain number with scale 1.
double Veredito(TVereditoModbus v)
{
    return static_cast<double>(v);
}

// Bits of the status word; the table below packs them.
const TBitEstado TabelaBits[] = {
    {0, "InterfaceEncontrada", "a interface foi encontrada (USB ou busca de porta) ou a porta serial dela está aberta", [](const T& l) { return l.InterfaceEncontrada; }},
    {1, "RotacaoNaFaixa", "rotação entre 0,9 e 1,1 vez a rotação de referência", [](const T& l) { return l.RotacaoNaFaixa; }},
    {2, "Estabilizado", "\"Estabilização OK\": a interface mandou rotação estável", [](const T& l) { return l.Estabilizado; }},
    {3, "Calibrado", "há uma calibração em uso", [](const T& l) { return l.Calibrado; }},
    {4, "Rele", "relé da interface ligado (peça aprovada)", [](const T& l) { return l.Rele; }},
    {5, "AvisoCalibracao", "a avaliação da calibração em uso deu aviso", [](const T& l) { return l.AvisoCalibracao; }},
    {6, "Miligramas", "massas em mg (\"mili gramas\"), senão em g", [](const T& l) { return l.Miligramas; }},
    {7, "MediaConcluida", "a média das leituras está concluída", [](const T& l) { return l.MediaConcluida; }},
    {8, "Calibrando", "a janela principal está em calibração", [](const T& l) { return l.Calibrando; }},
};

// ORs one bit for each row of TabelaBits whose source is true: InterfaceEncontrada and Calibrado
// alone give bits 0 and 3, so the word is 9. MontaImagem stores it as an unsigned 16-bit value
// with scale 1.
double PalavraEstado(const T& l)
{
    quint32 palavra = 0;
    for (const TBitEstado& b : TabelaBits) {
        if (b.Fonte(l))
            palavra |= 1u << b.Bit;
    }
    return palavra;
}

// The plane number is a template parameter so that i is a constant the lambdas can use without
// capturing, which keeps them convertible to the table's plain function pointers. Five float rows
// take two registers each (base to base+9) and six scaled rows take one each (base+10 to base+15),
// so plane 1 at 20 fills 20–35. Each x100 or x10 row repeats a float's source, and MontaImagem
// applies the scale.
template <int P>
std::array<TRegistroEntrada, 11> Plano(quint16 base)
{
    constexpr int i = P - 1;
    return {{
        {quint16(base + 0), P == 1 ? "Massa1" : "Massa2", F32, 1, "g ou mg", "massa de correção do medidor do plano",
         [](const T& l) -> double { return l.Planos[i].Massa; }},
        {quint16(base + 2), P == 1 ? "Angulo1" : "Angulo2", F32, 1, "graus", "ângulo de correção do medidor do plano",
         [](const T& l) -> double { return l.Planos[i].Angulo; }},
        {quint16(base + 4), P == 1 ? "Raio1" : "Raio2", F32, 1, "mm", "raio de correção do medidor do plano",
         [](const T& l) -> double { return l.Planos[i].Raio; }},
        {quint16(base + 6), P == 1 ? "Permissivel1" : "Permissivel2", F32, 1, "g ou mg", "massa permissível no raio de correção",
         [](const T& l) -> double { return l.Planos[i].Permissivel; }},
        {quint16(base + 8), P == 1 ? "Atual1" : "Atual2", F32, 1, "g ou mg", "massa atual no raio de correção (a do veredito)",
         [](const T& l) -> double { return l.Planos[i].Atual; }},
        {quint16(base + 10), P == 1 ? "Massa1x100" : "Massa2x100", I16, 100, "0,01 g ou mg", "massa de correção × 100",
         [](const T& l) -> double { return l.Planos[i].Massa; }},
        {quint16(base + 11), P == 1 ? "Angulo1x10" : "Angulo2x10", U16, 10, "0,1 grau", "ângulo de correção × 10",
         [](const T& l) -> double { return l.Planos[i].Angulo; }},
        {quint16(base + 12), P == 1 ? "Raio1x10" : "Raio2x10", U16, 10, "0,1 mm", "raio de correção × 10",
         [](const T& l) -> double { return l.Planos[i].Raio; }},
        {quint16(base + 13), P == 1 ? "Permissivel1x100" : "Permissivel2x100", I16, 100, "0,01 g ou mg", "massa permissível × 100",
         [](const T& l) -> double { return l.Planos[i].Permissivel; }},
        {quint16(base + 14), P == 1 ? "Atual1x100" : "Atual2x100", I16, 100, "0,01 g ou mg", "massa atual × 100",
         [](const T& l) -> double { return l.Planos[i].Atual; }},
        {quint16(base + 15), P == 1 ? "Veredito1" : "Veredito2", U16, 1, "0/1/2", "veredito do plano: 0 sem veredito, 1 aprovado, 2 reprovado",
         [](const T& l) -> double { return Veredito(l.Planos[i].Veredito); }},
    }};
}

// Rows leave room for two-register types: RotacaoFloat takes 3–4, ContaLeituras 5–6 and
// ContaTrabalhos 7–8. Addresses 15–19 belong to no row and stay 0 in the image.
const std::array<TRegistroEntrada, 12> TabelaGeral = {{
    {0, "VersaoMapa", U16, 1, "", "versão deste mapa de registros", [](const T&) -> double { return VersaoMapa; }},
    {1, "Estado", Bits, 1, "bits", "palavra de estado (tabela de bits abaixo)", PalavraEstado},
    {2, "Rotacao", U16, 1, "rpm", "rotação mostrada, arredondada", [](const T& l) -> double { return l.Rotacao; }},
    {3, "RotacaoFloat", F32, 1, "rpm", "rotação mostrada", [](const T& l) -> double { return l.Rotacao; }},
    {5, "ContaLeituras", U32, 1, "", "leituras processadas (somadas a uma média) desde o início do programa",
     [](const T& l) -> double { return l.ContaLeituras; }},
    {7, "ContaTrabalhos", U32, 1, "", "trabalhos finalizados (\"Valor final\") desde o início do programa",
     [](const T& l) -> double { return l.ContaTrabalhos; }},
    {9, "Medias", U16, 1, "", "número de leituras por média", [](const T& l) -> double { return l.Medias; }},
    {10, "ContaMedias", U16, 1, "", "leituras na média atual", [](const T& l) -> double { return l.ContaMedias; }},
    {11, "ModoPlanos", U16, 1, "0/1/2", "0 dois planos, 1 um plano no mancal 1, 2 um plano no mancal 2",
     [](const T& l) -> double { return l.Modo; }},
    {12, "UltimoTrabalho1", U16, 1, "0/1/2", "veredito do plano 1 no último trabalho finalizado",
     [](const T& l) -> double { return Veredito(l.UltimoTrabalho[0]); }},
    {13, "UltimoTrabalho2", U16, 1, "0/1/2", "veredito do plano 2 no último trabalho finalizado",
     [](const T& l) -> double { return Veredito(l.UltimoTrabalho[1]); }},
    {14, "UltimoTrabalho", U16, 1, "0/1/2", "veredito do último trabalho finalizado (o do relé)",
     [](const T& l) -> double { return Veredito(l.UltimoTrabalhoGeral); }},
}};

// Built once at static initialisation, in address order, because TotalRegistrosEntrada takes the
// size of the space from the last row. The counts 12 and 11 must match TabelaGeral and Plano so
// that every element of t is a real row with a source.
const std::array<TRegistroEntrada, 12 + 11 + 11> TabelaEntrada = [] {
    std::array<TRegistroEntrada, 12 + 11 + 11> t{};
    auto fim = std::copy_n(TabelaGeral.begin(), 12, t.begin());
    const auto p1 = Plano<1>(20);
    const auto p2 = Plano<2>(40);
    fim = std::copy(p1.begin(), p1.end(), fim);
    std::copy(p2.begin(), p2.end(), fim);
    return t;
}();

// TotalEntradasDiscretas is the row count, so the addresses must run 0, 1, 2 without gaps for each
// one to land inside the image.
const TEntradaDiscreta TabelaDiscretas[] = {
    {0, "Aprovado1", "plano 1 aprovado", [](const T& l) { return l.Planos[0].Veredito == TVereditoModbus::Aprovado; }},
    {1, "Aprovado2", "plano 2 aprovado", [](const T& l) { return l.Planos[1].Veredito == TVereditoModbus::Aprovado; }},
    {2, "Rele", "relé da interface ligado (peça aprovada)", [](const T& l) { return l.Rele; }},
};

// Read here only by TabelaDocumentacao and RegistrosComando. The server handles writes through the
// RegistroComando constants, so an address change must be made in both places.
const TRegistroComando TabelaComandos[] = {
    {RegistroComando::ValorInicial, 1, "ValorInicial", TAcessoRegistro::Comando,
     "escrever 1: \"Valor Inicial\" (os valores atuais dos planos em uso passam a ser os iniciais); lido: 0"},
    {RegistroComando::Medias, 1, "Medias", TAcessoRegistro::Comando,
     "leituras por média: 1, 2, 3, 4, 5, 10, 20, ..., 100 (outro valor: exceção 3)"},
    {RegistroComando::Resultado, 1, "Resultado", TAcessoRegistro::Leitura,
     "resultado do último comando: 0 nenhum, 1 executado, 2 sem número de série, 3 falha ao gravar o arquivo"},
    {RegistroComando::Contador, 1, "ContaComandos", TAcessoRegistro::Leitura, "comandos executados desde o início (volta a 0 após 65535)"},
    {RegistroComando::NumeroSerie, RegistroComando::TamanhoNumeroSerie, "NumeroSerie", TAcessoRegistro::Comando,
     "número de série da peça: até 32 caracteres, 2 por registro (byte alto primeiro), terminado por 0"},
    {RegistroComando::ValorFinal, 1, "ValorFinal", TAcessoRegistro::Comando,
     "escrever 1: \"Valor final\" (grava o trabalho na pasta de dados, com o número de série como nome e a extensão .BalDados); lido: 0"},
};

// A one-register row shows its address and a wider one shows a range: address 4 with 16 registers
// gives "4–19".
QString Endereco(quint16 endereco, int largura)
{
    return largura == 1 ? QString::number(endereco) : QStringLiteral("%1–%2").arg(endereco).arg(endereco + largura - 1);
}

QString NomeTipo(TTipoRegistro tipo)
{
    switch (tipo) {
    case U16: return QStringLiteral("uint16");
    case I16: return QStringLiteral("int16");
    case U32: return QStringLiteral("uint32");
    case F32: return QStringLiteral("float32");
    case Bits: return QStringLiteral("bits");
    }
    return QString();
}

} // namespace

// Each span views a table with static storage, so the span stays valid for the whole run.
std::span<const TRegistroEntrada> RegistrosEntrada() { return TabelaEntrada; }
std::span<const TBitEstado> BitsEstado() { return TabelaBits; }
std::span<const TEntradaDiscreta> EntradasDiscretas() { return TabelaDiscretas; }
std::span<const TRegistroComando> RegistrosComando() { return TabelaComandos; }

int Largura(TTipoRegistro tipo)
{
    return tipo == U32 || tipo == F32 ? 2 : 1;
}

// The last row is Veredito2 at 55, one register wide, so the space is 56 registers (0–55).
quint16 TotalRegistrosEntrada()
{
    const TRegistroEntrada& ultimo = TabelaEntrada.back();
    return quint16(ultimo.Endereco + Largura(ultimo.Tipo));
}

quint16 TotalEntradasDiscretas()
{
    return quint16(std::size(TabelaDiscretas));
}

// Accepts 1 to 5 and the multiples of ten from 10 to 100: 4 and 30 pass, while 6, 15 and 110 do
// not.
bool MediasValidas(int medias)
{
    return (medias >= 1 && medias <= 5) || (medias >= 10 && medias <= 100 && medias % 10 == 0);
}

quint16 Inteiro16(double valor, TTipoRegistro tipo)
{
    // NaN is caught first because it would pass clamp unchanged, and converting it to an integer
    // is undefined.
    if (std::isnan(valor))
        return 0;
    // std::round takes halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
    const double arredondado = std::round(valor);
    if (tipo == I16) {
        const double limitado = std::clamp(arredondado, double(std::numeric_limits<qint16>::min()),
                                           double(std::numeric_limits<qint16>::max()));
        // A signed value is clamped to -32768..32767 and sent as its two's-complement bits. A mass
        // of -1.234 at scale 100 is -123.4, which rounds to -123 and goes out as 65413 (0xFF85).
        return static_cast<quint16>(static_cast<qint16>(limitado));
    }
    // Other types clamp to 0..65535: a negative angle gives 0 and 70000 gives 65535.
    return static_cast<quint16>(std::clamp(arredondado, 0.0, double(std::numeric_limits<quint16>::max())));
}

// 0x12345678 gives {0x1234, 0x5678}.
std::array<quint16, 2> Palavras(quint32 valor)
{
    return {quint16(valor >> 16), quint16(valor & 0xFFFF)};
}

std::array<quint16, 2> Palavras(float valor)
{
    // Sends the float's IEEE 754 bit pattern, not a converted integer: 1.0f is 0x3F800000 and goes
    // out as {0x3F80, 0x0000}.
    return Palavras(std::bit_cast<quint32>(valor));
}

TImagemModbus MontaImagem(const TLeituraEstacao& leitura)
{
    TImagemModbus imagem;
    // Sized and zero-filled first, so the gaps between rows (15–19, 36–39) read 0; then each row
    // writes its one or two registers.
    imagem.Entrada.fill(0, TotalRegistrosEntrada());
    for (const TRegistroEntrada& r : TabelaEntrada) {
        const double valor = r.Fonte(leitura);
        switch (r.Tipo) {
        case F32: {
            const auto p = Palavras(static_cast<float>(valor));
            imagem.Entrada[r.Endereco] = p[0];
            imagem.Entrada[r.Endereco + 1] = p[1];
            break;
        }
        case U32: {
            // Clamped to 0..4294967295 before the cast so that the conversion stays within
            // quint32's range.
            const auto p = Palavras(static_cast<quint32>(std::clamp(valor, 0.0, 4294967295.0)));
            imagem.Entrada[r.Endereco] = p[0];
            imagem.Entrada[r.Endereco + 1] = p[1];
            break;
        }
        default:
            // U16, I16 and Bits rows land here, scaled first: an angle of 123.45 with scale 10 is
            // 1234.5, which is stored as 1235.
            imagem.Entrada[r.Endereco] = Inteiro16(valor * r.Escala, r.Tipo);
            break;
        }
    }
    imagem.Discretas.fill(0, TotalEntradasDiscretas());
    for (const TEntradaDiscreta& d : TabelaDiscretas)
        imagem.Discretas[d.Endereco] = d.Fonte(leitura) ? 1 : 0;
    return imagem;
}

// Each register gives its high byte and then its low byte, and the text ends at the first zero
// byte, even in the middle of a register: 0x4142, 0x4300 give "ABC". A block with no zero yields
// all 32 characters.
QString TextoDosRegistros(std::span<const quint16> registros)
{
    QString texto;
    for (quint16 r : registros) {
        for (const quint8 byte : {quint8(r >> 8), quint8(r & 0xFF)}) {
            if (byte == 0)
                return texto;
            texto.append(QChar(byte));
        }
    }
    return texto;
}

// Walks the same tables that the image uses, so the printed map follows every change to a row.
QString TabelaDocumentacao()
{
    QStringList linhas;
    linhas << QStringLiteral("## Registros de entrada (função 04)") << QString()
           << QStringLiteral("| Endereço | Nome | Tipo | Escala | Unidade | Conteúdo |")
           << QStringLiteral("|---|---|---|---|---|---|");
    for (const TRegistroEntrada& r : TabelaEntrada) {
        // The scale column gets a dash for F32, U32 and Bits rows, since MontaImagem does not
        // scale the 32-bit types and the bit word always has scale 1.
        linhas << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                      .arg(Endereco(r.Endereco, Largura(r.Tipo)), QString::fromUtf8(r.Nome), NomeTipo(r.Tipo),
                           r.Tipo == F32 || r.Tipo == U32 || r.Tipo == Bits ? QStringLiteral("—") : QString::number(r.Escala),
                           QString::fromUtf8(r.Unidade), QString::fromUtf8(r.Descricao));
    }
    linhas << QString() << QStringLiteral("## Bits da palavra de estado (registro de entrada 1)") << QString()
           << QStringLiteral("| Bit | Nome | Significado quando 1 |") << QStringLiteral("|---|---|---|");
    for (const TBitEstado& b : TabelaBits)
        linhas << QStringLiteral("| %1 | %2 | %3 |").arg(b.Bit).arg(QString::fromUtf8(b.Nome), QString::fromUtf8(b.Descricao));
    linhas << QString() << QStringLiteral("## Entradas discretas (função 02)") << QString()
           << QStringLiteral("| Endereço | Nome | Significado quando 1 |") << QStringLiteral("|---|---|---|");
    for (const TEntradaDiscreta& d : TabelaDiscretas)
        linhas << QStringLiteral("| %1 | %2 | %3 |").arg(d.Endereco).arg(QString::fromUtf8(d.Nome), QString::fromUtf8(d.Descricao));
    linhas << QString() << QStringLiteral("## Registros de comando (funções 03, 06 e 16)") << QString()
           << QStringLiteral("| Endereço | Nome | Acesso | Conteúdo |") << QStringLiteral("|---|---|---|---|");
    for (const TRegistroComando& c : TabelaComandos) {
        linhas << QStringLiteral("| %1 | %2 | %3 | %4 |")
                      .arg(Endereco(c.Endereco, c.Quantidade), QString::fromUtf8(c.Nome),
                           c.Acesso == TAcessoRegistro::Comando ? QStringLiteral("leitura e escrita") : QStringLiteral("leitura"),
                           QString::fromUtf8(c.Descricao));
    }
    return linhas.join(u'\n') + u'\n';
}
