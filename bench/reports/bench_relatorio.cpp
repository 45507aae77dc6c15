// What the operator waits for in the report window: "Gerar Relatório" (the standard template with a
// photo of the part filled with a job, prepared and written as PDF) against 100 ms, and one page of
// the preview drawn at 100 % against 30 ms.
#include "ExportaDocumento.h"
#include "MontaPreview.h"
#include "Pintor.h"
#include "Preparacao.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using TRelogio = std::chrono::steady_clock;

constexpr double MetaPdfMs = 100;
constexpr double MetaPaginaMs = 30;
// The preview at 100 %: a layout unit (0.1 mm) at 96 pixels per inch.
constexpr double Escala96Dpi = 96 / 254.0;

struct TTrabalho
{
    QTemporaryDir Pasta;
    QString Figura;
    TModeloRelatorio Modelo = ModeloPadrao();
    TRelatorio Relatorio;
    QList<TCampoAdicional> Campos{{QStringLiteral("Cliente"), QStringLiteral("Metalúrgica D'Ávila Ltda.")},
                                  {QStringLiteral("Peça"), QStringLiteral("Rotor do exaustor EX-450")},
                                  {QStringLiteral("Operador"), QStringLiteral("João Conceição")},
                                  {QStringLiteral("Ordem de Serviço"), QStringLiteral("OS 2026/0412")}};

    TTrabalho()
    {
        // A photo-sized picture with detail everywhere, so its encoding into the PDF costs what a
        // real one does.
        QImage foto(1200, 900, QImage::Format_RGB32);
        for (int y = 0; y < foto.height(); ++y) {
            auto* linha = reinterpret_cast<QRgb*>(foto.scanLine(y));
            for (int x = 0; x < foto.width(); ++x)
                linha[x] = qRgb((x * 7 + y * 3) % 256, (x * y / 97) % 256, (x ^ y) % 256);
        }
        Figura = Pasta.filePath(QStringLiteral("peca.png"));
        foto.save(Figura);
        QString erro;
        LeArquivoDados(QStringLiteral(VX520_DADOS_RELATORIO), Relatorio, false, erro);
    }

    TDocumentoPreparado Prepara() const
    {
        TVariaveisRelatorio variaveis;
        MontaPreview(variaveis, Relatorio, false, u',', Campos, QDate(2026, 3, 9));
        return ::Prepara(Modelo, variaveis, u',', CarregaFiguraPeca(Figura));
    }
};

double Percentil(std::vector<double> amostras, int p)
{
    std::sort(amostras.begin(), amostras.end());
    return amostras[std::min(amostras.size() - 1, amostras.size() * static_cast<std::size_t>(p) / 100)];
}

void Relata(benchmark::State& state, const char* nome, const std::vector<double>& ms, double meta)
{
    if (ms.empty())
        return;
    const double mediana = Percentil(ms, 50);
    const double p95 = Percentil(ms, 95);
    state.counters["mediana_ms"] = mediana;
    state.counters["p95_ms"] = p95;
    state.counters["p95_da_meta"] = p95 / meta;
    std::printf("%-28s mediana %7.2f ms   p95 %7.2f ms   meta %3.0f ms   p95/meta %.2f\n", nome, mediana, p95, meta,
                p95 / meta);
}

double Ms(TRelogio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Variables, prepared page with the photo read and scaled, and the PDF written and completed.
void BM_PreparaEExportaPdf(benchmark::State& state)
{
    TTrabalho trabalho;
    const QString pdf = trabalho.Pasta.filePath(QStringLiteral("relatorio.pdf"));
    QString erro;
    if (!ExportaDocumento(pdf, trabalho.Prepara(), erro)) { // fonts loaded once, as in a running program
        state.SkipWithError(erro.toUtf8().constData());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto inicio = TRelogio::now();
        const bool gravou = ExportaDocumento(pdf, trabalho.Prepara(), erro);
        ms.push_back(Ms(TRelogio::now() - inicio));
        if (!gravou) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    Relata(state, "preparar + PDF", ms, MetaPdfMs);
}
BENCHMARK(BM_PreparaEExportaPdf)->Iterations(60)->Unit(benchmark::kMillisecond);

// One prepared page drawn as the preview draws it at 100 %.
void BM_DesenhaPagina100(benchmark::State& state)
{
    TTrabalho trabalho;
    const TDocumentoPreparado documento = trabalho.Prepara();
    const TPaginaPreparada& pagina = documento.Paginas.first();
    QImage imagem(qCeil(pagina.Tamanho.width() * Escala96Dpi), qCeil(pagina.Tamanho.height() * Escala96Dpi),
                  QImage::Format_ARGB32_Premultiplied);
    {
        QPainter aquecimento(&imagem);
        DesenhaPagina(aquecimento, pagina, Escala96Dpi);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const auto inicio = TRelogio::now();
        QPainter painter(&imagem);
        DesenhaPagina(painter, pagina, Escala96Dpi);
        painter.end();
        ms.push_back(Ms(TRelogio::now() - inicio));
        benchmark::DoNotOptimize(imagem.constBits());
    }
    Relata(state, "página a 100 %", ms, MetaPaginaMs);
}
BENCHMARK(BM_DesenhaPagina100)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
