// Registers the interface's two driver descriptions, shipped beside this program, with Windows.
// No arguments, no window, no questions: one line per description registered, exit code 0
// whatever happened, so a set-up script can run it unattended.
#include <windows.h>
#include <setupapi.h>

#include <cstdio>
#include <string>

namespace {

// Bound by name at run time: the program then starts on any Windows, and without the setup
// library it just ends.
using TSetupCopyOEMInfA = decltype(&SetupCopyOEMInfA);

// The folder of this program's executable, with its trailing delimiter: the descriptions are
// looked for there whatever the working directory is.
std::string PastaDoPrograma()
{
    std::string caminho(MAX_PATH, '\0');
    for (;;) {
        const DWORD tamanho = GetModuleFileNameA(nullptr, caminho.data(), static_cast<DWORD>(caminho.size()));
        if (tamanho == 0) {
            return {};
        }
        if (tamanho < caminho.size()) {
            caminho.resize(tamanho);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    const std::size_t barra = caminho.find_last_of("\\/");
    return barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
}

bool ArquivoExiste(const std::string& caminho)
{
    const DWORD atributos = GetFileAttributesA(caminho.c_str());
    return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void Registra(TSetupCopyOEMInfA copia, const std::string& caminho, const char* mensagem)
{
    if (ArquivoExiste(caminho) &&
        copia(caminho.c_str(), nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr) != FALSE) {
        std::fputs(mensagem, stdout);
    }
}

} // namespace

int main()
{
    HMODULE biblioteca = LoadLibraryA("setupapi.dll");
    if (biblioteca == nullptr) {
        return 0;
    }
    const auto copia = reinterpret_cast<TSetupCopyOEMInfA>(
        reinterpret_cast<void*>(GetProcAddress(biblioteca, "SetupCopyOEMInfA")));
    if (copia != nullptr) {
        const std::string pasta = PastaDoPrograma();
        Registra(copia, pasta + "mchpcdc.inf", "Driver MCHP USB instalado com sucesso!\n");
        Registra(copia, pasta + "merVX580.inf", "merVX580 instalado com sucesso!\n");
        std::fflush(stdout);
    }
    FreeLibrary(biblioteca);
    return 0;
}
