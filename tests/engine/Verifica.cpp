/*
 * Keeps the list of registered tests and the state of the one running. Registra adds to the list
 * during static initialization, and Executa runs each case in turn after zeroing FalhasDoCaso.
 * Falha, called by the check macros, counts against the current case and prints the active
 * Contexto labels.
 */
#include "Verifica.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Verifica {
namespace {

struct Caso
{
    const char* Nome;
    FuncaoTeste Funcao;
};

// A function-local static is built on first use, so registrations from other files' static objects
// work whatever order they initialize in.
std::vector<Caso>& Casos()
{
    static std::vector<Caso> casos;
    return casos;
}

std::vector<std::string> Contextos;
int FalhasDoCaso = 0;

} // namespace

Registra::Registra(const char* nome, FuncaoTeste funcao)
{
    Casos().push_back({nome, funcao});
}

Contexto::Contexto(std::string descricao)
{
    Contextos.push_back(std::move(descricao));
}

Contexto::~Contexto()
{
    Contextos.pop_back();
}

void Falha(const char* arquivo, int linha, const std::string& mensagem)
{
    ++FalhasDoCaso;
    std::string onde;
    for (const std::string& c : Contextos)
        onde += " [" + c + "]";
    std::fprintf(stderr, "  FALHA %s:%d%s: %s\n", arquivo, linha, onde.c_str(), mensagem.c_str());
}

// Runs every registered test, or those whose name contains the first argument.
int Executa(int argc, char* argv[])
{
    const char* filtro = argc > 1 ? argv[1] : nullptr;
    int casosComFalha = 0;
    int executados = 0;
    for (const Caso& caso : Casos()) {
        if (filtro && !std::strstr(caso.Nome, filtro))
            continue;
        FalhasDoCaso = 0;
        caso.Funcao();
        ++executados;
        std::printf("%s %s\n", FalhasDoCaso == 0 ? "PASS" : "FAIL", caso.Nome);
        if (FalhasDoCaso != 0)
            ++casosComFalha;
    }
    std::printf("%d testes, %d com falha\n", executados, casosComFalha);
    // A run in which no test matched the filter also fails.
    return casosComFalha == 0 && executados > 0 ? 0 : 1;
}

} // namespace Verifica

int main(int argc, char* argv[])
{
    return Verifica::Executa(argc, argv);
}
