// Stands in for the Windows setup library in the driver installer's tests: refuses every
// registration, and writes each call's arguments to "chamadas.txt" in the working directory so
// the test sees what the installer asked.
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) BOOL WINAPI SetupCopyOEMInfA(PCSTR origem, PCSTR midia, DWORD tipoMidia,
                                                              DWORD estilo, PSTR destino, DWORD tamanhoDestino,
                                                              PDWORD tamanhoNecessario, PSTR* componente)
{
    if (FILE* registro = std::fopen("chamadas.txt", "ab")) {
        std::fprintf(registro, "%s|%s|%lu|%lu|%s|%lu|%s|%s\n", origem != nullptr ? origem : "(null)",
                     midia != nullptr ? midia : "(null)", static_cast<unsigned long>(tipoMidia),
                     static_cast<unsigned long>(estilo), destino != nullptr ? "buffer" : "(null)",
                     static_cast<unsigned long>(tamanhoDestino), tamanhoNecessario != nullptr ? "ptr" : "(null)",
                     componente != nullptr ? "ptr" : "(null)");
        std::fclose(registro);
    }
    return FALSE;
}
