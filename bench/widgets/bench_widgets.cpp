// Paint time of a large vector meter in its busiest state, against a 60 Hz frame.
#include "Vectormeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr double Quadro = 1.0 / 60.0;

void Prepara(TVectormeter& meter)
{
    meter.resize(960, 1080);
    TVectormeterModelo& m = *meter.Modelo();
    m.SetDivisions(36);
    m.SetLineWidth(2);
    m.SetAmplitude(12.5f);
    m.SetPhase(100);
    m.SetTargetValue(6);
    m.SetGhostAmplitude(18);
    m.SetGhostPhase(250);
    m.SetGhost(true);
    m.SetMassDivider(true);
}

void Mede(benchmark::State& state, QWidget::RenderFlags flags)
{
    TVectormeter meter;
    Prepara(meter);
    QImage imagem(meter.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer relogio;
    relogio.start();
    for (auto _ : state) {
        meter.render(&imagem, QPoint(), QRegion(), flags);
        benchmark::DoNotOptimize(imagem.constBits());
    }
    const double porPintura = static_cast<double>(relogio.nsecsElapsed()) * 1e-9 /
                              static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["us_por_pintura"] = porPintura * 1e6;
    state.counters["fracao_de_16_7ms"] = porPintura / Quadro;
}

// The meter's own surface: dial, labels, markers and target disc.
void BM_PinturaDoMostrador(benchmark::State& state)
{
    Mede(state, QWidget::DrawWindowBackground);
}
BENCHMARK(BM_PinturaDoMostrador)->Unit(benchmark::kMicrosecond);

// The same with every child control drawn over it (buttons, panels, fields, slider).
void BM_PinturaCompleta(benchmark::State& state)
{
    Mede(state, QWidget::DrawWindowBackground | QWidget::DrawChildren);
}
BENCHMARK(BM_PinturaCompleta)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
