#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The 26 manual scale steps of the meters, 0.005 to 1000000; slider position k stands for step k.
const std::vector<float>& ESCALAS();

// The slider position whose step equals the scale exactly; none when no step does.
std::optional<int> PosicaoDaEscala(float escala);

// The step of slider position k, clamped to the ends.
float EscalaDaPosicao(int posicao);

// The scale label of the manual scale: "Escala: " and the step written with FormataValor.
QString TextoDaEscala(float escala, QChar separador);

// Where the two plane panels go in a client area of the given width: plane 1 takes half of it
// less 2, plane 2 starts 2 pixels after it and is 2 pixels wider than plane 1.
struct TDivisaoPlanos
{
    int Largura1 = 0;
    int Esquerda2 = 0;
    int Largura2 = 0;
};
TDivisaoPlanos DivisaoDosPlanos(int larguraCliente);

// The entries of the readings-per-average list, "1" to "100".
const QStringList& TextosDeMedias();
// The list position a stored "Medias" selects: positions outside the list select the first entry.
int PosicaoDeMedias(int armazenada);

// The calibration files named on a command line: the existing files whose extension, in any
// letter case, is ".CALBAL", in command-line order (the program itself included).
QStringList ArquivosDeCalibracao(const QStringList& argumentos);
