#include "ArquivoModelo.h"
#include "FiguraEmbutida.h"
#include "ModeloRelatorio.h"
#include "Preparacao.h"
#include "TesteBase.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <future>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The template model and its ".fr3" file: fresh unique names, a byte-exact round trip of every kind
// of object, and bad files refused with a message while the caller's model stays as it was.
class TstModeloRelatorio : public TTesteBase
{
    Q_OBJECT

private slots:
    void nomes_unicosEmTodoModelo();
    void arquivo_idaEVoltaByteAByte();
    void arquivo_desconhecidoViraAviso();
    void arquivo_caractereDeControleNaoEstragaArquivo();
    void arquivo_ruimRecusadoModeloIntacto_data();
    void arquivo_ruimRecusadoModeloIntacto();
    void arquivo_ausenteOuGrandeRecusado();
    void arquivo_gruposEEstilos();
    void arquivo_nomesDeVariaveisLimpos();
    void arquivo_noLimiteAbreRapido();
    void arquivo_quemNaoEArquivoComumRecusado();
    void arquivo_gravadoSempreAbre();
    void figura_embutidaEmResolucaoDeImpressao();
    void figura_lidaComoSeLidaSemCorte_data();
    void figura_lidaComoSeLidaSemCorte();
    void figura_erroDeXmlNaLinhaDaFigura();
    void figura_base64ComoOQt();
};

namespace {

QByteArray Png()
{
    QImage imagem(4, 3, QImage::Format_RGB32);
    imagem.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// A template holding every kind of object, with texts that need escaping.
TModeloRelatorio ModeloCompleto()
{
    TModeloRelatorio m;
    m.Nome = QStringLiteral("Relatório de Balanceamento");
    m.Variaveis = {{QStringLiteral("Dados Adicionais"), QStringLiteral("Cliente"), QStringLiteral("' '")},
                   {QStringLiteral("Balanceamento"), QStringLiteral("Peso Inicial 1"), QStringLiteral("'It''s <&> \"x\"\r\n\tz'")}};
    const int p = m.AdicionaPagina();
    TObjetoRelatorio& memo = m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 120, 900, 60));
    memo.Texto = QStringLiteral("Cliente: [Cliente]\nPeso: [Peso Inicial 1] <g> & ção\ttab\r\n  fim ");
    memo.Estilo.Fonte = QStringLiteral("DejaVu Sans");
    memo.Estilo.TamanhoFonte = 14;
    memo.Estilo.Negrito = true;
    memo.Estilo.Italico = true;
    memo.Estilo.CorTexto = QColor(0x12, 0xAB, 0xEF);
    memo.Estilo.AlinhamentoH = TAlinhamentoH::ahDireita;
    memo.Estilo.AlinhamentoV = TAlinhamentoV::avCentro;
    memo.Estilo.QuebraLinha = false;
    memo.Moldura = {true, 5, QColor(255, 0, 0)};
    memo.Preenchimento = QColor(240, 240, 200);
    TObjetoRelatorio& peca = m.AdicionaObjeto(p, TTipoObjeto::otFigura, QRect(100, 300, 500, 400));
    peca.Nome = QStringLiteral("PicturePeca");
    peca.Ajuste = TAjusteFigura::afEsticadoProporcional;
    peca.ArquivoFigura = QStringLiteral("/tmp/peça.png");
    m.AdicionaObjeto(p, TTipoObjeto::otFigura, QRect(10, 250, 300, 200)).FiguraPng = Png();
    TObjetoRelatorio& linha = m.AdicionaObjeto(p, TTipoObjeto::otLinha, QRect(100, 800, 1900, -50));
    linha.Moldura.Largura = 7;
    linha.Moldura.Cor = QColor(0, 0, 128);
    TObjetoRelatorio& retangulo = m.AdicionaObjeto(p, TTipoObjeto::otRetangulo, QRect(100, 900, 800, 300));
    retangulo.Moldura = {true, 3, QColor(1, 2, 3)};
    TObjetoRelatorio& grafico = m.AdicionaObjeto(p, TTipoObjeto::otGraficoPolar, QRect(1000, 900, 800, 800));
    grafico.Plano = 2;
    grafico.VarAnguloInicial = QStringLiteral("Ângulo Inicial 2");
    grafico.VarPesoInicial = QStringLiteral("Peso Inicial 2");
    grafico.VarAnguloFinal = QStringLiteral("Ângulo Final 2");
    grafico.VarPesoFinal = QStringLiteral("Peso Final 2");
    const int p2 = m.AdicionaPagina();
    m.Paginas[p2].Papel = TPapel::ppPersonalizado;
    m.Paginas[p2].TamanhoPersonalizado = QSize(1000, 1500);
    m.Paginas[p2].Paisagem = true;
    m.Paginas[p2].MargemEsquerda = 0;
    m.AdicionaObjeto(p2, TTipoObjeto::otMemo, QRect(0, 0, 10, 10));
    return m;
}

