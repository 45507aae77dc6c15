/*
 * Draws the history's statistics page: a summary label above four chart views in a two-by-two
 * grid. Mostra writes the summary and hands each part of TEstatisticasHistorico to one drawing
 * method. Each drawing method begins with Limpa, which empties its chart, then builds fresh series
 * and axes and attaches them. MostraAguarde and MostraErro change only the label, so the charts
 * keep their last drawing until the next Mostra.
 */
#include "PaginaEstatisticas.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int AlturaGrafico = 320;

QChartView* NovoGrafico(QWidget* pai)
{
    // The view takes the new chart as its own, so the chart lives as long as the view.
    auto* vista = new QChartView(new QChart, pai);
    vista->setRenderHint(QPainter::Antialiasing);
    vista->setMinimumHeight(AlturaGrafico);
    vista->chart()->legend()->setAlignment(Qt::AlignBottom);
    vista->chart()->setMargins(QMargins(4, 4, 4, 4));
    return vista;
}

// The chart emptied of what it showed before, axes included.
QChart* Limpa(QChartView* vista, const QString& titulo)
{
    QChart* c = vista->chart();
    c->removeAllSeries();
    // removeAxis hands the axis back to the caller, so each one is deleted here. Without that,
    // every redraw would leave the old axes behind. removeAllSeries already deletes the series.
    for (QAbstractAxis* eixo : c->axes())
        c->removeAxis(eixo), delete eixo;
    c->setTitle(titulo);
    return c;
}

QString Numero(double v, int casas = 0)
{
    // A missing figure shows as a dash; any other value is formatted in the locale with the given
    // decimals.
    return std::isfinite(v) ? QLocale().toString(v, 'f', casas) : QStringLiteral("—");
}

// A bin by its lower bound: "50" holds 50 up to the next, "300+" the rest, "−" the reductions below
// zero (the correction made it worse; a "<" would be read as markup by the chart). Short, so a dozen
// of them fit under a chart without being cut.
QString NomeFaixa(const TFaixaHistorico& f)
{
    // Only the reductions bin has no finite lower bound. Only the last bin has no finite upper
    // bound.
    if (!std::isfinite(f.De))
        return QStringLiteral("−");
    if (!std::isfinite(f.Ate))
        return QStringLiteral("%1+").arg(Numero(f.De));
    return Numero(f.De);
}

} // namespace

TPaginaEstatisticas::TPaginaEstatisticas(QWidget* parent) : QWidget(parent)
{
    auto* coluna = new QVBoxLayout(this);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setWordWrap(true);
    lblResumo->setMinimumHeight(34);
    coluna->addWidget(lblResumo);
    auto* grade = new QGridLayout;
    GraficoPorDia = NovoGrafico(this);
    GraficoInicial = NovoGrafico(this);
    GraficoUrr = NovoGrafico(this);
    GraficoTendencia = NovoGrafico(this);
    grade->addWidget(GraficoPorDia, 0, 0);
    grade->addWidget(GraficoTendencia, 0, 1);
    grade->addWidget(GraficoInicial, 1, 0);
    grade->addWidget(GraficoUrr, 1, 1);
    coluna->addLayout(grade, 1);
    MostraAguarde();
}

void TPaginaEstatisticas::MostraAguarde()
{
    lblResumo->setText(QStringLiteral("Calculando as estatísticas..."));
}

void TPaginaEstatisticas::MostraErro(const QString& erro)
{
    lblResumo->setText(QStringLiteral("As estatísticas não puderam ser calculadas: %1").arg(erro));
}

void TPaginaEstatisticas::Mostra(const TEstatisticasHistorico& e)
{
    const TResumoHistorico& r = e.Resumo;
    lblResumo->setText(QStringLiteral("%1 trabalhos: %2 aprovados, %3 reprovados, %4 sem veredito. %5 rotores; aprovação "
                                      "na primeira medição: %6 %. Desbalanceamento inicial médio: %7 % do permissível; "
                                      "redução média pela primeira correção: %8 % (prevista pela calibração: %9 %).")
                           .arg(r.Trabalhos).arg(r.Aprovados).arg(r.Reprovados).arg(r.SemVeredito).arg(r.Rotores)
                           .arg(Numero(r.TaxaPrimeira, 1), Numero(r.MediaInicialPct), Numero(r.MediaUrr, 1),
                                Numero(r.MediaReducaoEsperada, 1)));
    MostraPorDia(e.PorDia);
    // The initial-unbalance chart marks 100 %, the permissible. The reduction chart marks the
    // calibrations' predicted mean, and a NaN prediction leaves that chart without a mark.
    MostraFaixas(GraficoInicial, e.Inicial, QStringLiteral("Desbalanceamento inicial"),
                 QStringLiteral("% do permissível"), 100, QStringLiteral("Permissível"));
    MostraFaixas(GraficoUrr, e.Urr, QStringLiteral("Redução pela primeira correção (URR)"),
                 QStringLiteral("% (−: a correção piorou)"),
                 r.MediaReducaoEsperada, QStringLiteral("Prevista pela calibração"));
    MostraTendencia(e.Tendencia);
}

