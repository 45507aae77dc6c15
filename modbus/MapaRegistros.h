#pragma once

#include "LeituraEstacao.h"

#include <QString>
#include <QVector>
#include <span>

// The station's Modbus register map: every register in one table, from which the server's image,
// the documentation's table and the tests are made. Addresses are the protocol's (starting at 0).
// A value of two registers is sent high word first (big-endian words and bytes, "ABCD").

inline constexpr quint16 VersaoMapa = 1;

enum class TTipoRegistro { U16, I16, U32, F32, Bits };

struct TRegistroEntrada
{
    quint16 Endereco;
    const char* Nome;
    TTipoRegistro Tipo;
    double Escala;               // the register holds value × Escala (integer types)
    const char* Unidade;
    const char* Descricao;       // where the value comes from, as the operator sees it
    double (*Fonte)(const TLeituraEstacao&);
};

struct TBitEstado
{
    int Bit;
    const char* Nome;
    const char* Descricao;
    bool (*Fonte)(const TLeituraEstacao&);
};

struct TEntradaDiscreta
{
    quint16 Endereco;
    const char* Nome;
    const char* Descricao;
    bool (*Fonte)(const TLeituraEstacao&);
};

enum class TAcessoRegistro { Leitura, Comando };

struct TRegistroComando
{
    quint16 Endereco;
    quint16 Quantidade;          // registers of the row (the serial number is a block)
    const char* Nome;
    TAcessoRegistro Acesso;
    const char* Descricao;
};

// The holding registers the server acts on.
namespace RegistroComando {
inline constexpr quint16 ValorInicial = 0;
inline constexpr quint16 Medias = 1;
inline constexpr quint16 Resultado = 2;
inline constexpr quint16 Contador = 3;
inline constexpr quint16 NumeroSerie = 4;
inline constexpr quint16 TamanhoNumeroSerie = 16;   // registers, two characters each
// Right after the text, so one write can carry the serial number and the command together.
inline constexpr quint16 ValorFinal = NumeroSerie + TamanhoNumeroSerie;
inline constexpr quint16 Total = ValorFinal + 1;
}

// The result register after a command.
enum class TResultadoComando : quint16 {
    Nenhum = 0,          // no command since start-up
    Executado = 1,
    SemNumeroSerie = 2,  // "Valor final" with an empty serial-number block
    FalhaGravacao = 3,   // the data file could not be written
};

std::span<const TRegistroEntrada> RegistrosEntrada();
std::span<const TBitEstado> BitsEstado();
std::span<const TEntradaDiscreta> EntradasDiscretas();
std::span<const TRegistroComando> RegistrosComando();

// Registers of a type: 1 or 2.
int Largura(TTipoRegistro tipo);
// Size of the input register and discrete input spaces (last address + 1).
quint16 TotalRegistrosEntrada();
quint16 TotalEntradasDiscretas();

// The readings per average the station offers (its list), the only values the command accepts.
bool MediasValidas(int medias);

struct TImagemModbus
{
    QVector<quint16> Entrada;
    QVector<quint16> Discretas;   // 0 or 1 each
};

// The whole image for one reading, made at once from the table.
TImagemModbus MontaImagem(const TLeituraEstacao& leitura);

// An integer register of the table for a value: rounded to the nearest, clamped to the type's
// range (a value that is not a number gives 0).
quint16 Inteiro16(double valor, TTipoRegistro tipo);
// Two registers of a 32-bit value, high word first.
std::array<quint16, 2> Palavras(quint32 valor);
std::array<quint16, 2> Palavras(float valor);

// The serial-number block as text: two characters per register, high byte first, up to the first
// NUL; bytes read as Latin-1.
QString TextoDosRegistros(std::span<const quint16> registros);

// The map as the documentation shows it (Markdown tables, in Portuguese).
QString TabelaDocumentacao();