// A template with n variables, alternating between two categories, and e styles.
QByteArray VariaveisEEstilos(int n, int e)
{
    QByteArray bytes = "<modelo-relatorio versao=\"1\"><variaveis>";
    for (int i = 0; i < n; ++i)
        bytes += "<variavel categoria=\"" + QByteArray(i % 2 ? "Dados Adicionais" : "Balanceamento")
                 + "\" nome=\"V" + QByteArray::number(i) + "\" valor=\"'" + QByteArray::number(i) + "'\"/>";
    bytes += "</variaveis><estilos>";
    for (int i = 0; i < e; ++i)
        bytes += "<estilo nome=\"E" + QByteArray::number(i) + "\"/>";
    return bytes + "</estilos></modelo-relatorio>";
}

QByteArray TrocaNoModelo(const QByteArray& de, const QByteArray& para)
{
    QByteArray bytes = EscreveModelo(ModeloCompleto());
    Q_ASSERT(bytes.contains(de));
    return bytes.replace(de, para);
}

} // namespace

void TstModeloRelatorio::nomes_unicosEmTodoModelo()
{
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    QCOMPARE(m.Paginas[p].Nome, QStringLiteral("Pagina1"));
    QCOMPARE(m.AdicionaObjeto(p, TTipoObjeto::otMemo, {}).Nome, QStringLiteral("Memo1"));
    QCOMPARE(m.AdicionaObjeto(p, TTipoObjeto::otMemo, {}).Nome, QStringLiteral("Memo2"));
    QVERIFY(m.Renomeia(QStringLiteral("Memo1"), QStringLiteral("Titulo")));
    // A freed name is reused; names are unique across pages and objects alike.
    const int p2 = m.AdicionaPagina();
    QCOMPARE(m.AdicionaObjeto(p2, TTipoObjeto::otMemo, {}).Nome, QStringLiteral("Memo1"));
    QCOMPARE(m.AdicionaObjeto(p2, TTipoObjeto::otFigura, {}).Nome, QStringLiteral("Picture1"));
    QVERIFY(!m.Renomeia(QStringLiteral("Memo2"), QStringLiteral("Titulo")));
    QVERIFY(!m.Renomeia(QStringLiteral("Memo2"), QStringLiteral("Pagina2")));
    QVERIFY(!m.Renomeia(QStringLiteral("Memo2"), QStringLiteral(" ")));
    QVERIFY(m.Objeto(QStringLiteral("Memo2")));
    QCOMPARE(m.NumeroObjetos(), 4);
}

void TstModeloRelatorio::arquivo_idaEVoltaByteAByte()
{
    const TModeloRelatorio original = ModeloCompleto();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("modelo.fr3"));
    QString erro;
    QVERIFY2(GravaModelo(arquivo, original, erro), qPrintable(erro));

    TModeloRelatorio lido;
    QStringList avisos;
    QVERIFY2(AbreModelo(arquivo, lido, erro, avisos), qPrintable(erro));
    QVERIFY(avisos.isEmpty());
    QCOMPARE(lido, original);
    QCOMPARE(EscreveModelo(lido), EscreveModelo(original));

    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<modelo-relatorio versao=\"1\""));
    QVERIFY(bytes.contains("cor=\"#12ABEF\""));
    QCOMPARE(TamanhoPapel(lido.Paginas[1]), QSize(1500, 1000));
}

