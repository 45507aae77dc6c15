#pragma once

#include "ConsultaHistorico.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;

// The statistics of the filtered jobs as four charts: jobs per day with the first-time approval
// rate, the initial unbalance and the first correction's reduction as distributions (the
// calibrations' predicted reduction beside it), and each piece's residual over time.
class TPaginaEstatisticas : public QWidget
{
    Q_OBJECT
public:
    explicit TPaginaEstatisticas(QWidget* parent = nullptr);

    void Mostra(const TEstatisticasHistorico& estatisticas);
    void MostraAguarde();
    void MostraErro(const QString& erro);

    QLabel* lblResumo = nullptr;
    QChartView* GraficoPorDia = nullptr;
    QChartView* GraficoInicial = nullptr;
    QChartView* GraficoUrr = nullptr;
    QChartView* GraficoTendencia = nullptr;

private:
    void MostraPorDia(const QList<TDiaHistorico>& dias);
    void MostraFaixas(QChartView* vista, const QList<TFaixaHistorico>& faixas, const QString& titulo,
                      const QString& eixo, double marca, const QString& nomeMarca);
    void MostraTendencia(const QList<TTendenciaPeca>& pecas);
};
