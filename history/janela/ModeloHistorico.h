#pragma once

#include "ConsultaAssincrona.h"

#include <QAbstractTableModel>
#include <QLocale>

// The history's jobs as a table that loads its rows as they are scrolled to: a page of the filtered,
// sorted jobs at a time, asked of the history's own thread. A million jobs open as fast as one page.
class TModeloHistorico : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColuna { ColData, ColEstacao, ColNumero, ColPeca, ColCliente, ColOperador, ColResultado, ColResidual1,
                   ColResidual2, ColArquivo, ColImportado, NumeroDeColunas };
    static constexpr int LinhasPorPagina = 200;

    TModeloHistorico(TConsultaAssincrona& consulta, QObject* parent = nullptr);

    // Starts over with this filter and order: the count and the first page are asked for.
    void Recarrega(const TFiltroHistorico& filtro);
    void Ordena(TColunaHistorico coluna, bool crescente);
    // No rows and nothing asked (no history to ask).
    void Limpa();
    // The order a column of the table sorts by, when it has one.
    static std::optional<TColunaHistorico> OrdemDaColuna(int coluna);

    const TFiltroHistorico& Filtro() const { return FFiltro; }
    // The selected jobs in all (known once the count answered; -1 before).
    qint64 Total() const { return FTotal; }
    const TLinhaHistorico* Linha(int linha) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

signals:
    void Contado(qint64 total);
    void Falhou(const QString& mensagem);
    // A page arrived (the view may ask for the next).
    void PaginaCarregada();

private:
    void PedePagina();

    TConsultaAssincrona& FConsulta;
    TFiltroHistorico FFiltro;
    TColunaHistorico FColuna = TColunaHistorico::DataHora;
    bool FCrescente = false;
    QList<TLinhaHistorico> FLinhas;
    qint64 FTotal = -1;
    bool FPedindo = false;
    bool FFim = false;
    int FGeracao = 0;          // answers to an earlier filter or order are dropped
    QLocale FLocal;
};
