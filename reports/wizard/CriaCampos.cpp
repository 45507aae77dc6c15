#include "CriaCampos.h"

#include "ArquivoModelo.h"
#include "FiguraEmbutida.h"
#include "Preparacao.h"
#include "Variaveis.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One row of the skeleton's table: the caption printed and the variable whose value goes beside it.
struct TLinhaTabela
{
    QString Rotulo;
    QString Variavel;
};

struct TGrupoTabela
{
    QString Titulo;
    QList<TLinhaTabela> Linhas;
};

// The declared variables with the table groups they go into.
struct TCampos
{
    QList<TDeclaracaoVariavel> Variaveis;
    TGrupoTabela Adicionais{QStringLiteral("Dados Adicionais"), {}};
    TGrupoTabela Rotor{QStringLiteral("Rotor"), {}};
    QList<TGrupoTabela> Planos;

    bool Declarada(const QString& nome) const
    {
        const QString normal = nome.normalized(QString::NormalizationForm_C);
        return std::any_of(Variaveis.cbegin(), Variaveis.cend(), [&](const TDeclaracaoVariavel& v) {
            return v.Nome.normalized(QString::NormalizationForm_C) == normal;
        });
    }

    void Declara(TGrupoTabela& grupo, const QString& categoria, const QString& nome, const QString& rotulo)
    {
        if (nome.isEmpty() || Declarada(nome))
            return;
        Variaveis << TDeclaracaoVariavel{categoria, nome, CitaTexto(QStringLiteral(" "))};
        grupo.Linhas << TLinhaTabela{rotulo, nome};
    }

    TGrupoTabela& Plano(int plano)
    {
        const QString titulo = QStringLiteral("Plano %1").arg(plano);
        for (TGrupoTabela& g : Planos)
            if (g.Titulo == titulo)
                return g;
        Planos << TGrupoTabela{titulo, {}};
        return Planos.last();
    }
};

QList<int> PlanosDe(const TEscolhasWizard& e)
{
    if (e.DoisPlanos)
        return {1, 2};
    return {e.QualMancal == 2 ? 2 : 1};
}

TCampos MontaCampos(const TEscolhasWizard& e)
{
    TCampos c;
    for (int k = 1; k <= e.NumeroCampos; ++k) {
        const QString nome = LimpaNomeVariavel(e.Campo(k));
        c.Declara(c.Adicionais, CategoriaDadosAdicionais, nome, nome);
    }

    const QList<int> planos = PlanosDe(e);
    const QString& bal = CategoriaBalanceamento;
    auto porPlano = [&](const QStringList& prefixos) {
        for (int p : planos)
            for (const QString& prefixo : prefixos)
                c.Declara(c.Plano(p), bal, prefixo + QString::number(p), prefixo.trimmed());
    };
    // The planes' groups follow their order, whatever value comes first.
    for (int p : planos)
        c.Plano(p);

    if (e.PesoRotor)
        c.Declara(c.Rotor, bal, QStringLiteral("Peso Rotor"), QStringLiteral("Peso Rotor"));
    if (e.MostrarRaio)
        porPlano({QStringLiteral("Raio ")});
    if (e.ResidualRotor)
        c.Declara(c.Rotor, bal, QStringLiteral("Residual Rotor Kg"), QStringLiteral("Residual Rotor Kg"));
    if (e.ResidualPlano)
        c.Declara(c.Rotor, bal, QStringLiteral("Residual por Plano"), QStringLiteral("Residual por Plano"));
    if (e.MostrarGramas)
        porPlano({QStringLiteral("Ângulo Inicial "), QStringLiteral("Ângulo Final "), QStringLiteral("Peso Inicial "),
                  QStringLiteral("Peso Final "), QStringLiteral("Ideal Gramas "), QStringLiteral("Atual Gramas ")});
    if (e.MostrarGMM)
        porPlano({QStringLiteral("gmm Inicial "), QStringLiteral("Ideal gmm "), QStringLiteral("Atual gmm ")});
    if (e.MostrarISOG)
        porPlano({QStringLiteral("ISOG Inicial "), QStringLiteral("Ideal ISOG "), QStringLiteral("Atual ISOG ")});
    if (e.MostrarRPMTrabalho)
        c.Declara(c.Rotor, bal, QStringLiteral("RPM Trabalho"), QStringLiteral("RPM Trabalho"));
    if (e.MostrarRPMBalanceamento)
        c.Declara(c.Rotor, bal, QStringLiteral("RPM Balanceamento"), QStringLiteral("RPM Balanceamento"));
    return c;
}

