// What the operator waits for in the report window: "Gerar Relatório" (the standard template with a
// photo of the part filled with a job, prepared and written as PDF) against 100 ms, and one page of
// the preview drawn at 100 % against 30 ms. And a template at each of the format's limits, opened
// as the window opens it when it is clicked (read and prepared), against 1 s and 500 MB: each is
// measured in a process of its own, so its peak memory (the program's start included) is its own.
// Last, a template carrying a picture near the format's limit, opened against reading its bytes and
// decoding its picture once (within twice that).
#include "ArquivoModelo.h"
#include "ExportaDocumento.h"
#include "MontaPreview.h"
#include "Pintor.h"
#include "Preparacao.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;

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

// ---- templates at the limits ----

constexpr double MetaAberturaMs = 1000;
constexpr double MetaPicoMB = 500;
const char* const OpcaoAbre = "--abre";
const char* const OpcaoPiso = "--piso";

// The high-water mark of this process's own memory: a spawned child's resource usage would also
// count what its parent held before the exec.
double PicoMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : status.readAll().split('\n'))
            if (linha.startsWith("VmHWM:"))
                return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// In the measured process: the template read and prepared as the report window does when it is
// clicked, with the template's own values and the part's picture. Prints the milliseconds.
int AbreEPrepara(const QString& caminho, const QString& figura)
{
    QElapsedTimer relogio;
    relogio.start();
    TModeloRelatorio modelo;
    QString erro;
    QStringList avisos;
    if (!AbreModelo(caminho, modelo, erro, avisos)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    TVariaveisRelatorio variaveis;
    for (const TDeclaracaoVariavel& d : modelo.Variaveis)
        if (!variaveis.AdicionaVariavel(d.Nome, d.Categoria, d.Valor))
            variaveis.DefineValor(d.Nome, d.Valor);
    const TDocumentoPreparado documento = Prepara(modelo, variaveis, u',', CarregaFiguraPeca(figura));
    qint64 passos = 0;
    for (const TPaginaPreparada& p : documento.Paginas)
        passos += p.Passos.size();
    std::printf("%.1f %.1f %lld %lld\n", relogio.nsecsElapsed() / 1e6, PicoMB(), static_cast<long long>(passos),
                static_cast<long long>(documento.Avisos.size()));
    return 0;
}

// In the measured process: what reading a template cannot beat, its bytes read as a plain file and
// its picture (the same PNG, already in memory) decoded once.
int LeEDecodifica(const QString& caminho, const QString& figura)
{
    QFile png(figura);
    if (!png.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytesPng = png.readAll();
    QElapsedTimer relogio;
    relogio.start();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = arquivo.readAll();
    const QImage imagem = QImage::fromData(bytesPng, "PNG");
    if (bytes.isEmpty() || imagem.isNull())
        return 1;
    std::printf("%.1f %.1f 0 0\n", relogio.nsecsElapsed() / 1e6, PicoMB());
    return 0;
}

QByteArray PngPlano(QSize tamanho, QColor cor)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return png;
}

TModeloRelatorio ModeloComPaginas(int paginas)
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Limite");
    for (int i = 0; i < paginas; ++i)
        m.AdicionaPagina();
    return m;
}

// Appended with a name of its own: the designer's search for a free name is made for one object
// at a time, not for thousands.
TObjetoRelatorio& Poe(TModeloRelatorio& m, int pagina, TTipoObjeto tipo, const QRect& geometria)
{
    TObjetoRelatorio o;
    o.Tipo = tipo;
    o.Nome = PrefixoNome(tipo) + QString::number(m.NumeroObjetos() + 1);
    o.Geometria = geometria;
    m.Paginas[pagina].Objetos.append(o);
    return m.Paginas[pagina].Objetos.last();
}

TDeclaracaoVariavel Declaracao(int i)
{
    return {i % 2 ? QStringLiteral("Dados Adicionais") : QStringLiteral("Balanceamento"), QStringLiteral("Variável %1").arg(i),
            CitaTexto(QStringLiteral("valor %1").arg(i))};
}

struct TLimite
{
    const char* Nome;
    QString Modelo;
    QString Figura;
};

