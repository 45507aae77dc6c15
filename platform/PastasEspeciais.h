#pragma once

#include <QString>
#include <stdexcept>

// The documents folder could not be found; the text is the one shown to the operator.
class EPastaDocumentos : public std::runtime_error
{
public:
    EPastaDocumentos();
};

// The user's local application-data folder, as the system gives it (not created, no trailing
// separator), or an empty text when the system cannot give it. The settings live below it.
QString GetSpecialFolderPath();

// The program's settings folder: GetSpecialFolderPath() + "/Merovant/VX520/" (native separators,
// with the trailing separator; not created here). Holds VX520.ini and the portas/ links.
QString PastaDeConfiguracao();

// A folder for the files that live only while the program runs (the single-instance lock): the
// user's runtime folder when the system names one that can be written ($XDG_RUNTIME_DIR), otherwise
// the temporary folder. Never the settings folder, which may be read-only.
QString PastaDeExecucao();

// The user's documents folder as the system gives it (not created, no trailing separator).
// Throws EPastaDocumentos ("Não foi possível encontrar a pasta Documentos.") when there is none.
QString PastaDocumentos();