// Layout of the skeleton, in layout units (0.1 mm).
constexpr int TopoLogotipo = 250;        // from the printable area's top-left corner
constexpr int TopoDesenho = 350;
constexpr int EsquerdaFiguras = 10;
constexpr int AlturaMaximaFigura = 600;  // a larger picture is shrunk, so the table keeps room
constexpr int EspacoFiguras = 20;
constexpr int AlturaLinha = 50;          // a 10 pt line with air above and below
constexpr int EspacoGrupos = 60;
constexpr int EspacoColunas = 60;
constexpr double ParteDoRotulo = 0.55;   // of a group's width

QRect AreaUtil(const TPaginaRelatorio& pagina)
{
    const QSize papel = TamanhoPapel(pagina);
    return QRect(QPoint(pagina.MargemEsquerda, pagina.MargemSuperior),
                 QPoint(papel.width() - pagina.MargemDireita - 1, papel.height() - pagina.MargemInferior - 1));
}

// The picture at topo with its own size, shrunk to fit the printable width and the height limit.
// Nothing for a file that is missing or is no picture.
std::optional<QRect> ColocaFigura(TModeloRelatorio& modelo, const QString& nome, const QString& caminho, QPoint topo)
{
    // Embedded at a printable resolution, so the template still shows the picture when the file is
    // moved or deleted, and stays small enough to open again.
    QString motivo;
    const std::optional<QByteArray> png = caminho.isEmpty() ? std::nullopt : PngParaEmbutir(caminho, motivo);
    const QImage imagem = png ? QImage::fromData(*png, "PNG") : QImage();
    if (imagem.isNull())
        return std::nullopt;
    const QRect area = AreaUtil(modelo.Paginas[0]);
    const QSizeF natural = RetanguloDaFigura(QRectF(topo, QSizeF()), imagem, TAjusteFigura::afAutomatico).size();
    const double escala = std::min({1.0, (area.right() + 1 - topo.x()) / natural.width(),
                                    AlturaMaximaFigura / natural.height()});
    const QSize tamanho(std::max(1, int(std::ceil(natural.width() * escala - 1e-9))),
                        std::max(1, int(std::ceil(natural.height() * escala - 1e-9))));

    TObjetoRelatorio& figura = modelo.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(topo, tamanho));
    figura.Nome = nome;
    figura.Ajuste = escala < 1.0 ? TAjusteFigura::afEsticadoProporcional : TAjusteFigura::afAutomatico;
    figura.ArquivoFigura = caminho;
    if (png->size() <= ArquivoModelo::TamanhoMaximoFigura)
        figura.FiguraPng = *png;
    return figura.Geometria;
}

TEstiloTexto EstiloCelula()
{
    TEstiloTexto estilo;
    estilo.AlinhamentoV = TAlinhamentoV::avCentro;
    return estilo;
}

TMoldura MolduraLeve()
{
    TMoldura moldura;
    moldura.Visivel = true;
    moldura.Largura = 2;
    moldura.Cor = QColor(170, 170, 170);
    return moldura;
}

TObjetoRelatorio& Celula(TModeloRelatorio& modelo, int pagina, const QRect& caixa, const QString& texto)
{
    TObjetoRelatorio& memo = modelo.AdicionaObjeto(pagina, TTipoObjeto::otMemo, caixa);
    memo.Texto = texto;
    memo.Estilo = EstiloCelula();
    memo.Moldura = MolduraLeve();
    return memo;
}

int AlturaGrupo(const TGrupoTabela& grupo)
{
    return AlturaLinha * int(1 + grupo.Linhas.size());
}

