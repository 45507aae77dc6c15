/*
 * Builds the standard template in code and provides its packaged copy. ModeloPadrao passes one
 * TConstrutor through the section functions in page order. Each function takes the top y of its
 * section, adds its objects to page 0 and returns the y below it, so sections stack without
 * overlapping; Assinatura comes last and returns nothing. BytesModeloPadrao reads the template
 * file compiled into the resources. CopiaModeloPadrao writes that file into a templates folder
 * that has no template yet, through a temporary file and a non-replacing rename.
 */
#include "MontaPreview.h"

#include "GravaArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// The standard template, laid out in layout units (0.1 mm) on A4 portrait, as a balancing
// certificate: a title with the job's date and time, the additional fields, the rotor data and the
// grade beside the part's picture, a table of each plane's corrections and unbalances against its
// share of the permissible residual with its verdict, the rotor's verdict, the polar chart of each
// plane with its scale and the angle convention, and the signature of the person responsible. A
// plane the job does not balance is left out (its column and chart print only when "Plano Em Uso"
// of the plane is true).

namespace {

const QString Fonte = QStringLiteral("Arial");
const QColor CorDestaque(0x1F, 0x3A, 0x5F);   // title, headings
const QColor CorFaixa(0xE4, 0xEA, 0xF1);      // section headings
const QColor CorZebra(0xF5, 0xF7, 0xF9);      // every other table row
const QColor CorLinha(0xB4, 0xBE, 0xC8);      // rules and frames
const QColor CorRotulo(0x4A, 0x4F, 0x55);     // captions

// The content spans 150 to 1950 units, so 180 mm wide, with 15 mm left on each side of A4's 210 mm
// width.
constexpr int Esquerda = 150;
constexpr int Direita = 1950;
constexpr int Largura = Direita - Esquerda;
constexpr int Recuo = 25;                     // text inset from a band's or cell's edge
// A section band is 6.2 mm high and a form row 5.8 mm high.
constexpr int AlturaFaixa = 62;
constexpr int AlturaLinha = 58;

// Holds the template being built and adds every object to page 0 under a caller-chosen name. Each
// caller uses a returned reference right away, before the next object is added. Objects draw in
// the order they are added, so a band or zebra rectangle is added before the text that lies on it.
class TConstrutor
{
public:
    TModeloRelatorio Modelo;

    // The helpers all write to page 0, so the one page is added here before any of them runs.
    TConstrutor()
    {
        Modelo.Nome = QStringLiteral("Relatório de Balanceamento");
        Modelo.AdicionaPagina();
        Modelo.Paginas[0].Nome = QStringLiteral("Pagina1");
    }

    TObjetoRelatorio& Objeto(TTipoObjeto tipo, const QString& nome, const QRect& caixa)
    {
        TObjetoRelatorio& o = Modelo.AdicionaObjeto(0, tipo, caixa);
        o.Nome = nome;
        return o;
    }

    // Every style field is set, so the standard memos do not rely on style defaults. Text is
    // vertically centred with no wrapping; only the angle note turns wrapping back on.
    TObjetoRelatorio& Memo(const QString& nome, const QRect& caixa, const QString& texto, int tamanho = 10,
                           bool negrito = false, TAlinhamentoH alinhamento = TAlinhamentoH::ahEsquerda,
                           const QColor& cor = Qt::black)
    {
        TObjetoRelatorio& o = Objeto(TTipoObjeto::otMemo, nome, caixa);
        o.Texto = texto;
        o.Estilo.Fonte = Fonte;
        o.Estilo.TamanhoFonte = tamanho;
        o.Estilo.Negrito = negrito;
        o.Estilo.CorTexto = cor;
        o.Estilo.AlinhamentoH = alinhamento;
        o.Estilo.AlinhamentoV = TAlinhamentoV::avCentro;
        o.Estilo.QuebraLinha = false;
        return o;
    }

