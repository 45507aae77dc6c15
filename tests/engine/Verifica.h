/*
 * The check macros expand at the call site, so each failure carries __FILE__, __LINE__ and the
 * text of the checked expression. Values are turned into text by Texto, and Falha counts and
 * prints the failure. Contexto objects stack up for the length of their scope, innermost label
 * last.
 */
#pragma once

// A minimal test harness for the engine, which must build and be tested without Qt.
// TESTE(nome) registers a function; VERIFICA* record a failure and carry on; Contexto names the
// table row being checked so a failure says which one.

#include <cmath>
#include <sstream>
#include <string>

namespace Verifica {

using FuncaoTeste = void (*)();

struct Registra
{
    Registra(const char* nome, FuncaoTeste funcao);
};

// Pushes its label on construction and pops it on destruction; copying is deleted so each push has
// exactly one pop.
class Contexto
{
public:
    explicit Contexto(std::string descricao);
    ~Contexto();
    Contexto(const Contexto&) = delete;
    Contexto& operator=(const Contexto&) = delete;
};

void Falha(const char* arquivo, int linha, const std::string& mensagem);
int Executa(int argc, char* argv[]);

// Ten significant digits, so a value like 1.7364818 prints in full rather than with the stream's
// default six.
template <typename T>
std::string Texto(const T& valor)
{
    std::ostringstream s;
    s.precision(10);
    s << valor;
    return s.str();
}

} // namespace Verifica

// The function is declared, then registered by a static object built before main, then defined by
// the body written after the macro.
#define TESTE(nome)                                                                                \
    static void nome();                                                                            \
    static const Verifica::Registra registro_##nome(#nome, nome);                                  \
    static void nome()

// The do-while(false) makes each check a single statement that still behaves as one after an
// unbraced if or else.
#define VERIFICA(condicao)                                                                         \
    do {                                                                                           \
        if (!(condicao))                                                                           \
            Verifica::Falha(__FILE__, __LINE__, "VERIFICA(" #condicao ")");                        \
    } while (false)

// Each argument is evaluated once and compared with ==; both are printed on failure, so their
// types need operator<<.
#define VERIFICA_IGUAL(obtido, esperado)                                                           \
    do {                                                                                           \
        const auto& vObtido = (obtido);                                                            \
        const auto& vEsperado = (esperado);                                                        \
        if (!(vObtido == vEsperado))                                                               \
            Verifica::Falha(__FILE__, __LINE__,                                                    \
                            #obtido " = " + Verifica::Texto(vObtido) + ", esperado "               \
                                + Verifica::Texto(vEsperado));                                     \
    } while (false)

// Written as not (difference <= tolerance), so a NaN result fails too.
#define VERIFICA_PERTO(obtido, esperado, tolerancia)                                               \
    do {                                                                                           \
        const double vObtido = (obtido);                                                           \
        const double vEsperado = (esperado);                                                       \
        if (!(std::fabs(vObtido - vEsperado) <= (tolerancia)))                                     \
            Verifica::Falha(__FILE__, __LINE__,                                                    \
                            #obtido " = " + Verifica::Texto(vObtido) + ", esperado "               \
                                + Verifica::Texto(vEsperado) + " ± " + Verifica::Texto(tolerancia)); \
    } while (false)
