#include "InstanciaUnica.h"
#include "Main.h"
#include "PrimeiroQuadro.h"
#include "Programa.h"
#include "SinaisTermino.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

// Hidden options for demonstrations and scripts: --captura FILE saves a picture of the main
// window after --captura-apos seconds (8 by default) and closes the program; --mede-partida ends
// it as soon as the main window's first frame is on screen (the start-up benchmark).
struct TCaptura
{
    QString Arquivo;
    int Segundos = 8;
    bool MedePartida = false;
};

TCaptura LeCaptura(const QStringList& argumentos)
{
    QCommandLineParser parser;
    QCommandLineOption arquivo(QStringLiteral("captura"), QString(), QStringLiteral("arquivo"));
    QCommandLineOption segundos(QStringLiteral("captura-apos"), QString(), QStringLiteral("segundos"), QStringLiteral("8"));
    QCommandLineOption partida(QStringLiteral("mede-partida"));
    arquivo.setFlags(QCommandLineOption::HiddenFromHelp);
    segundos.setFlags(QCommandLineOption::HiddenFromHelp);
    partida.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({arquivo, segundos, partida});
    // Calibration files and anything else on the line are not this parser's business.
    parser.parse(argumentos);
    TCaptura c;
    c.Arquivo = parser.value(arquivo);
    c.MedePartida = parser.isSet(partida);
    bool ok = false;
    const int s = parser.value(segundos).toInt(&ok);
    if (ok && s >= 0)
        c.Segundos = s;
    return c;
}

void AgendaCaptura(TfrmMain& principal, const TCaptura& captura)
{
    QTimer::singleShot(captura.Segundos * 1000, &principal, [&principal, captura] {
        const QString arquivo = QDir(captura.Arquivo).absolutePath();
        const bool salvo = principal.grab().save(arquivo, "PNG");
        std::fprintf(salvo ? stdout : stderr, "%s %s\n", salvo ? "captura:" : "captura falhou:",
                     QDir::toNativeSeparators(arquivo).toLocal8Bit().constData());
        std::fflush(salvo ? stdout : stderr);
        principal.close();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // From the start, so a shutdown or logout never kills the program without its settings.
    TSinaisTermino sinais;
    // Named after the program file, before the application takes its title.
    TInstanciaUnica instancia(QStringLiteral("vx520"));
    if (instancia.JaEmExecucao())
        return 0;
    PreparaAplicacao(app);

    TPrograma programa(QCoreApplication::arguments());
    TfrmMain& principal = programa.Principal();

    QObject::connect(&instancia, &TInstanciaUnica::AtivacaoPedida, &principal, &TfrmMain::TrazParaFrente);
    QObject::connect(&principal, &TfrmMain::Fechada, &app, &QApplication::quit);
    // Ended by the system: the same close as the operator's.
    QObject::connect(&sinais, &TSinaisTermino::TerminoPedido, &principal, &TfrmMain::close);
    const TCaptura captura = LeCaptura(QCoreApplication::arguments());
    if (!captura.Arquivo.isEmpty())
        AgendaCaptura(principal, captura);
    if (captura.MedePartida)
        MedePrimeiroQuadro(principal);

    principal.show();
    return app.exec();
}