// A heading across the group, then one row per variable: caption | value. A leading blank keeps
// the text off the frame.
void ColocaGrupo(TModeloRelatorio& modelo, int pagina, const TGrupoTabela& grupo, QPoint topo, int largura)
{
    TObjetoRelatorio& titulo = Celula(modelo, pagina, QRect(topo, QSize(largura, AlturaLinha)), grupo.Titulo);
    titulo.Estilo.Negrito = true;
    titulo.Estilo.AlinhamentoH = TAlinhamentoH::ahCentro;
    titulo.Preenchimento = QColor(235, 235, 235);

    const int larguraRotulo = int(largura * ParteDoRotulo);
    int y = topo.y() + AlturaLinha;
    for (const TLinhaTabela& linha : grupo.Linhas) {
        Celula(modelo, pagina, QRect(topo.x(), y, larguraRotulo, AlturaLinha), u' ' + linha.Rotulo);
        Celula(modelo, pagina, QRect(topo.x() + larguraRotulo, y, largura - larguraRotulo, AlturaLinha),
               QStringLiteral(" [%1]").arg(linha.Variavel));
        y += AlturaLinha;
    }
}

// Groups two abreast, in reading order; a pair that would cross the bottom margin starts a new page.
void ColocaTabela(TModeloRelatorio& modelo, const QList<TGrupoTabela>& grupos, int topo)
{
    int pagina = 0;
    int y = topo;
    for (qsizetype i = 0; i < grupos.size(); i += 2) {
        const QRect area = AreaUtil(modelo.Paginas[pagina]);
        const int larguraGrupo = (area.width() - EspacoColunas) / 2;
        const int altura = std::max(AlturaGrupo(grupos[i]), i + 1 < grupos.size() ? AlturaGrupo(grupos[i + 1]) : 0);
        if (y + altura > area.bottom() + 1 && y > area.top()) {
            pagina = modelo.AdicionaPagina();
            y = modelo.Paginas[pagina].MargemSuperior;
        }
        ColocaGrupo(modelo, pagina, grupos[i], QPoint(area.left(), y), larguraGrupo);
        if (i + 1 < grupos.size())
            ColocaGrupo(modelo, pagina, grupos[i + 1], QPoint(area.right() + 1 - larguraGrupo, y), larguraGrupo);
        y += altura + EspacoGrupos;
    }
}

} // namespace

QList<TDeclaracaoVariavel> VariaveisDoWizard(const TEscolhasWizard& escolhas)
{
    return MontaCampos(escolhas).Variaveis;
}

TModeloRelatorio CreateFields(const TEscolhasWizard& escolhas)
{
    TModeloRelatorio modelo;
    modelo.AdicionaPagina();
    const TCampos campos = MontaCampos(escolhas);
    modelo.Variaveis = campos.Variaveis;

    const QPoint origem = AreaUtil(modelo.Paginas[0]).topLeft();
    int fimFiguras = origem.y();
    const auto logotipo = ColocaFigura(modelo, NomeLogotipo, escolhas.Logotipo,
                                       origem + QPoint(EsquerdaFiguras, TopoLogotipo));
    if (logotipo)
        fimFiguras = logotipo->bottom() + 1;
    // A logo taller than the gap would cover the drawing's corner, so the drawing moves below it.
    const int topoDesenho = std::max(origem.y() + TopoDesenho, logotipo ? fimFiguras + EspacoFiguras : 0);
    if (const auto desenho = ColocaFigura(modelo, NomeDesenho, escolhas.Desenho,
                                          QPoint(origem.x() + EsquerdaFiguras, topoDesenho)))
        fimFiguras = desenho->bottom() + 1;

    QList<TGrupoTabela> grupos;
    for (const TGrupoTabela* g : {&campos.Adicionais, &campos.Rotor})
        if (!g->Linhas.isEmpty())
            grupos << *g;
    for (const TGrupoTabela& g : campos.Planos)
        if (!g.Linhas.isEmpty())
            grupos << g;
    ColocaTabela(modelo, grupos, fimFiguras > origem.y() ? fimFiguras + EspacoGrupos : origem.y());
    return modelo;
}
