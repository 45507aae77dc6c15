#pragma once

// What every fuzz target shares: the input cut into choices, and a stop that libFuzzer reports
// with the input that broke a property.

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A property the reader must keep failed: print why and abort, so libFuzzer saves the input.
[[noreturn]] inline void Falha(const char* propriedade, const QString& detalhe = QString())
{
    std::fprintf(stderr, "property broken: %s\n%s\n", propriedade, qPrintable(detalhe));
    std::abort();
}

inline void Exige(bool ok, const char* propriedade, const QString& detalhe = QString())
{
    if (!ok)
        Falha(propriedade, detalhe);
}

// The choices a target needs come from the end of the input (FuzzedDataProvider takes integers
// from there), so the rest of a seed that is a real file stays that file.
inline QByteArray Resto(FuzzedDataProvider& entrada)
{
    const std::string bytes = entrada.ConsumeRemainingBytesAsString();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