    // Frame width and colour are set even when moldura is false; only their visibility depends on
    // it.
    void Retangulo(const QString& nome, const QRect& caixa, const QColor& preenchimento, bool moldura = false)
    {
        TObjetoRelatorio& o = Objeto(TTipoObjeto::otRetangulo, nome, caixa);
        o.Preenchimento = preenchimento;
        o.Moldura.Visivel = moldura;
        o.Moldura.Largura = 3;
        o.Moldura.Cor = CorLinha;
    }

    // A line is a zero-height rectangle across its width, and its thickness is held in the frame
    // width.
    void Linha(const QString& nome, int x, int y, int largura, int espessura, const QColor& cor)
    {
        TObjetoRelatorio& o = Objeto(TTipoObjeto::otLinha, nome, QRect(x, y, largura, 0));
        o.Moldura.Largura = espessura;
        o.Moldura.Cor = cor;
    }

    // A section heading: a light band with the title in the accent colour.
    void Faixa(const QString& nome, int x, int y, int largura, const QString& titulo)
    {
        // The band is "Faixa" plus the name and the title is "Titulo" plus the name, inset by
        // Recuo on both sides.
        Retangulo(QStringLiteral("Faixa") + nome, QRect(x, y, largura, AlturaFaixa), CorFaixa);
        Memo(QStringLiteral("Titulo") + nome, QRect(x + Recuo, y, largura - 2 * Recuo, AlturaFaixa), titulo, 10, true,
             TAlinhamentoH::ahEsquerda, CorDestaque);
    }