void TPaginaEstatisticas::MostraPorDia(const QList<TDiaHistorico>& dias)
{
    QChart* c = Limpa(GraficoPorDia, QStringLiteral("Trabalhos por dia e aprovação na primeira medição"));
    auto* trabalhos = new QLineSeries;
    trabalhos->setName(QStringLiteral("Trabalhos"));
    auto* taxa = new QLineSeries;
    taxa->setName(QStringLiteral("Aprovação na primeira (%)"));
    // Starting at 1 keeps the axis range above zero even when the list is empty or every day had
    // no jobs.
    qint64 maximo = 1;
    for (const TDiaHistorico& d : dias) {
        // Each day sits at noon. The axis runs from the first day's midnight to the last day's
        // 23:59, so the first and last points are not on the edges.
        const qreal x = QDateTime(d.Dia, QTime(12, 0)).toMSecsSinceEpoch();
        trabalhos->append(x, double(d.Trabalhos));
        // A day with no finite rate is left out of the rate line. The line then joins the days on
        // either side of it.
        if (std::isfinite(d.TaxaPrimeira()))
            taxa->append(x, d.TaxaPrimeira());
        maximo = std::max(maximo, d.Trabalhos);
    }
    // Point markers show only up to 62 days. Beyond that they would crowd into a solid band.
    for (QLineSeries* s : {trabalhos, taxa})
        s->setPointsVisible(dias.size() <= 62);
    c->addSeries(trabalhos);
    c->addSeries(taxa);
    auto* eixoX = new QDateTimeAxis;
    eixoX->setFormat(QStringLiteral("dd/MM"));
    // The tick count follows the day count within 2 to 8. For example, 5 days give 5 ticks and 30
    // days give 8.
    eixoX->setTickCount(std::clamp(int(dias.size()), 2, 8));
    // With no days the axis keeps its default range.
    if (!dias.isEmpty())
        eixoX->setRange(QDateTime(dias.first().Dia, QTime(0, 0)), QDateTime(dias.last().Dia, QTime(23, 59)));
    c->addAxis(eixoX, Qt::AlignBottom);
    auto* eixoTrabalhos = new QValueAxis;
    // The ceiling is 10 % above the busiest day. For example, a maximum of 40 jobs gives an axis
    // to 44.
    eixoTrabalhos->setRange(0, double(maximo) * 1.1);
    eixoTrabalhos->setLabelFormat(QStringLiteral("%d"));
    eixoTrabalhos->setTitleText(QStringLiteral("trabalhos"));
    c->addAxis(eixoTrabalhos, Qt::AlignLeft);
    auto* eixoTaxa = new QValueAxis;
    eixoTaxa->setRange(0, 100);
    eixoTaxa->setLabelFormat(QStringLiteral("%d %"));
    c->addAxis(eixoTaxa, Qt::AlignRight);
    // Attaching needs both the series and the axes already in the chart, hence the adds come
    // first.
    trabalhos->attachAxis(eixoX);
    trabalhos->attachAxis(eixoTrabalhos);
    taxa->attachAxis(eixoX);
    taxa->attachAxis(eixoTaxa);
}