void TstModeloRelatorio::arquivo_desconhecidoViraAviso()
{
    QByteArray bytes = TrocaNoModelo("<texto>", "<enfeite a=\"1\"><b/></enfeite><texto>");
    bytes.replace("negrito=", "brilho=\"9\" negrito=");
    TModeloRelatorio m;
    QString motivo;
    QStringList avisos;
    QVERIFY2(LeModelo(bytes, m, motivo, avisos), qPrintable(motivo));
    QCOMPARE(avisos.size(), 3);   // "brilho" on both memos, <enfeite> in the first
    QVERIFY(avisos.join(u'|').contains(QStringLiteral("<enfeite>")));
    QVERIFY(avisos.join(u'|').contains(QStringLiteral("\"brilho\"")));
    QCOMPARE(m, ModeloCompleto());

    // An element inside a memo's text is skipped the same way; the text around it is kept.
    QByteArray dentro = EscreveModelo(ModeloCompleto());
    const qsizetype fim = dentro.indexOf("</texto>");
    QVERIFY(fim > 0);
    dentro.insert(fim, "<cor valor=\"1\">x</cor>!");
    QVERIFY2(LeModelo(dentro, m, motivo, avisos), qPrintable(motivo));
    QCOMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].contains(QStringLiteral("<cor>")));
    QCOMPARE(m.Paginas[0].Objetos[0].Texto, ModeloCompleto().Paginas[0].Objetos[0].Texto + u'!');
}

void TstModeloRelatorio::arquivo_caractereDeControleNaoEstragaArquivo()
{
    // XML cannot hold these characters: a text pasted with one must still give a file that opens.
    TModeloRelatorio m;
    m.AdicionaObjeto(m.AdicionaPagina(), TTipoObjeto::otMemo, {}).Texto = QStringLiteral("a\x01" "b\x1B");
    m.Variaveis = {{QStringLiteral("Balanceamento"), QStringLiteral("x\x02"), QStringLiteral("'\x7F'")}};
    TModeloRelatorio lido;
    QString motivo;
    QStringList avisos;
    QVERIFY2(LeModelo(EscreveModelo(m), lido, motivo, avisos), qPrintable(motivo));
    QCOMPARE(lido.Paginas[0].Objetos[0].Texto, QStringLiteral("ab"));
    QCOMPARE(lido.Variaveis[0].Nome, QStringLiteral("x"));
    QCOMPARE(lido.Variaveis[0].Valor, QStringLiteral("'\x7F'"));
}

void TstModeloRelatorio::arquivo_ruimRecusadoModeloIntacto_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("motivo");

    QByteArray aleatorio(4096, Qt::Uninitialized);
    QRandomGenerator gerador(520);
    for (char& c : aleatorio)
        c = char(gerador.bounded(256));
    const QByteArray completo = EscreveModelo(ModeloCompleto());
    QByteArray muitos = "<?xml version=\"1.0\"?><modelo-relatorio versao=\"1\"><pagina nome=\"P\">";
    for (int i = 0; i <= ArquivoModelo::MaximoObjetos; ++i)
        muitos += "<linha nome=\"L" + QByteArray::number(i) + "\"/>";
    muitos += "</pagina></modelo-relatorio>";
    QByteArray paginas = "<modelo-relatorio versao=\"1\">";
    for (int i = 0; i <= ArquivoModelo::MaximoPaginas; ++i)
        paginas += "<pagina nome=\"P" + QByteArray::number(i) + "\"/>";
    paginas += "</modelo-relatorio>";
    const QByteArray grandeBase64 = QByteArray(ArquivoModelo::TamanhoMaximoFigura + 3, 'A').toBase64();

    QTest::newRow("bytes aleatórios") << aleatorio << QStringLiteral("não é XML válido");
    QTest::newRow("vazio") << QByteArray() << QStringLiteral("vazio");
    QTest::newRow("truncado") << completo.left(completo.size() / 2) << QStringLiteral("incompleto");
    QTest::newRow("DOCTYPE com entidade")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                      "<modelo-relatorio versao=\"1\" nome=\"&x;\"/>")
        << QStringLiteral("DOCTYPE");
    QTest::newRow("entidade sem declaração")
        << QByteArray("<modelo-relatorio versao=\"1\" nome=\"&x;\"/>") << QStringLiteral("não é XML válido");
    QTest::newRow("versão 2") << TrocaNoModelo("versao=\"1\"", "versao=\"2\"") << QStringLiteral("versão de formato \"2\"");
    QTest::newRow("sem versão") << TrocaNoModelo("versao=\"1\"", "") << QStringLiteral("versão de formato");
    QTest::newRow("outra raiz") << QByteArray("<html/>") << QStringLiteral("elemento raiz <html>");
    QTest::newRow("largura absurda") << TrocaNoModelo("largura=\"900\"", "largura=\"99999999\"")
                                     << QStringLiteral("\"largura\" fora do intervalo");
    QTest::newRow("fonte absurda") << TrocaNoModelo("tamanho-fonte=\"14\"", "tamanho-fonte=\"100000\"")
                                   << QStringLiteral("\"tamanho-fonte\" fora do intervalo");
    QTest::newRow("número inválido") << TrocaNoModelo("x=\"100\"", "x=\"1e3\"") << QStringLiteral("\"x\" fora do intervalo");
    QTest::newRow("cor inválida") << TrocaNoModelo("cor=\"#12ABEF\"", "cor=\"red\"") << QStringLiteral("#RRGGBB");
    QTest::newRow("nome repetido") << TrocaNoModelo("nome=\"Memo2\"", "nome=\"PicturePeca\"")
                                   << QStringLiteral("\"PicturePeca\" aparece em mais de um");
    QTest::newRow("objeto sem nome") << TrocaNoModelo("nome=\"Memo2\"", "") << QStringLiteral("falta o atributo \"nome\"");
    QTest::newRow("objetos demais") << muitos << QStringLiteral("mais de 5000 objetos");
    QTest::newRow("variáveis demais") << VariaveisEEstilos(ArquivoModelo::MaximoVariaveis + 1, 0)
                                      << QStringLiteral("mais de 2000 variáveis");
    QTest::newRow("estilos demais") << VariaveisEEstilos(0, ArquivoModelo::MaximoEstilos + 1)
                                    << QStringLiteral("mais de 500 estilos");
    QTest::newRow("estilo repetido") << VariaveisEEstilos(0, 3).replace("E2", "E0")
                                     << QStringLiteral("o estilo \"E0\" aparece mais de uma vez");
    QTest::newRow("páginas demais") << paginas << QStringLiteral("mais de 100 páginas");
    QTest::newRow("figura grande") << TrocaNoModelo("arquivo=\"\">", "arquivo=\"\"><png>" + grandeBase64 + "</png>")
                                   << QStringLiteral("maior que 8 MiB");
    QTest::newRow("figura não PNG") << TrocaNoModelo("arquivo=\"\">", "arquivo=\"\"><png>QUJD</png>")
                                    << QStringLiteral("não é uma imagem PNG");
    QTest::newRow("segundo modelo") << completo + "<modelo-relatorio versao=\"1\"/>" << QStringLiteral("não é XML válido");
}

