/*
 * Helpers for the settings tests. The file helpers stop the whole run with qFatal on any read or
 * write failure. Crlf builds the expected windows-1252 CR LF file text, and Conteudo lists a
 * folder. TLimiteDeGravacao lowers the process file-size limit and puts the old limit and SIGXFSZ
 * handler back when it goes out of scope.
 */
#include "ApoioSettings.h"

#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>

namespace ApoioSettings {

QByteArray LeBytes(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(arquivo));
    return f.readAll();
}

void GravaBytes(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    // A short write also counts as a failure, so a test never goes on with a fixture that was only
    // partly written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(arquivo));
}

QByteArray Crlf(const char* textoUtf8)
{
    QString texto = QString::fromUtf8(textoUtf8);
    texto.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return CodificaWindows1252(texto);
}

QStringList Conteudo(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDir::Name);
}

} // namespace ApoioSettings

TLimiteDeGravacao::TLimiteDeGravacao(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &FAnterior);
    FSinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = FAnterior;
    limite.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
        qFatal("setrlimit failed");
}

TLimiteDeGravacao::~TLimiteDeGravacao()
{
    setrlimit(RLIMIT_FSIZE, &FAnterior);
    std::signal(SIGXFSZ, FSinalAnterior);
}
