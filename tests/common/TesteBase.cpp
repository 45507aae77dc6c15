#include "TesteBase.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

int ContaAvisosForaDeTeste = 0;
QtMessageHandler HandlerAnterior = nullptr;

void HandlerDeTeste(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem)
{
    if (HandlerAnterior)
        HandlerAnterior(tipo, contexto, mensagem);
    else
        std::fprintf(stderr, "%s\n", qPrintable(mensagem));

    // While QTest::qExec runs, its own handler takes the messages and TTesteBase::init() makes
    // warnings fail; this one sees only what is printed before and after the run.
    if (tipo == QtWarningMsg || tipo == QtCriticalMsg)
        ++ContaAvisosForaDeTeste;
}

} // namespace

void TTesteBase::init()
{
    // The offscreen platform says so when a window asks for a feature it lacks; that is about
    // the test platform, not about the program.
    static const QRegularExpression qualquerAviso(QStringLiteral("^(?!This plugin does not support).*"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    QTest::failOnWarning(qualquerAviso);
}

namespace TesteBase {

void Prepara()
{
    static QTemporaryDir casa(QDir::tempPath() + QStringLiteral("/vx520-teste-XXXXXX"));
    const QByteArray raiz = casa.path().toUtf8();
    qputenv("HOME", raiz);
    qputenv("XDG_DATA_HOME", raiz + "/.local/share");
    qputenv("XDG_CONFIG_HOME", raiz + "/.config");
    qputenv("XDG_CACHE_HOME", raiz + "/.cache");
    qputenv("XDG_RUNTIME_DIR", raiz + "/run");
    QDir(casa.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(casa.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(casa.path()).mkpath(QStringLiteral("Documents"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    HandlerAnterior = qInstallMessageHandler(HandlerDeTeste);
}

int AvisosForaDeTeste()
{
    return ContaAvisosForaDeTeste;
}

QString Fixture(const QString& nome)
{
    const QString pasta = qEnvironmentVariable("VX520_FIXTURES", QStringLiteral(VX520_FIXTURES_DIR));
    return QDir(pasta).filePath(nome);
}

QString PastaDeSaida(const QString& subpasta)
{
    const QString raiz = qEnvironmentVariable("VX520_BUILD_DIR", QDir::currentPath());
    const QString pasta = QDir(raiz).filePath(QStringLiteral("screenshots/") + subpasta);
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace TesteBase
