/*
 * Helpers for the operation window. They map scale steps to and from slider positions, build the
 * scale label, split the width between the two plane panels, and supply the readings-per-average
 * list. They also pick calibration files out of the command line.
 */
#include "Escalas.h"

#include "Localidade.h"
#include "VectormeterModelo.h"

#include <QFileInfo>
#include <algorithm>

const std::vector<float>& ESCALAS()
{
    return PassosDeEscala();
}

std::optional<int> PosicaoDaEscala(float escala)
{
    const std::vector<float>& passos = ESCALAS();
    // The match is an exact float comparison, so a computed scale that only nears a step has no
    // slider position.
    const auto it = std::find(passos.begin(), passos.end(), escala);
    if (it == passos.end())
        return std::nullopt;
    return static_cast<int>(it - passos.begin());
}

float EscalaDaPosicao(int posicao)
{
    const std::vector<float>& passos = ESCALAS();
    // Out-of-range slider positions read the nearest end step.
    return passos[static_cast<std::size_t>(std::clamp(posicao, 0, static_cast<int>(passos.size()) - 1))];
}

QString TextoDaEscala(float escala, QChar separador)
{
    return QStringLiteral("Escala: ") + TextoFormatado(escala, separador);
}

TDivisaoPlanos DivisaoDosPlanos(int larguraCliente)
{
    TDivisaoPlanos d;
    // Example: width 800 gives Largura1 398, Esquerda2 400 and Largura2 400. Width 801 gives the
    // same, because of integer division.
    d.Largura1 = larguraCliente / 2 - 2;
    d.Esquerda2 = d.Largura1 + 2;
    d.Largura2 = d.Largura1 + 2;
    return d;
}

const QStringList& TextosDeMedias()
{
    static const QStringList textos = {
        QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
        QStringLiteral("5"),  QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
        QStringLiteral("40"), QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("70"),
        QStringLiteral("80"), QStringLiteral("90"), QStringLiteral("100")};
    return textos;
}

int PosicaoDeMedias(int armazenada)
{
    // The stored value is a list position, not a count: 14 selects "100", while 15 or -1 select
    // "1".
    return armazenada >= 0 && armazenada < TextosDeMedias().size() ? armazenada : 0;
}

QStringList ArquivosDeCalibracao(const QStringList& argumentos)
{
    QStringList arquivos;
    for (const QString& argumento : argumentos) {
        const QFileInfo info(argumento);
        // suffix() is the text after the last dot, so "a.b.calbal" matches. isFile excludes
        // directories and missing paths.
        if (info.isFile() && info.suffix().toUpper() == QLatin1String("CALBAL"))
            arquivos << argumento;
    }
    return arquivos;
}
