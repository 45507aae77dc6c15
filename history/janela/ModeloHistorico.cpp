/*
 * Presents the job history as a table model that fills itself in pages. Recarrega resets the rows
 * and raises a generation counter, then asks the asynchronous query for the first page and,
 * separately, for the count. Qt's canFetchMore/fetchMore drive further pages as the view scrolls.
 * Each page starts at the number of rows already held and asks for LinhasPorPagina rows. Every
 * answer carries the generation it was asked under and is ignored once the filter or order has
 * changed. FPedindo keeps one page request in flight at a time, and FFim stops the asking after a
 * short page or a failure.
 */
#include "ModeloHistorico.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// The worse plane's final unbalance as % of its permissible, the figure the quality engineer ranks by.
double ResidualPct(const TLinhaHistorico& l, int plano)
{
    const double gmm = l.GmmFinal[plano];
    const double permissivel = l.GmmPermissivel[plano];
    // A missing figure or a permissible that is zero or negative gives NaN, which the table shows
    // as an empty cell rather than a division by zero. For example, a final 12 against a
    // permissible 40 gives 30, shown as "30 %".
    if (!std::isfinite(gmm) || !std::isfinite(permissivel) || permissivel <= 0)
        return NAN;
    return 100.0 * gmm / permissivel;
}

} // namespace

TModeloHistorico::TModeloHistorico(TConsultaAssincrona& consulta, QObject* parent)
    : QAbstractTableModel(parent), FConsulta(consulta)
{
}

// Peça, Cliente, Operador and both residual columns have no order here, so the window refuses
// header clicks on them.
std::optional<TColunaHistorico> TModeloHistorico::OrdemDaColuna(int coluna)
{
    switch (coluna) {
    case ColData: return TColunaHistorico::DataHora;
    case ColEstacao: return TColunaHistorico::Estacao;
    case ColNumero: return TColunaHistorico::Numero;
    case ColResultado: return TColunaHistorico::Veredito;
    case ColArquivo: return TColunaHistorico::ArquivoDados;
    case ColImportado: return TColunaHistorico::Importado;
    default: return std::nullopt;
    }
}

void TModeloHistorico::Recarrega(const TFiltroHistorico& filtro)
{
    FFiltro = filtro;
    // The reset signals bracket the clearing, so the view never holds indices into rows that are
    // gone. A total of -1 marks the count as not yet known.
    beginResetModel();
    FLinhas.clear();
    FTotal = -1;
    FPedindo = false;
    FFim = false;
    // Raised before either request, so any page or count still on its way for the old filter is
    // dropped on arrival.
    ++FGeracao;
    endResetModel();
    // The first page is asked before the count: the rows show as soon as the database finds them,
    // and the exact count of a large selection follows.
    PedePagina();
    // Copied into the lambda, so the check compares the generation at asking time with the one
    // current when the count arrives.
    const int geracao = FGeracao;
    FConsulta.Quantidade(FFiltro, this, [this, geracao](std::optional<qint64> n, const QString& erro) {
        if (geracao != FGeracao)
            return;
        if (!n) {
            emit Falhou(erro);
            return;
        }
        FTotal = *n;
        emit Contado(FTotal);
    });
}

// FFim set true makes canFetchMore false, so the view asks for nothing. The total is 0 here, not
// -1: known and empty.
void TModeloHistorico::Limpa()
{
    beginResetModel();
    FLinhas.clear();
    FTotal = 0;
    FPedindo = false;
    FFim = true;
    ++FGeracao;
    endResetModel();
}

void TModeloHistorico::Ordena(TColunaHistorico coluna, bool crescente)
{
    FColuna = coluna;
    FCrescente = crescente;
    // A new order reloads from offset 0 with the same filter. Rows already held would not fit the
    // new order.
    Recarrega(FFiltro);
}

const TLinhaHistorico* TModeloHistorico::Linha(int linha) const
{
    return linha >= 0 && linha < FLinhas.size() ? &FLinhas[linha] : nullptr;
}

int TModeloHistorico::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(FLinhas.size());
}

int TModeloHistorico::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : NumeroDeColunas;
}