void TstModeloRelatorio::arquivo_ruimRecusadoModeloIntacto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, motivo);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("ruim.fr3"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    TModeloRelatorio modelo;
    modelo.Nome = QStringLiteral("anterior");
    modelo.AdicionaPagina();
    const TModeloRelatorio antes = modelo;
    QString erro;
    QStringList avisos;
    QVERIFY(!AbreModelo(arquivo, modelo, erro, avisos));
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível abrir o modelo \"%1\": ").arg(arquivo)), qPrintable(erro));
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QCOMPARE(modelo, antes);
}

void TstModeloRelatorio::arquivo_ausenteOuGrandeRecusado()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("grande.fr3"));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(17 * 1024 * 1024));   // sparse: costs no disk
    f.close();
    TModeloRelatorio modelo;
    QString erro;
    QStringList avisos;
    QVERIFY(!AbreModelo(arquivo, modelo, erro, avisos));
    QVERIFY2(erro.contains(QStringLiteral("17 MiB, acima do limite de 16 MiB")), qPrintable(erro));
    QCOMPARE(modelo, TModeloRelatorio());

    QVERIFY(!AbreModelo(pasta.filePath(QStringLiteral("nenhum.fr3")), modelo, erro, avisos));
    QVERIFY2(erro.endsWith(QStringLiteral("nenhum.fr3\": o arquivo não existe.")), qPrintable(erro));
}