    // A caption and its value on one line, the value over a thin rule as on a filled-in form.
    void Campo(const QString& nome, int x, int y, int larguraRotulo, int larguraValor, const QString& rotulo,
               const QString& valor)
    {
        // The three objects are named "Rotulo", "Valor" and "Regua" plus the name; DadosRotor
        // looks the radius ones up by exactly these names. The rule sits 6 units above the row's
        // bottom, at y 472 for a row starting at 420.
        Memo(QStringLiteral("Rotulo") + nome, QRect(x, y, larguraRotulo, AlturaLinha), rotulo, 9, false,
             TAlinhamentoH::ahEsquerda, CorRotulo);
        Memo(QStringLiteral("Valor") + nome, QRect(x + larguraRotulo, y, larguraValor, AlturaLinha), valor, 10);
        Linha(QStringLiteral("Regua") + nome, x + larguraRotulo, y + AlturaLinha - 6, larguraValor, 3, CorLinha);
    }
};

struct TLinhaTabela
{
    // Suffix of the row's object names; each plane's value memo is this plus the plane's digit,
    // e.g. "Resultado1".
    const char* Nome;
    const char* Rotulo;
    const char* Valor;     // %1 is the plane's digit
};

// The per-plane table: the corrections (initial, placed, remaining) and the permissible mass, the
// unbalance before and after against the plane's permissible share, and the verdict.
const TLinhaTabela LinhasTabela[] = {
    {"CorrecaoInicial", "Correção inicial", "[Correção Inicial %1]"},
    {"CorrecaoAplicada", "Correção aplicada (efetiva)", "[Correção Aplicada %1]"},
    {"CorrecaoFinal", "Correção residual", "[Correção Final %1]"},
    {"MassaPermissivel", "Massa residual permissível", "[Massa Permissível %1]"},
    {"GmmInicial", "Desbalanceamento inicial", "[Desbalanceamento Inicial %1]"},
    {"GmmFinal", "Desbalanceamento residual", "[Desbalanceamento Final %1]"},
    {"GmmPermissivel", "Desbalanceamento permissível", "[Desbalanceamento Permissível %1]"},
    {"UsoPermissivel", "Uso do permissível", "[Uso do Permissível %1]"},
    {"Resultado", "Resultado", "[Resultado %1]"},
};

// The VisivelSe condition of every per-plane object, e.g. "Plano Em Uso 2" for plane 2.
QString EmUso(int plano)
{
    return QStringLiteral("Plano Em Uso %1").arg(plano);
}

// Traced from y = 120: the title fills 120 to 230, the station and subtitle lines start at 230,
// the rule is at 300, and 340 is returned.
int Cabecalho(TConstrutor& c, int y)
{
    c.Memo(QStringLiteral("Titulo"), QRect(Esquerda, y, 1250, 110), QStringLiteral("Certificado de Balanceamento"),
           20, true, TAlinhamentoH::ahEsquerda, CorDestaque);
    c.Memo(QStringLiteral("Data"), QRect(Direita - 550, y, 550, 110), QStringLiteral("Data: [Data] [Hora]"), 10,
           false, TAlinhamentoH::ahDireita, CorRotulo);
    y += 110;
    // Hidden unless its VisivelSe variable, "Estação", holds.
    c.Memo(QStringLiteral("Estacao"), QRect(Direita - 700, y, 700, 55), QStringLiteral("Estação: [Estação]"), 9,
           false, TAlinhamentoH::ahDireita, CorRotulo)
        .VisivelSe = QStringLiteral("Estação");
    c.Memo(QStringLiteral("Subtitulo"), QRect(Esquerda, y, Largura - 700, 55),
           QStringLiteral("Balanceamento dinâmico — tolerâncias segundo a ISO 1940"), 9,
           false, TAlinhamentoH::ahEsquerda, CorRotulo);
    y += 70;
    c.Linha(QStringLiteral("ReguaCabecalho"), Esquerda, y, Largura, 8, CorDestaque);
    return y + 40;
}

// From y = 340, the fields start at 414 in two columns of 870 units, 60 apart, at x 150 and 1080.
// Each has a 330-unit caption and a 540-unit value, with rows at 414 and 480. It returns 576.
int DadosAdicionais(TConstrutor& c, int y)
{
    c.Faixa(QStringLiteral("DadosAdicionais"), Esquerda, y, Largura, QStringLiteral("Dados Adicionais"));
    y += AlturaFaixa + 12;
    const int meia = (Largura - 60) / 2;
    const int rotulo = 330;
    const struct { const char* nome; const char* campo; } campos[] = {
        {"Cliente", "Cliente"}, {"Peca", "Peça"}, {"Operador", "Operador"}, {"OrdemServico", "Ordem de Serviço"}};
    for (int i = 0; i < 4; ++i) {
        // Fields 0 and 2 go in the left column and 1 and 3 in the right; i / 2 picks the row.
        const int x = Esquerda + (i % 2) * (meia + 60);
        const QString campo = QString::fromUtf8(campos[i].campo);
        c.Campo(QString::fromLatin1(campos[i].nome), x, y + (i / 2) * (AlturaLinha + 8), rotulo, meia - rotulo,
                campo + QLatin1Char(':'), QLatin1Char('[') + campo + QLatin1Char(']'));
    }
    return y + 2 * (AlturaLinha + 8) + 30;
}

// Rotor data on the left, the part's picture in a thin frame on the right.
int DadosRotor(TConstrutor& c, int y)
{
    // The data column is 1140 wide, so the picture's band and frame start at 1350 and are 600
    // wide.
    const int larguraDados = 1140;
    const int xFigura = Esquerda + larguraDados + 60;
    c.Faixa(QStringLiteral("DadosRotor"), Esquerda, y, larguraDados, QStringLiteral("Dados do Rotor"));
    c.Faixa(QStringLiteral("FiguraPeca"), xFigura, y, Direita - xFigura, QStringLiteral("Figura da Peça"));
    y += AlturaFaixa + 12;

    const struct { const char* nome; const char* rotulo; const char* valor; } dados[] = {
        {"PesoRotor", "Massa do rotor", "[Massa do Rotor]"},
        {"Grau", "Grau de qualidade", "[Grau de Qualidade]"},
        {"RPMTrabalho", "Rotação de trabalho", "[Rotação de Trabalho]"},
        {"RPMBalanceamento", "Rotação de balanceamento", "[Rotação de Balanceamento]"},
        {"Raio1", "Raio de correção, plano 1", "[Raio de Correção 1]"},
        {"Raio2", "Raio de correção, plano 2", "[Raio de Correção 2]"},
        {"ResidualRotor", "Residual permissível do rotor", "[Residual Permissível Rotor]"},
    };
    const int passo = AlturaLinha + 2;
    for (int i = 0; i < 7; ++i) {
        c.Campo(QString::fromLatin1(dados[i].nome), Esquerda, y + i * passo, 700, larguraDados - 700,
                QString::fromUtf8(dados[i].rotulo), QString::fromUtf8(dados[i].valor));
    }
    // The radius of a plane the job does not balance says nothing about it.
    for (int p = 1; p <= 2; ++p) {
        // Modelo.Objeto's result is used without a check, so the entries "Raio1" and "Raio2" above
        // must keep those names.
        for (const char* parte : {"Rotulo", "Valor", "Regua"})
            c.Modelo.Objeto(QString::fromLatin1(parte) + QStringLiteral("Raio%1").arg(p))->VisivelSe = EmUso(p);
    }
    // Seven rows at a 60-unit pitch, less 2, make the frame 418 high, matching the data column.
    // From y = 576 the section returns 1103.
    const int altura = 7 * passo - 2;

    const QRect moldura(xFigura, y, Direita - xFigura, altura);
    TObjetoRelatorio& figura =
        c.Objeto(TTipoObjeto::otFigura, QStringLiteral("PicturePeca"), moldura.adjusted(15, 15, -15, -15));
    figura.Ajuste = TAjusteFigura::afEsticadoProporcional;
    c.Retangulo(QStringLiteral("MolduraPeca"), moldura, QColor(), true);
    return y + altura + 35;
}

int TabelaPlanos(TConstrutor& c, int y)
{
    c.Faixa(QStringLiteral("Resultados"), Esquerda, y, Largura, QStringLiteral("Resultados por Plano"));
    y += AlturaFaixa + 12;
    const int larguraRotulo = 700;
    // Two plane columns of 550 units each follow the 700-unit caption column.
    const int larguraPlano = (Largura - larguraRotulo) / 2;
    const int altura = 52;

    c.Memo(QStringLiteral("CabecalhoGrandeza"), QRect(Esquerda + Recuo, y, larguraRotulo - Recuo, altura),
           QStringLiteral("Grandeza"), 9, true, TAlinhamentoH::ahEsquerda, CorDestaque);
    for (int p = 1; p <= 2; ++p) {
        c.Memo(QStringLiteral("CabecalhoPlano%1").arg(p),
               QRect(Esquerda + larguraRotulo + (p - 1) * larguraPlano, y, larguraPlano, altura),
               QStringLiteral("Plano %1").arg(p), 9, true, TAlinhamentoH::ahCentro, CorDestaque)
            .VisivelSe = EmUso(p);
    }
    c.Linha(QStringLiteral("ReguaTabela"), Esquerda, y + altura, Largura, 5, CorDestaque);
    y += altura + 3;

    int i = 0;
    for (const TLinhaTabela& linha : LinhasTabela) {
        const QString nome = QString::fromLatin1(linha.Nome);
        // The verdict row is bold, and its caption is black instead of the caption colour.
        const bool resultado = nome == QLatin1String("Resultado");
        // Odd rows get a zebra band, which means the second, fourth, sixth and eighth rows of the
        // nine.
        if (i % 2 == 1)
            c.Retangulo(QStringLiteral("Zebra") + nome, QRect(Esquerda, y, Largura, altura), CorZebra);
        c.Memo(QStringLiteral("Rotulo") + nome, QRect(Esquerda + Recuo, y, larguraRotulo - Recuo, altura),
               QString::fromUtf8(linha.Rotulo), 9, resultado, TAlinhamentoH::ahEsquerda,
               resultado ? Qt::black : CorRotulo);
        for (int p = 1; p <= 2; ++p) {
            // Each value memo's text is the row's pattern with %1 filled by the plane, e.g.
            // "[Resultado 2]" in "Resultado2".
            c.Memo(nome + QString::number(p),
                   QRect(Esquerda + larguraRotulo + (p - 1) * larguraPlano, y, larguraPlano, altura),
                   QString::fromUtf8(linha.Valor).arg(p), 10, resultado, TAlinhamentoH::ahCentro)
                .VisivelSe = EmUso(p);
        }
        y += altura;
        ++i;
    }
    c.Linha(QStringLiteral("ReguaFimTabela"), Esquerda, y, Largura, 3, CorLinha);
    y += 15;
    c.Retangulo(QStringLiteral("FaixaResultadoRotor"), QRect(Esquerda, y, Largura, 75), CorFaixa);
    c.Memo(QStringLiteral("ResultadoRotor"), QRect(Esquerda + Recuo, y, Largura - 2 * Recuo, 75),
           QStringLiteral("Resultado do rotor: [Resultado Rotor]"), 12, true, TAlinhamentoH::ahEsquerda, CorDestaque);
    y += 75;
    c.Memo(QStringLiteral("Calibracao"), QRect(Esquerda + Recuo, y, Largura - 2 * Recuo, 50),
           QStringLiteral("Calibração usada: [Calibração Usada]"), 8, false, TAlinhamentoH::ahEsquerda, CorRotulo)
        .VisivelSe = QStringLiteral("Calibração Usada");
    // From y = 1103, nine rows of 52 end the table at 1700. The rotor verdict band fills 1715 to
    // 1790 and the calibration line ends at 1840. The 25 after it gives a return of 1865.
    return y + 50 + 25;
}

int GraficosPolares(TConstrutor& c, int y)
{
    c.Faixa(QStringLiteral("Graficos"), Esquerda, y, Largura, QStringLiteral("Correção em cada plano"));
    y += AlturaFaixa + 12;
    const int meia = (Largura - 60) / 2;
    const int altura = 500;
    for (int p = 1; p <= 2; ++p) {
        const int x = Esquerda + (p - 1) * (meia + 60);
        c.Memo(QStringLiteral("TituloGrafico%1").arg(p), QRect(x, y, meia, 50), QStringLiteral("Plano %1").arg(p), 9,
               true, TAlinhamentoH::ahCentro, CorDestaque)
            .VisivelSe = EmUso(p);
        // Each polar chart draws one plane, and it reads its angles and masses from that plane's
        // four variables named here.
        TObjetoRelatorio& g = c.Objeto(TTipoObjeto::otGraficoPolar, QStringLiteral("GraficoPlano%1").arg(p),
                                       QRect(x, y + 50, meia, altura));
        g.Plano = p;
        g.VarAnguloInicial = QStringLiteral("Ângulo Inicial %1").arg(p);
        g.VarPesoInicial = QStringLiteral("Peso Inicial %1").arg(p);
        g.VarAnguloFinal = QStringLiteral("Ângulo Final %1").arg(p);
        g.VarPesoFinal = QStringLiteral("Peso Final %1").arg(p);
        g.VisivelSe = EmUso(p);
    }
    // From y = 1865, the chart titles start at 1939 and the charts fill 1989 to 2489. The note
    // begins at 2499 and the section returns 2604.
    y += 50 + altura + 10;
    TObjetoRelatorio& convencao = c.Memo(
        QStringLiteral("Convencao"), QRect(Esquerda, y, Largura, 95),
        QStringLiteral("Ângulos em graus a partir da marca de referência (0°, no alto do gráfico), crescendo no "
                       "sentido horário, como nos mostradores da estação. Os círculos indicam a massa de correção "
                       "em [Unidade Peso]; a correção aplicada é a diferença entre a correção inicial e a residual."),
        8, false, TAlinhamentoH::ahEsquerda, CorRotulo);
    convencao.Estilo.QuebraLinha = true;
    return y + 95 + 10;
}

// Traced from y = 2604, the signature line is at 2694 and the last captions end at 2749, i.e.
// 274.9 mm down the 297 mm A4 page.
void Assinatura(TConstrutor& c, int y)
{
    const int largura = 750;
    c.Memo(QStringLiteral("NomeResponsavel"), QRect(Direita - largura, y + 25, largura, 60),
           QStringLiteral("[Responsável Técnico]"), 10, false, TAlinhamentoH::ahCentro);
    c.Linha(QStringLiteral("LinhaAssinatura"), Direita - largura, y + 90, largura, 3, Qt::black);
    c.Memo(QStringLiteral("Assinatura"), QRect(Direita - largura, y + 95, largura, 50),
           QStringLiteral("Responsável técnico"), 9, false, TAlinhamentoH::ahCentro, CorRotulo);
    c.Memo(QStringLiteral("Emissao"), QRect(Esquerda, y + 95, 900, 50), QStringLiteral("Emitido em [Data Impressão]"),
           8, false, TAlinhamentoH::ahEsquerda, CorRotulo);
}

} // namespace