// The templates, written once into pasta: each at one limit, the others modest.
std::vector<TLimite> EscreveLimites(const QString& pasta)
{
    std::vector<TLimite> limites;
    const auto grava = [&](const char* nome, const TModeloRelatorio& m, const QString& figura = {}) {
        const QString caminho = pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".fr3");
        QString erro;
        if (!GravaModelo(caminho, m, erro))
            qFatal("%s", qPrintable(erro));
        limites.push_back({nome, caminho, figura});
    };

    // Objects: every page full of memos that each fill three references.
    TModeloRelatorio objetos = ModeloComPaginas(ArquivoModelo::MaximoPaginas);
    for (int i = 0; i < 40; ++i)
        objetos.Variaveis.append(Declaracao(i));
    for (int i = 0; i < ArquivoModelo::MaximoObjetos; ++i) {
        TObjetoRelatorio& o = Poe(objetos, i % ArquivoModelo::MaximoPaginas, TTipoObjeto::otMemo,
                                  QRect(100, 100 + (i / 100) * 50, 1900, 40));
        o.Texto = QStringLiteral("[Variável %1]: [Variável %2] ([Variável %3])").arg(i % 40).arg((i + 1) % 40).arg((i + 2) % 40);
    }
    grava("objetos", objetos);

    // Variables: all declared, alternating categories, each printed by a memo.
    TModeloRelatorio variaveis = ModeloComPaginas(20);
    for (int i = 0; i < ArquivoModelo::MaximoVariaveis; ++i) {
        variaveis.Variaveis.append(Declaracao(i));
        Poe(variaveis, i % 20, TTipoObjeto::otMemo, QRect(100, 100 + (i / 20) * 25, 1900, 25)).Texto =
            QStringLiteral("[Variável %1]").arg(i);
    }
    grava("variaveis", variaveis);

    // Styles: all declared, each applied to a memo.
    TModeloRelatorio estilos = ModeloComPaginas(5);
    for (int i = 0; i < ArquivoModelo::MaximoEstilos; ++i) {
        TEstiloNomeado e;
        e.Nome = QStringLiteral("Estilo %1").arg(i);
        e.Estilo.TamanhoFonte = 8 + i % 20;
        estilos.Estilos.append(e);
        TObjetoRelatorio& o = Poe(estilos, i % 5, TTipoObjeto::otMemo, QRect(100, 100 + (i / 5) * 25, 1900, 25));
        o.NomeEstilo = e.Nome;
        o.Estilo = e.Estilo;
        o.Texto = e.Nome;
    }
    grava("estilos", estilos);

    // The picture budget: the largest PNG decoded whole (16 megapixels), named 40 times and
    // embedded 40 times at as many sizes.
    const QByteArray grande = PngPlano(QSize(4000, 4000), QColor(30, 90, 160));
    QDir(pasta).mkdir(QStringLiteral("fotos"));
    QFile arquivo(pasta + QStringLiteral("/fotos/grande.png"));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(grande) != grande.size())
        qFatal("não foi possível gravar a figura");
    arquivo.close();
    TModeloRelatorio figuras = ModeloComPaginas(2);
    for (int i = 0; i < 80; ++i) {
        TObjetoRelatorio& o = Poe(figuras, i / 40, TTipoObjeto::otFigura,
                                  QRect(100, 100, 1000 + 10 * (i % 40), 1000 + 10 * (i % 40)));
        o.Ajuste = TAjusteFigura::afEsticadoProporcional;
        if (i < 40)
            o.ArquivoFigura = QStringLiteral("fotos/grande.png");
        else
            o.FiguraPng = grande;
    }
    grava("figuras", figuras);

    // A camera's photo, 12000 × 9000 JPEG, as the part's picture of a full page.
    QImage foto(12000, 9000, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x)
            linha[x] = qRgb((x / 7 + y / 3) % 256, (x * y / 9973) % 256, (x ^ y) % 256);
    }
    const QString camera = pasta + QStringLiteral("/fotos/camera.jpg");
    if (!foto.save(camera, "JPEG", 90))
        qFatal("não foi possível gravar a foto");
    foto = QImage();
    TModeloRelatorio peca = ModeloComPaginas(1);
    TObjetoRelatorio& p = peca.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100, 1900, 2700));
    p.Nome = QStringLiteral("PicturePeca");
    p.Ajuste = TAjusteFigura::afEsticadoProporcional;
    grava("foto-camera", peca, camera);
    return limites;
}

struct TMedida
{
    double Ms = -1;
    double PicoMB = -1;
    QByteArray Saida;
};

