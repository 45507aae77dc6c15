#pragma once

// For the targets that paint or paste: one application for the whole run, on the offscreen
// platform so no display is needed, and the small picture the seeds name beside their template.

#include "ApoioFuzz.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// The libraries Qt loads for fonts keep allocations for the life of the process (as in
// tests/lsan.supp), so an input replayed by hand reports no leak that is not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";
}

// Fonts, the clipboard and painting need a QGuiApplication. Qt's own messages (a picture decoder
// complaining about a damaged PNG) are dropped: thousands of them would only slow the fuzzing, and
// what the targets check are their properties, crashes and leaks.
inline void AplicacaoGrafica()
{
    static QGuiApplication* aplicacao = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
            qputenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype/dejavu");
        qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
            if (tipo == QtFatalMsg || tipo == QtCriticalMsg)
                Falha("Qt reported a critical error", texto);
        });
        static int argc = 1;
        static char nome[] = "fuzz";
        static char* argv[] = {nome, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)aplicacao;
}

// "figura.png" in the temporary folder: a 40 × 30 picture that seeds name by a relative path.
inline QString FiguraDeExemplo()
{
    static const QString caminho = [] {
        const QString c = QDir(PastaTemporaria().path()).filePath(QStringLiteral("figura.png"));
        QImage imagem(40, 30, QImage::Format_RGB32);
        imagem.fill(QColor(30, 90, 160));
        {
            QPainter p(&imagem);
            p.fillRect(10, 5, 20, 20, Qt::yellow);
        }
        if (!imagem.save(c, "PNG"))
            Falha("sample picture not written", c);
        return c;
    }();
    return caminho;
}
