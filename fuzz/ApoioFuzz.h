#pragma once

// What every fuzz target shares: the input cut into choices, and a stop that libFuzzer reports
// with the input that broke a property.

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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

// A folder for the files a reader takes by name. In memory where the system has such a folder: the
// writers sync each file to disk, which would otherwise set the pace of the fuzzing.
inline const QTemporaryDir& PastaTemporaria()
{
    static const QTemporaryDir pasta = [] {
        const QFileInfo memoria(QStringLiteral("/dev/shm"));
        return memoria.isDir() && memoria.isWritable() ? QTemporaryDir(QStringLiteral("/dev/shm/vx520-fuzz-XXXXXX"))
                                                       : QTemporaryDir();
    }();
    return pasta;
}