// One run of this program in AbreEPrepara (or another of its measured steps), its peak resident
// memory from the kernel.
TMedida MedeEmProcesso(const TLimite& limite, const char* opcao = OpcaoAbre)
{
    TMedida medida;
    const QByteArray programa = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray modelo = QFile::encodeName(limite.Modelo);
    const QByteArray figura = QFile::encodeName(limite.Figura);
    char* argumentos[] = {const_cast<char*>(programa.constData()), const_cast<char*>(opcao),
                          const_cast<char*>(modelo.constData()), const_cast<char*>(figura.constData()), nullptr};
    int cano[2];
    if (pipe(cano) != 0)
        return medida;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, cano[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acoes, cano[0]);
    pid_t filho = 0;
    const int falha = posix_spawn(&filho, programa.constData(), &acoes, nullptr, argumentos, environ);
    posix_spawn_file_actions_destroy(&acoes);
    close(cano[1]);
    if (falha != 0) {
        close(cano[0]);
        return medida;
    }
    char bloco[256];
    ssize_t lidos = 0;
    while ((lidos = read(cano[0], bloco, sizeof bloco)) > 0)
        medida.Saida.append(bloco, lidos);
    close(cano[0]);
    int estado = 0;
    if (waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return medida;
    const QList<QByteArray> campos = medida.Saida.trimmed().split(' ');
    medida.Ms = campos.value(0).toDouble();
    medida.PicoMB = campos.value(1).toDouble();
    return medida;
}

void BM_AbreNoLimite(benchmark::State& state)
{
    QTemporaryDir pasta;
    const std::vector<TLimite> limites = EscreveLimites(pasta.path());
    bool dentro = true;
    for (auto _ : state) {
        for (const TLimite& limite : limites) {
            TMedida pior;
            for (int i = 0; i < 3; ++i) {
                const TMedida m = MedeEmProcesso(limite);
                if (m.Ms < 0) {
                    state.SkipWithError(limite.Nome);
                    return;
                }
                pior.Ms = std::max(pior.Ms, m.Ms);
                pior.PicoMB = std::max(pior.PicoMB, m.PicoMB);
                pior.Saida = m.Saida;
            }
            const QList<QByteArray> campos = pior.Saida.trimmed().split(' ');
            std::printf("abrir no limite: %-12s %7.1f ms (meta %4.0f)   pico %6.1f MB (meta %3.0f)   %s passos, %s avisos\n",
                        limite.Nome, pior.Ms, MetaAberturaMs, pior.PicoMB, MetaPicoMB, campos.value(2).constData(),
                        campos.value(3).constData());
            state.counters[std::string(limite.Nome) + "_ms"] = pior.Ms;
            state.counters[std::string(limite.Nome) + "_MB"] = pior.PicoMB;
            dentro = dentro && pior.Ms <= MetaAberturaMs && pior.PicoMB <= MetaPicoMB;
        }
    }
    if (!dentro)
        state.SkipWithError("um modelo no limite passou de 1 s ou de 500 MB");
}
BENCHMARK(BM_AbreNoLimite)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- a template carrying a large picture ----

constexpr double MetaVezesOPiso = 2;

// Pixels no encoder can shrink: the PNG stays about three bytes a pixel, near the format's limit
// for one embedded picture.
QByteArray PngRuidoso(QSize tamanho)
{
    QImage imagem(tamanho, QImage::Format_RGB32);
    quint32 estado = 2463534242u;
    for (int y = 0; y < imagem.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(imagem.scanLine(y));
        for (int x = 0; x < imagem.width(); ++x) {
            estado ^= estado << 13;
            estado ^= estado >> 17;
            estado ^= estado << 5;
            linha[x] = 0xFF000000u | (estado & 0xFFFFFFu);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return png;
}

double Mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

// The template opened as the report window opens it when it is clicked (read, then prepared, the
// picture decoded for the page), against reading its bytes as a plain file and decoding its PNG
// once, each in a process of its own, five times.
void BM_AbreFiguraGrande(benchmark::State& state)
{
    QTemporaryDir pasta;
    const QByteArray png = PngRuidoso(QSize(1900, 1400));
    if (png.size() > ArquivoModelo::TamanhoMaximoFigura)
        qFatal("a figura passou do limite do formato");
    const QString caminhoPng = pasta.filePath(QStringLiteral("ruido.png"));
    QFile arquivo(caminhoPng);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(png) != png.size())
        qFatal("não foi possível gravar a figura");
    arquivo.close();
    TModeloRelatorio modelo = ModeloComPaginas(1);
    TObjetoRelatorio& figura = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100, 1700, 1300));
    figura.FiguraPng = png;
    const QString caminho = pasta.filePath(QStringLiteral("figura-grande.fr3"));
    QString erro;
    if (!GravaModelo(caminho, modelo, erro))
        qFatal("%s", qPrintable(erro));
    const TLimite abre{"figura-grande", caminho, QString()};
    const TLimite piso{"piso", caminho, caminhoPng};

    for (auto _ : state) {
        std::vector<double> msAbre;
        std::vector<double> msPiso;
        double picoMB = 0;
        for (int i = 0; i < 5; ++i) {
            const TMedida a = MedeEmProcesso(abre);
            const TMedida p = MedeEmProcesso(piso, OpcaoPiso);
            if (a.Ms < 0 || p.Ms < 0) {
                state.SkipWithError(a.Ms < 0 ? "o modelo não abriu" : "o piso falhou");
                return;
            }
            msAbre.push_back(a.Ms);
            msPiso.push_back(p.Ms);
            picoMB = std::max(picoMB, a.PicoMB);
        }
        const double mAbre = Mediana(msAbre);
        const double mPiso = Mediana(msPiso);
        std::printf("figura embutida de %.1f MB (modelo de %.1f MB): abrir %6.1f ms   piso %6.1f ms   "
                    "vezes o piso %.2f (meta %.0f)   pico %.1f MB\n",
                    png.size() / 1e6, QFileInfo(caminho).size() / 1e6, mAbre, mPiso, mAbre / mPiso,
                    MetaVezesOPiso, picoMB);
        state.counters["abrir_ms"] = mAbre;
        state.counters["piso_ms"] = mPiso;
        state.counters["vezes_o_piso"] = mAbre / mPiso;
    }
}
BENCHMARK(BM_AbreFiguraGrande)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], OpcaoAbre) == 0)
        return AbreEPrepara(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], OpcaoPiso) == 0)
        return LeEDecodifica(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