void TstModeloRelatorio::arquivo_gruposEEstilos()
{
    // A file written before groups and named styles existed reads and writes back byte for byte.
    const QByteArray antigo = R"(<?xml version="1.0" encoding="UTF-8"?>
<modelo-relatorio versao="1" nome="Antigo">
 <variaveis>
  <variavel categoria="Balanceamento" nome="Peso Inicial 1" valor="' '"/>
 </variaveis>
 <pagina nome="Pagina1" papel="A4" orientacao="retrato" margem-esquerda="100" margem-direita="100" margem-superior="100" margem-inferior="100">
  <memo nome="Memo1" x="100" y="120" largura="900" altura="60" fonte="Arial" tamanho-fonte="10" negrito="0" italico="0" cor="#000000" alinhamento-horizontal="esquerda" alinhamento-vertical="topo" quebra-linha="1" moldura="todas" moldura-largura="2" moldura-cor="#000000" preenchimento="">
   <texto>Peso: [Peso Inicial 1]</texto>
  </memo>
  <linha nome="Linha1" x="100" y="300" largura="1900" altura="0" espessura="2" cor="#000000"/>
  <retangulo nome="Retangulo1" x="100" y="400" largura="500" altura="200" moldura="nenhuma" moldura-largura="2" moldura-cor="#000000" preenchimento="#C8C8C8"/>
 </pagina>
</modelo-relatorio>
)";
    TModeloRelatorio m;
    QString motivo;
    QStringList avisos;
    QVERIFY2(LeModelo(antigo, m, motivo, avisos), qPrintable(motivo));
    QVERIFY(avisos.isEmpty());
    QCOMPARE(EscreveModelo(m), antigo);

    TEstiloNomeado titulo{QStringLiteral("Título"), {}};
    titulo.Estilo.TamanhoFonte = 18;
    titulo.Estilo.Negrito = true;
    titulo.Estilo.AlinhamentoH = TAlinhamentoH::ahCentro;
    m.Estilos = {titulo, {QStringLiteral("Nota"), {}}};
    TObjetoRelatorio& memo = m.Paginas[0].Objetos[0];
    memo.NomeEstilo = titulo.Nome;
    memo.Estilo = titulo.Estilo;
    memo.Grupo = QStringLiteral("Grupo1");
    m.Paginas[0].Objetos[1].Grupo = QStringLiteral("Grupo1");
    m.Paginas[0].Objetos[1].VisivelSe = QStringLiteral("Plano Em Uso 2");
    QCOMPARE(m.NovoNomeGrupo(), QStringLiteral("Grupo2"));
    const QByteArray novo = EscreveModelo(m);
    TModeloRelatorio lido;
    QVERIFY2(LeModelo(novo, lido, motivo, avisos), qPrintable(motivo));
    QVERIFY(avisos.isEmpty());
    QCOMPARE(lido, m);
    QCOMPARE(EscreveModelo(lido), novo);

    QByteArray repetido = novo;
    repetido.replace("nome=\"Nota\"", "nome=\"Título\"");
    QVERIFY(!LeModelo(repetido, lido, motivo, avisos));
    QVERIFY2(motivo.contains(QStringLiteral("estilo \"Título\" aparece mais de uma vez")), qPrintable(motivo));
}

// A skeleton written when field names still kept their control characters: a name made of them
// alone was written empty and the file refused to open. Names are cleaned as they are read, an
// empty one is left out with a warning, and the rest of the template opens.
void TstModeloRelatorio::arquivo_nomesDeVariaveisLimpos()
{
    TModeloRelatorio modelo;
    QString erro;
    QStringList avisos;
    QVERIFY2(AbreModelo(TesteBase::Fixture(QStringLiteral("reports/nomes-sujos.fr3")), modelo, erro, avisos),
             qPrintable(erro));
    QCOMPARE(avisos, QStringList{QStringLiteral("linha 4: variável sem nome, ignorada")});
    QCOMPARE(modelo.Variaveis,
             (QList<TDeclaracaoVariavel>{{QStringLiteral("Dados Adicionais"), QStringLiteral("AB"), QStringLiteral("' '")},
                                         {QStringLiteral("Dados Adicionais"), QStringLiteral("Nota"), QStringLiteral("' '")},
                                         {QStringLiteral("Balanceamento"), QStringLiteral("Peso Inicial 1"), QStringLiteral("' '")}}));
}

