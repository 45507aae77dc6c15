// vx520-calc: finishes a calibration file's calibration for measured vectors and judges the
// correction, for production lines and scripts. Links the core only, no windows.
#include "Calculadora.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    if (argumentos.contains(QStringLiteral("--ajuda")) || argumentos.contains(QStringLiteral("--help"))) {
        std::fputs(TextoDeUso().toUtf8().constData(), stdout);
        return 0;
    }
    QString erro;
    const auto opcoes = LeArgumentos(argumentos, erro);
    if (!opcoes) {
        std::fprintf(stderr, "vx520-calc: %s\n\n%s", erro.toUtf8().constData(), TextoDeUso().toUtf8().constData());
        return CalcEntradaInvalida;
    }
    const TSaidaCalc saida = ExecutaCalc(*opcoes);
    std::fwrite(saida.Saida.constData(), 1, static_cast<std::size_t>(saida.Saida.size()), stdout);
    std::fwrite(saida.Erro.constData(), 1, static_cast<std::size_t>(saida.Erro.size()), stderr);
    return saida.Codigo;
}