void TPaginaEstatisticas::MostraFaixas(QChartView* vista, const QList<TFaixaHistorico>& faixas, const QString& titulo,
                                       const QString& eixo, double marca, const QString& nomeMarca)
{
    // With a finite mark the title carries it, for example "Desbalanceamento inicial —
    // Permissível: 100 %". Otherwise the bare title is used.
    QChart* c = Limpa(vista, std::isfinite(marca) ? QStringLiteral("%1 — %2: %3 %").arg(titulo, nomeMarca, Numero(marca))
                                                 : titulo);
    auto* conjunto = new QBarSet(QStringLiteral("Trabalhos"));
    QStringList nomes;
    qint64 maximo = 1;
    int faixaDaMarca = -1;
    for (int i = 0; i < faixas.size(); ++i) {
        const TFaixaHistorico& f = faixas[i];
        *conjunto << double(f.Quantidade);
        nomes << NomeFaixa(f);
        maximo = std::max(maximo, f.Quantidade);
        // A bin holds the mark when De ≤ marca < Ate, and a non-finite bound counts as open. For
        // example, a mark of 100 falls in the bin 100 to 150, not in 50 to 100. If bins
        // overlapped, the last match would win.
        if (std::isfinite(marca) && (!std::isfinite(f.De) || marca >= f.De) && (!std::isfinite(f.Ate) || marca < f.Ate))
            faixaDaMarca = i;
    }
    conjunto->setColor(QColor(70, 130, 180));
    // The bin holding the reference figure is drawn apart, so the eye finds it at once.
    if (faixaDaMarca >= 0)
        conjunto->selectBar(faixaDaMarca);
    conjunto->setSelectedColor(QColor(230, 140, 20));
    auto* serie = new QBarSeries;
    serie->append(conjunto);
    c->addSeries(serie);
    auto* eixoX = new QBarCategoryAxis;
    eixoX->append(nomes);
    eixoX->setTitleText(eixo);
    QFont letra = eixoX->labelsFont();
    // The label font is capped at 8 points and never enlarged.
    letra.setPointSizeF(std::min(letra.pointSizeF(), 8.0));
    eixoX->setLabelsFont(letra);
    c->addAxis(eixoX, Qt::AlignBottom);
    auto* eixoY = new QValueAxis;
    eixoY->setRange(0, double(maximo) * 1.1);
    eixoY->setLabelFormat(QStringLiteral("%d"));
    c->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoX);
    serie->attachAxis(eixoY);
    // The one bar set needs no legend; the title names it.
    c->legend()->setVisible(false);
}

void TPaginaEstatisticas::MostraTendencia(const QList<TTendenciaPeca>& pecas)
{
    QChart* c = Limpa(GraficoTendencia, QStringLiteral("Residual por peça (% do permissível)"));
    auto* eixoX = new QDateTimeAxis;
    eixoX->setFormat(QStringLiteral("dd/MM"));
    eixoX->setTickCount(6);
    auto* eixoY = new QValueAxis;
    eixoY->setLabelFormat(QStringLiteral("%d %"));
    c->addAxis(eixoX, Qt::AlignBottom);
    c->addAxis(eixoY, Qt::AlignLeft);
    QDateTime de;
    QDateTime ate;
    // Starting at 120 keeps the permissible line at 100 inside the chart, with room above, even
    // when every residual is low.
    double maximo = 120;
    for (const TTendenciaPeca& p : pecas) {
        auto* serie = new QLineSeries;
        serie->setName(p.Peca.isEmpty() ? QStringLiteral("(sem peça)") : p.Peca);
        serie->setPointsVisible(p.Pontos.size() <= 60);
        for (const TPontoTendencia& ponto : p.Pontos) {
            // Points without a finite residual are skipped. A piece with none still gets its
            // legend entry, just with an empty line.
            if (!std::isfinite(ponto.ResidualPct))
                continue;
            serie->append(double(ponto.DataHora.toMSecsSinceEpoch()), ponto.ResidualPct);
            maximo = std::max(maximo, ponto.ResidualPct);
            // Earliest and latest plotted times across all pieces. They set the permissible line's
            // span and the axis range.
            if (!de.isValid() || ponto.DataHora < de)
                de = ponto.DataHora;
            if (!ate.isValid() || ponto.DataHora > ate)
                ate = ponto.DataHora;
        }
        c->addSeries(serie);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
    }
    // The permissible as a line across: above it a rotor is rejected.
    if (de.isValid()) {
        auto* limite = new QLineSeries;
        limite->setName(QStringLiteral("Permissível"));
        limite->append(double(de.toMSecsSinceEpoch()), 100);
        limite->append(double(ate.toMSecsSinceEpoch()), 100);
        QPen caneta(QColor(190, 0, 0));
        caneta.setStyle(Qt::DashLine);
        caneta.setWidth(2);
        limite->setPen(caneta);
        c->addSeries(limite);
        limite->attachAxis(eixoX);
        limite->attachAxis(eixoY);
        // An hour of margin either side. A single point, where de equals ate, still gets a
        // two-hour-wide axis instead of an empty range.
        eixoX->setRange(de.addSecs(-3600), ate.addSecs(3600));
    }
    // The top is capped at 1000 %, so one extreme job cannot flatten all the others. Points above
    // the cap fall off the chart.
    eixoY->setRange(0, std::min(maximo * 1.1, 1000.0));
}