// Every limit reached at once: variables, styles and objects. Names are found by hashing, so the
// file opens in a fraction of the time a name-by-name search took (seconds for a few thousand
// styles); the bench times it against its 1 s target in a release build. Warnings are bounded too.
void TstModeloRelatorio::arquivo_noLimiteAbreRapido()
{
    QByteArray bytes = VariaveisEEstilos(ArquivoModelo::MaximoVariaveis, ArquivoModelo::MaximoEstilos);
    QByteArray objetos = "<pagina nome=\"P\">";
    for (int i = 0; i < ArquivoModelo::MaximoObjetos; ++i)
        objetos += "<memo nome=\"M" + QByteArray::number(i) + "\" estilo=\"E" + QByteArray::number(i % 500)
                   + "\"><texto>[V" + QByteArray::number(i % 2000) + "]</texto><desconhecido/></memo>";
    bytes.replace("</modelo-relatorio>", objetos + "</pagina></modelo-relatorio>");

    QElapsedTimer relogio;
    relogio.start();
    TModeloRelatorio modelo;
    QString motivo;
    QStringList avisos;
    QVERIFY2(LeModelo(bytes, modelo, motivo, avisos), qPrintable(motivo));
    QVERIFY2(relogio.elapsed() < 5000, qPrintable(QString::number(relogio.elapsed())));
    QCOMPARE(modelo.Variaveis.size(), ArquivoModelo::MaximoVariaveis);
    QCOMPARE(modelo.Variaveis[1].Nome, QStringLiteral("V1"));
    QCOMPARE(modelo.Variaveis[1].Categoria, QStringLiteral("Dados Adicionais"));
    QCOMPARE(modelo.Estilos.size(), ArquivoModelo::MaximoEstilos);
    QCOMPARE(modelo.Estilos.last().Nome, QStringLiteral("E499"));
    QCOMPARE(modelo.NumeroObjetos(), ArquivoModelo::MaximoObjetos);
    QCOMPARE(avisos.size(), ArquivoModelo::MaximoAvisos + 1);
    QCOMPARE(avisos.last(), QStringLiteral("mais 4900 avisos omitidos"));

    TModeloRelatorio relido;
    QVERIFY2(LeModelo(EscreveModelo(modelo), relido, motivo, avisos), qPrintable(motivo));
    QCOMPARE(relido, modelo);
}

// A pipe given as a template is refused at once, never opened: opening it would wait for a writer
// for ever. A folder is refused the same way, and a template that opens knows its folder.
void TstModeloRelatorio::arquivo_quemNaoEArquivoComumRecusado()
{
    QTemporaryDir pasta;
    QStringList recusados{pasta.path()};
#ifdef Q_OS_UNIX
    const QString cano = pasta.filePath(QStringLiteral("cano.fr3"));
    QCOMPARE(mkfifo(QFile::encodeName(cano).constData(), 0600), 0);
    recusados << cano;
#endif
    for (const QString& caminho : recusados) {
        // A reader stuck on the pipe is let go by a writer, so the test fails instead of hanging.
        auto abre = std::async(std::launch::async, [caminho] {
            TModeloRelatorio modelo;
            QString erro;
            QStringList avisos;
            return AbreModelo(caminho, modelo, erro, avisos) ? QString() : erro;
        });
        if (abre.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
#ifdef Q_OS_UNIX
            const int escritor = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_NONBLOCK);
            if (escritor >= 0)
                ::close(escritor);
#endif
            abre.wait();
            QFAIL(qPrintable(QStringLiteral("AbreModelo ficou esperando em %1").arg(caminho)));
        }
        const QString erro = abre.get();
        QVERIFY2(erro.endsWith(QStringLiteral(": não é um arquivo comum.")), qPrintable(erro));
    }

    const QString arquivo = pasta.filePath(QStringLiteral("bom.fr3"));
    QString erro;
    QVERIFY(GravaModelo(arquivo, ModeloCompleto(), erro));
    TModeloRelatorio modelo;
    QStringList avisos;
    QVERIFY2(AbreModelo(arquivo, modelo, erro, avisos), qPrintable(erro));
    QCOMPARE(modelo.Pasta, QFileInfo(pasta.path()).absoluteFilePath());
    QCOMPARE(modelo, ModeloCompleto());
}

VX520_TEST_MAIN(TstModeloRelatorio)
void TstModeloRelatorio::arquivo_gravadoSempreAbre()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("fotos.fr3"));
    QString erro;
    QVERIFY(GravaModelo(arquivo, ModeloCompleto(), erro));
    const QByteArray antes = [&] { QFile f(arquivo); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    // Three 6 MB pictures: each one fits, together they pass the file limit once in base64.
    TModeloRelatorio m = ModeloCompleto();
    for (int i = 0; i < 3; ++i) {
        TObjetoRelatorio& f = m.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100 + i * 500, 400, 400));
        f.FiguraPng = QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(6 * 1024 * 1024, char('a' + i));
    }
    QVERIFY(!GravaModelo(arquivo, m, erro));
    QVERIFY2(erro.contains(QStringLiteral("não foi gravado")) && erro.contains(QStringLiteral("16 MiB")), qPrintable(erro));
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
}

