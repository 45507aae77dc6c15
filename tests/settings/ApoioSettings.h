#pragma once

#include <QByteArray>
#include <QString>
#include <sys/resource.h>

namespace ApoioSettings {

QByteArray LeBytes(const QString& arquivo);
void GravaBytes(const QString& arquivo, const QByteArray& bytes);

// UTF-8 source text as the station stores it: windows-1252 bytes, every "\n" turned into CR LF.
QByteArray Crlf(const char* textoUtf8);

// Names in `pasta` other than `.`/`..`, sorted: shows a temporary file left behind by a save.
QStringList Conteudo(const QString& pasta);

} // namespace ApoioSettings

// Makes every write past `bytes` fail for the life of the scope, the way a full disk does. The
// tests run as root, for whom read-only files and folders are no obstacle, but a file-size limit
// stops root's writes too (EFBIG; the SIGXFSZ that comes with it is ignored meanwhile).
class TLimiteDeGravacao
{
public:
    explicit TLimiteDeGravacao(rlim_t bytes);
    ~TLimiteDeGravacao();
    TLimiteDeGravacao(const TLimiteDeGravacao&) = delete;
    TLimiteDeGravacao& operator=(const TLimiteDeGravacao&) = delete;

private:
    rlimit FAnterior{};
    void (*FSinalAnterior)(int) = nullptr;
};
