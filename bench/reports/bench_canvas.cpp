// What the operator feels in the template designer: one step of a drag (the pointer moved, the
// document changed, the canvas repainted) on the standard template holding a 3000 × 3000 photo, and
// one arrow-key nudge of 500 selected objects, each against a 16 ms frame.
#include "CanvasDesigner.h"
#include "DocumentoDesigner.h"
#include "MontaPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using TRelogio = std::chrono::steady_clock;

constexpr double MetaQuadroMs = 16;

double Percentil(std::vector<double> amostras, int p)
{
    std::sort(amostras.begin(), amostras.end());
    return amostras[std::min(amostras.size() - 1, amostras.size() * static_cast<std::size_t>(p) / 100)];
}

void Relata(benchmark::State& state, const char* nome, const std::vector<double>& ms)
{
    if (ms.empty())
        return;
    const double mediana = Percentil(ms, 50);
    const double p95 = Percentil(ms, 95);
    state.counters["mediana_ms"] = mediana;
    state.counters["p95_ms"] = p95;
    state.counters["p95_da_meta"] = p95 / MetaQuadroMs;
    std::printf("%-34s mediana %7.2f ms   p95 %7.2f ms   meta %3.0f ms   p95/meta %.2f\n", nome, mediana, p95,
                MetaQuadroMs, p95 / MetaQuadroMs);
}

double Ms(TRelogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A photo with detail everywhere, so its PNG is as large and slow to decode as a real one.
QByteArray PngFoto(int lado)
{
    QImage foto(lado, lado, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x)
            linha[x] = qRgb((x * 7 + y * 3) % 256, (x * y / 97) % 256, (x ^ y) % 256);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    foto.save(&buffer, "PNG");
    return png;
}

// The designer's canvas as the window shows it, at 100 %.
struct TDesigner
{
    TDocumentoDesigner Documento;
    TCanvasDesigner Canvas{Documento};
    QImage Tela;

    explicit TDesigner(const TModeloRelatorio& modelo)
    {
        Documento.Carrega(modelo);
        Canvas.resize(1280, 800);
        Canvas.DefineZoom(1.0);
        Canvas.show();
        QApplication::processEvents();
        Canvas.centerOn(QPointF(1050, 800));
        Tela = QImage(Canvas.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        Pinta();
    }

    // The whole view painted, as a frame of the screen.
    void Pinta()
    {
        Canvas.viewport()->render(&Tela);
        benchmark::DoNotOptimize(Tela.constBits());
    }

    void Mouse(QEvent::Type tipo, QPointF cena)
    {
        const QPointF tela = Canvas.mapFromScene(cena);
        const Qt::MouseButtons botoes = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent evento(tipo, tela, Canvas.viewport()->mapToGlobal(tela), Qt::LeftButton, botoes, Qt::NoModifier);
        QApplication::sendEvent(Canvas.viewport(), &evento);
    }
};

// The photo, embedded, dragged across the page: each step lands on another grid point.
void BM_ArrastoComFoto(benchmark::State& state)
{
    TModeloRelatorio modelo = ModeloPadrao();
    TObjetoRelatorio& foto = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(1000, 1000, 800, 800));
    foto.Ajuste = TAjusteFigura::afEsticadoProporcional;
    foto.FiguraPng = PngFoto(3000);
    TDesigner designer(modelo);
    const QPointF inicio(1400, 1400);
    designer.Mouse(QEvent::MouseButtonPress, inicio);
    std::vector<double> ms;
    int passo = 0;
    for (auto _ : state) {
        ++passo;
        const QPointF ponto = inicio + QPointF(60.0 * (passo % 10), 60.0 * (passo % 7));
        const auto comeco = TRelogio::now();
        designer.Mouse(QEvent::MouseMove, ponto);
        designer.Pinta();
        ms.push_back(Ms(TRelogio::now() - comeco));
    }
    designer.Mouse(QEvent::MouseButtonRelease, inicio);
    // A drag that moved nothing would measure nothing.
    if (designer.Documento.Pilha().count() != 1 || designer.Documento.Pagina().Objetos.last().Geometria == foto.Geometria)
        state.SkipWithError("o arrasto não moveu a foto");
    Relata(state, "arrasto com foto 3000 x 3000", ms);
}
BENCHMARK(BM_ArrastoComFoto)->Iterations(60)->Unit(benchmark::kMillisecond);

// 500 memos selected together and nudged by the arrow keys.
void BM_SetaCom500Selecionados(benchmark::State& state)
{
    TModeloRelatorio modelo;
    const int pagina = modelo.AdicionaPagina();
    for (int i = 0; i < 500; ++i) {
        TObjetoRelatorio& o = modelo.AdicionaObjeto(pagina, TTipoObjeto::otMemo,
                                                    QRect(100 + (i % 4) * 480, 100 + (i / 4) * 22, 450, 20));
        o.Nome = QStringLiteral("Memo%1").arg(i + 1);
        o.Texto = QStringLiteral("[Variável %1]: texto de exemplo").arg(i);
    }
    TDesigner designer(modelo);
    designer.Documento.SelecionaTudo();
    designer.Canvas.setFocus();
    std::vector<double> ms;
    int passo = 0;
    for (auto _ : state) {
        const Qt::Key tecla = passo++ % 2 ? Qt::Key_Left : Qt::Key_Right;
        QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier);
        const auto comeco = TRelogio::now();
        QApplication::sendEvent(&designer.Canvas, &evento);
        designer.Pinta();
        ms.push_back(Ms(TRelogio::now() - comeco));
    }
    if (designer.Documento.Pilha().count() != passo)
        state.SkipWithError("as setas não moveram a seleção");
    Relata(state, "seta com 500 selecionados", ms);
}
BENCHMARK(BM_SetaCom500Selecionados)->Iterations(60)->Unit(benchmark::kMillisecond);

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