void TstModeloRelatorio::figura_embutidaEmResolucaoDeImpressao()
{
    // A camera-sized photo of noise (compresses worst), at 300 dpi: about 20 × 17 cm on paper.
    QImage foto(2400, 2000, QImage::Format_RGB32);
    QRandomGenerator gerador(7);
    for (int y = 0; y < foto.height(); ++y) {
        auto* linha = reinterpret_cast<quint32*>(foto.scanLine(y));
        for (int x = 0; x < foto.width(); ++x)
            linha[x] = 0xff000000u | (gerador.generate() & 0xffffffu);
    }
    foto.setDotsPerMeterX(11811);
    foto.setDotsPerMeterY(11811);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("foto.png"));
    QVERIFY(foto.save(caminho));
    QVERIFY(QFileInfo(caminho).size() > FiguraEmbutida::BytesAlvo);

    QString motivo;
    const std::optional<QByteArray> png = PngParaEmbutir(caminho, motivo);
    QVERIFY2(png, qPrintable(motivo));
    QVERIFY(png->size() <= FiguraEmbutida::BytesAlvo);
    const QImage embutida = QImage::fromData(*png, "PNG");
    QVERIFY(qint64(embutida.width()) * embutida.height() <= FiguraEmbutida::PixelsMaximos);
    const QSizeF impressa = RetanguloDaFigura(QRectF(), foto, TAjusteFigura::afAutomatico).size();
    const QSizeF agora = RetanguloDaFigura(QRectF(), embutida, TAjusteFigura::afAutomatico).size();
    QVERIFY2(std::abs(agora.width() - impressa.width()) < impressa.width() * 0.01
                 && std::abs(agora.height() - impressa.height()) < impressa.height() * 0.01,
             qPrintable(QStringLiteral("%1 x %2").arg(agora.width()).arg(agora.height())));

    // Four of them fit one template, which opens again.
    TModeloRelatorio m = ModeloCompleto();
    for (int i = 0; i < 4; ++i)
        m.AdicionaObjeto(0, TTipoObjeto::otFigura, QRect(100, 100 + i * 500, 400, 400)).FiguraPng = *png;
    QString erro;
    QVERIFY2(GravaModelo(pasta.filePath(QStringLiteral("fotos.fr3")), m, erro), qPrintable(erro));

    // What is no picture is named.
    QVERIFY(!PngParaEmbutir(pasta.filePath(QStringLiteral("nada.png")), motivo));
    QCOMPARE(motivo, QStringLiteral("o arquivo não existe"));
    QVERIFY(!PngParaEmbutir(pasta.path(), motivo));
    QCOMPARE(motivo, QStringLiteral("não é um arquivo comum"));
    QFile texto(pasta.filePath(QStringLiteral("texto.png")));
    QVERIFY(texto.open(QIODevice::WriteOnly));
    texto.write("não sou uma figura");
    texto.close();
    QVERIFY(!PngParaEmbutir(texto.fileName(), motivo));
    QVERIFY(motivo.startsWith(QStringLiteral("não é uma figura")));
}