bool TModeloHistorico::canFetchMore(const QModelIndex& pai) const
{
    // Only the flat top level fetches. Nothing more is asked once the end is known or while a page
    // is pending.
    return !pai.isValid() && !FFim && !FPedindo;
}

void TModeloHistorico::fetchMore(const QModelIndex& pai)
{
    if (canFetchMore(pai))
        PedePagina();
}

void TModeloHistorico::PedePagina()
{
    // The offset is the rows already held. With 400 rows loaded, the next page starts at row 400.
    FPedindo = true;
    const int geracao = FGeracao;
    FConsulta.Pagina(FFiltro, FColuna, FCrescente, FLinhas.size(), LinhasPorPagina, this,
                     [this, geracao](std::optional<QList<TLinhaHistorico>> linhas, const QString& erro) {
        if (geracao != FGeracao)
            return;
        FPedindo = false;
        if (!linhas) {
            FFim = true;
            emit Falhou(erro);
            return;
        }
        // A page shorter than 200 means the selection is exhausted. When the last page holds
        // exactly 200 rows, one further request comes back empty and sets the end then.
        FFim = linhas->size() < LinhasPorPagina;
        if (!linhas->isEmpty()) {
            // With 200 rows held and 37 arriving, rows 200 to 236 are announced before the append.
            beginInsertRows({}, int(FLinhas.size()), int(FLinhas.size() + linhas->size() - 1));
            FLinhas.append(*linhas);
            endInsertRows();
        }
        emit PaginaCarregada();
    });
}

QVariant TModeloHistorico::data(const QModelIndex& indice, int papel) const
{
    // Linha returns null for any row outside the list, so an index left from before a reset yields
    // an empty value.
    const TLinhaHistorico* l = Linha(indice.row());
    if (!l)
        return {};
    if (papel == Qt::TextAlignmentRole) {
        switch (indice.column()) {
        case ColNumero:
        case ColResidual1:
        case ColResidual2: return int(Qt::AlignRight | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Approved jobs are green and rejected ones red. A job without a verdict keeps the view's
    // default colour.
    if (papel == Qt::ForegroundRole && indice.column() == ColResultado && l->Veredito)
        return QColor(*l->Veredito ? QColor(0, 120, 0) : QColor(190, 0, 0));
    if (papel == Qt::ToolTipRole && indice.column() == ColArquivo)
        return QDir::toNativeSeparators(l->ArquivoDados);
    if (papel != Qt::DisplayRole)
        return {};
    // Whole percent in the locale's format, or empty for NaN.
    const auto pct = [this](double v) { return std::isfinite(v) ? FLocal.toString(v, 'f', 0) + QStringLiteral(" %") : QString(); };
    switch (indice.column()) {
    // As the station recorded it: the time its operator saw.
    case ColData: return l->DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case ColEstacao: return l->Estacao;
    case ColNumero: return l->Numero;
    case ColPeca: return l->Campo(QStringLiteral("Peça"));
    case ColCliente: return l->Campo(QStringLiteral("Cliente"));
    case ColOperador: return l->Campo(QStringLiteral("Operador"));
    case ColResultado:
        return l->Veredito ? (*l->Veredito ? QStringLiteral("Aprovado") : QStringLiteral("Reprovado")) : QStringLiteral("—");
    case ColResidual1: return pct(ResidualPct(*l, 0));
    // The second plane is shown only for two-plane jobs, so a one-plane job leaves the cell empty
    // even when it has a figure there.
    case ColResidual2: return l->DoisPlanos ? pct(ResidualPct(*l, 1)) : QString();
    case ColArquivo: return QFileInfo(l->ArquivoDados).fileName();
    case ColImportado: return l->Importado ? QStringLiteral("Importado") : QString();
    default: return {};
    }
}

QVariant TModeloHistorico::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    static const QStringList titulos{
        QStringLiteral("Data e hora"), QStringLiteral("Estação"), QStringLiteral("Nº"), QStringLiteral("Peça"),
        QStringLiteral("Cliente"), QStringLiteral("Operador"), QStringLiteral("Resultado"),
        QStringLiteral("Residual P1"), QStringLiteral("Residual P2"), QStringLiteral("Arquivo de dados"),
        QStringLiteral("Origem")};
    // value() gives an empty string for a section beyond the titles.
    return titulos.value(secao);
}
