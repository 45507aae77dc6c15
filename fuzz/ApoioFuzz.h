#pragma once

// What every fuzz target shares: the choices an input makes, and a stop that libFuzzer reports
// with the input that broke a property.

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The choices a target makes besides the bytes it reads (locale, chunk sizes, values to write) come
// from a hash of the whole input, so every input is read whole: a seed that is a real file stays
// that file, and any change to an input also makes other choices.
class TEscolhas
{
public:
    TEscolhas(const std::uint8_t* dados, std::size_t tamanho)
    {
        for (std::size_t i = 0; i < tamanho; ++i)
            FEstado = (FEstado ^ dados[i]) * 0x100000001b3ULL;
    }

    std::uint64_t Proximo()
    {
        std::uint64_t z = (FEstado += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    bool Sim() { return (Proximo() & 1) != 0; }
    // From minimo to maximo, both included.
    long long Entre(long long minimo, long long maximo)
    {
        return minimo + static_cast<long long>(Proximo() % static_cast<std::uint64_t>(maximo - minimo + 1));
    }
    // Any double, NaN, infinities and subnormals included.
    double Real()
    {
        const std::uint64_t bits = Proximo();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    QByteArray Bytes(std::size_t maximo)
    {
        QByteArray b;
        for (auto n = Entre(0, static_cast<long long>(maximo)); n > 0; --n)
            b.append(static_cast<char>(Proximo() & 0xFF));
        return b;
    }

private:
    std::uint64_t FEstado = 0xcbf29ce484222325ULL;
};

inline QByteArray Entrada(const std::uint8_t* dados, std::size_t tamanho)
{
    return QByteArray(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho));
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