void TstModeloRelatorio::figura_lidaComoSeLidaSemCorte_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray base64 = Png().toBase64();
    const QByteArray escrita = "<png>" + base64 + "</png>";
    QByteArray emLinhas = "<png>\r\n";
    for (qsizetype i = 0; i < base64.size(); i += 16)
        emLinhas += "   " + base64.mid(i, 16) + "\r\n";
    emLinhas += " </png>";
    QByteArray outra = Png();
    outra[outra.size() - 20] ^= 1;
    const auto troca = [&](const QByteArray& por) { return TrocaNoModelo(escrita, por); };

    QTest::newRow("como o gravador escreve") << EscreveModelo(ModeloCompleto());
    QTest::newRow("em linhas") << troca(emLinhas);
    QTest::newRow("sem o = final") << troca("<png>" + QByteArray(base64).replace('=', "") + "</png>");
    QTest::newRow("= no meio") << troca("<png>" + base64.left(8) + "==" + base64.mid(8) + "</png>");
    QTest::newRow("caractere fora do base64") << troca("<png>" + base64.left(8) + "*" + base64.mid(9) + "</png>");
    QTest::newRow("vazia") << troca("<png></png>");
    QTest::newRow("referência a caractere") << troca("<png>&#" + QByteArray::number(base64[0]) + ";" + base64.mid(1) + "</png>");
    QTest::newRow("CDATA") << troca("<png><![CDATA[" + base64 + "]]></png>");
    QTest::newRow("duas no mesmo objeto") << troca(emLinhas + "<png>" + outra.toBase64() + "</png>");
    QTest::newRow("aviso depois, linhas contadas") << troca(emLinhas + "<desconhecido/>");
    QTest::newRow("recusa depois, linhas contadas") << troca(emLinhas + "\n<png>QUJD</png>");
    QTest::newRow("XML ruim depois") << troca(emLinhas + "\n<x y=></x>");
    QTest::newRow("truncado no texto") << troca(emLinhas).left(EscreveModelo(ModeloCompleto()).indexOf(escrita) + 40);
    QTest::newRow("png num memo") << TrocaNoModelo("<texto>", "<texto><png>QUJD</png>").replace(escrita, emLinhas);
    QTest::newRow("comentário e aspas com marcação")
        << TrocaNoModelo("<variaveis>", "<!-- <png>QUJD</png> --><?pi <png>x</png>?><variaveis>")
               .replace("nome=\"Memo2\"", "nome=\"Me>mo\"")
               .replace(escrita, emLinhas);
    QTest::newRow("nome com prefixo")
        << troca(emLinhas + "<a:png xmlns:a=\"urn:x\">QUJD</a:png>");
    QTest::newRow("outra codificação")
        << troca(emLinhas).replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
}

void TstModeloRelatorio::figura_lidaComoSeLidaSemCorte()
{
    // The pictures' texts are cut out of the file before the XML is read; reading it whole, as a
    // "<png >" tag makes the reader do, must give the same template, warnings and refusal.
    QFETCH(QByteArray, bytes);
    QVERIFY(bytes.contains("<png>"));
    const QByteArray inteiro = QByteArray(bytes).replace("<png>", "<png >");
    TModeloRelatorio cortado, esperado;
    QString motivo, motivoEsperado;
    QStringList avisos, avisosEsperados;
    const bool leu = LeModelo(bytes, cortado, motivo, avisos);
    QCOMPARE(leu, LeModelo(inteiro, esperado, motivoEsperado, avisosEsperados));
    QCOMPARE(motivo, motivoEsperado);
    QCOMPARE(avisos, avisosEsperados);
    QCOMPARE(cortado, esperado);
}

void TstModeloRelatorio::figura_erroDeXmlNaLinhaDaFigura()
{
    // An XML error on the line of a picture's text names the column of the file as it is.
    QByteArray bytes = EscreveModelo(ModeloCompleto());
    bytes.replace("</png>", "</png><x y=></x>");
    QXmlStreamReader leitor(bytes);
    while (!leitor.atEnd())
        leitor.readNext();
    QVERIFY(leitor.hasError());
    TModeloRelatorio modelo;
    QString motivo;
    QStringList avisos;
    QVERIFY(!LeModelo(bytes, modelo, motivo, avisos));
    QCOMPARE(motivo, QStringLiteral("o conteúdo não é XML válido (linha %1, coluna %2)")
                         .arg(leitor.lineNumber()).arg(leitor.columnNumber()));
}

void TstModeloRelatorio::figura_base64ComoOQt()
{
    QList<QByteArray> textos = {"", "QQ==", "QUI=", "QUJD", "QUJDRA==", "QQ", "QUI", "Q", "QQ=", "Q===", "QQ=A",
                                "QU=D", "=QUJ", "QUJD====", "QUJ*", "QU JD", "QUJD\n", "QUJDRA=="};
    QRandomGenerator gerador(3);
    for (int n = 0; n < 40; ++n) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(gerador.bounded(256));
        textos << bytes.toBase64() << bytes.toBase64(QByteArray::OmitTrailingEquals);
    }
    for (const QByteArray& texto : textos) {
        const auto qt = QByteArray::fromBase64Encoding(texto, QByteArray::AbortOnBase64DecodingErrors);
        const std::optional<QByteArray> nosso = DecodificaBase64(texto);
        QVERIFY2(bool(nosso) == bool(qt), texto.constData());
        if (nosso)
            QVERIFY2(*nosso == qt.decoded, texto.constData());
        if (const std::optional<QByteArray> padrao = DecodificaBase64Padrao(texto))
            QVERIFY2(qt && *padrao == qt.decoded, texto.constData());
    }
}

#include "tst_ModeloRelatorio.moc"

