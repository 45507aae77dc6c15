/*
 * Runs a throwaway PostgreSQL server for tests. The constructor finds the newest installed server
 * binaries. Inicia creates a temporary folder, initialises a cluster in it and starts the server
 * through Reinicia, which listens only on a Unix socket in that folder. Inicia must come first,
 * since Reinicia, Para and Psql use its folder and port. When the process runs as root, initdb and
 * pg_ctl are run as the postgres user, and the destructor stops a server that is still running.
 */
#include "ServidorPostgres.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <unistd.h>

TServidorPostgres::TServidorPostgres()
{
    // The newest server installed under Debian's versioned folders.
    QStringList versoes = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Versions are compared as numbers, so "9" sorts before "16"; a plain string sort would put
    // "16" first.
    std::sort(versoes.begin(), versoes.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    // Walking from the end tries the newest version first; the first folder holding initdb wins.
    for (auto it = versoes.crbegin(); it != versoes.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFile::exists(bin + QStringLiteral("/initdb"))) {
            FBin = bin;
            break;
        }
    }
    // PostgreSQL refuses to run as root, so under root the commands are run as the postgres user.
    FComoPostgres = ::geteuid() == 0;
}

TServidorPostgres::~TServidorPostgres()
{
    if (FRodando)
        Para();
}

QString TServidorPostgres::Binario(const QString& nome) const
{
    return FBin + u'/' + nome;
}

QString TServidorPostgres::Host() const
{
    // Empty until Inicia has created the folder; Psql passes it as the socket directory.
    return FPasta ? FPasta->path() : QString();
}

bool TServidorPostgres::Executa(const QString& programa, const QStringList& argumentos, QString* saida)
{
    QProcess p;
    // Merging the channels puts the tool's error text into the saved message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (FComoPostgres) {
        p.setWorkingDirectory(QStringLiteral("/tmp"));
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa} + argumentos);
    } else {
        p.start(programa, argumentos);
    }
    // The wait is two minutes; a process still running is killed and reaped before failing.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        FErro = programa + QStringLiteral(": não terminou");
        return false;
    }
    const QString texto = QString::fromLocal8Bit(p.readAll());
    if (saida)
        *saida = texto;
    // A crash or any non-zero exit fails, with the trimmed output as the error.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        FErro = programa + QStringLiteral(": ") + texto.trimmed();
        return false;
    }
    return true;
}

bool TServidorPostgres::Inicia()
{
    if (FBin.isEmpty()) {
        FErro = QStringLiteral("o servidor PostgreSQL não está instalado (scripts/setup o instala)");
        return false;
    }
    // The XXXXXX is replaced by a unique suffix.
    FPasta = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vx520-pg-XXXXXX"));
    if (!FPasta->isValid()) {
        FErro = FPasta->errorString();
        return false;
    }
    if (FComoPostgres) {
        // The postgres user must own the folder to create the cluster and socket in it.
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), FPasta->path()});
    }
    // With no TCP listener the port only names the socket, which lives in a folder of its own.
    FPorta = 20000 + int(QRandomGenerator::global()->bounded(40000));
    const QString dados = FPasta->path() + QStringLiteral("/dados");
    // Trust authentication lets Psql connect without a password; --no-sync skips flushing to disk.
    if (!Executa(Binario(QStringLiteral("initdb")),
                 {QStringLiteral("-D"), dados, QStringLiteral("-U"), Usuario(), QStringLiteral("--auth=trust"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")}))
        return false;
    return Reinicia();
}

bool TServidorPostgres::Reinicia()
{
    // A running server is stopped first; if stopping fails, no second start is tried.
    if (FRodando && !Para())
        return false;
    // Empty listen_addresses turns TCP off, and -k puts the socket in the temporary folder.
    const QString opcoes = QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off -c full_page_writes=off")
                               .arg(FPasta->path()).arg(FPorta);
    if (!Executa(Binario(QStringLiteral("pg_ctl")),
                 {QStringLiteral("-D"), FPasta->path() + QStringLiteral("/dados"), QStringLiteral("-l"),
                  FPasta->path() + QStringLiteral("/servidor.log"), QStringLiteral("-w"), QStringLiteral("-o"), opcoes,
                  QStringLiteral("start")}))
        return false;
    FRodando = true;
    return true;
}

bool TServidorPostgres::Para()
{
    if (!Executa(Binario(QStringLiteral("pg_ctl")),
                 {QStringLiteral("-D"), FPasta->path() + QStringLiteral("/dados"), QStringLiteral("-w"),
                  QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}))
        return false;
    FRodando = false;
    return true;
}

QString TServidorPostgres::Psql(const QString& sql, bool* ok) const
{
    QProcess p;
    // Unaligned, tuples-only output gives bare values; ON_ERROR_STOP makes failing SQL end with a
    // non-zero exit.
    p.start(Binario(QStringLiteral("psql")),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), Host(), QStringLiteral("-p"), QString::number(FPorta),
             QStringLiteral("-U"), Usuario(), QStringLiteral("-d"), Banco(), QStringLiteral("-c"), sql});
    // ok is true only if psql finished within 60 s, normally, with code 0; the output is returned
    // either way.
    const bool terminou = p.waitForFinished(60000);
    if (ok)
        *ok = terminou && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