TModeloRelatorio ModeloPadrao()
{
    TConstrutor c;
    // Declares the fields that the standard texts name in brackets as variables of the category
    // "Dados Adicionais".
    for (const char* campo : {"Cliente", "Peça", "Operador", "Ordem de Serviço", "Responsável Técnico"})
        c.Modelo.Variaveis.append({QStringLiteral("Dados Adicionais"), QString::fromUtf8(campo), QStringLiteral("''")});
    // The first section starts 12 mm from the page's top edge.
    int y = 120;
    y = Cabecalho(c, y);
    y = DadosAdicionais(c, y);
    y = DadosRotor(c, y);
    y = TabelaPlanos(c, y);
    y = GraficosPolares(c, y);
    Assinatura(c, y);
    return c.Modelo;
}

// Outside any namespace, as the resource system's initialiser requires; called before every use so
// the linker keeps the resource of this static library.
static void IniciaRecursoModelos()
{
    Q_INIT_RESOURCE(modelos);
}

QByteArray BytesModeloPadrao()
{
    IniciaRecursoModelos();
    QFile arquivo(QStringLiteral(":/modelos/") + NomeModeloPadrao);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return arquivo.readAll();
}

bool CopiaModeloPadrao(const QString& pasta, QString& erro)
{
    const QFileInfo infoPasta(pasta);
    // On any false return erro holds the reason; on true it is left untouched.
    if (pasta.isEmpty() || !infoPasta.isDir()) {
        erro = QStringLiteral("Não foi possível copiar o modelo padrão: a pasta de modelos \"%1\" não existe.")
                   .arg(QDir::toNativeSeparators(pasta));
        return false;
    }
    const QDir dir(pasta);
    // Hidden and system files are listed too, and any name ending in .fr3 in any letter case
    // counts as an existing template. The copy is then skipped and true is returned.
    const QStringList arquivos = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : arquivos)
        if (nome.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive))
            return true;

    const QString destino = dir.filePath(NomeModeloPadrao);
    const QFileInfo infoDestino(destino);
    // The symbolic-link test also catches a link whose target is missing, which exists() reports
    // as absent.
    if (infoDestino.exists() || infoDestino.isSymLink()) {
        erro = QStringLiteral("Não foi possível copiar o modelo padrão: já existe \"%1\".")
                   .arg(QDir::toNativeSeparators(destino));
        return false;
    }
    const QByteArray bytes = BytesModeloPadrao();
    if (bytes.isEmpty()) {
        erro = QStringLiteral("Não foi possível copiar o modelo padrão: o programa não o contém.");
        return false;
    }
    // Written whole under a name of its own, then renamed to the template's name by a rename that
    // refuses to replace a file: a template that appeared meanwhile is never overwritten.
    const QString temporario = dir.filePath(QStringLiteral(".%1.%2.tmp")
                                                .arg(NomeModeloPadrao, QUuid::createUuid().toString(QUuid::Id128)));
    QString motivo;
    if (!GravaArquivoInteiro(temporario, bytes, motivo)) {
        erro = QStringLiteral("Não foi possível copiar o modelo padrão para \"%1\": %2")
                   .arg(QDir::toNativeSeparators(pasta), motivo);
        return false;
    }
    QFile arquivo(temporario);
    if (!arquivo.rename(destino)) {
        const QString razao = arquivo.errorString();
        // The temporary file is removed on failure, so a failed copy leaves nothing behind in the
        // folder.
        QFile::remove(temporario);
        erro = QStringLiteral("Não foi possível copiar o modelo padrão para \"%1\": %2")
                   .arg(QDir::toNativeSeparators(destino), razao);
        return false;
    }
    return true;
}
