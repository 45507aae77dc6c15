#include "ArquivoIni.h"
#include "ArquivoModelo.h"
#include "Configuracoes.h"
#include "DialogosTeste.h"
#include "Janelas.h"
#include "Localidade.h"
#include "PastasEspeciais.h"
#include "MontaPreview.h"
#include "Pintor.h"
#include "PreviewRelatorio.h"
#include "TesteBase.h"
#include "uRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

// The report window as the operator uses it: two folder lists, the template's additional fields,
// the picture of the part, the filled preview and the PDF.
class TstRelatorio : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void criacaoListaAsPastasECopiaOModeloPadrao();
    void dadosAntesDoModelo();
    void modeloSemDadosAdicionais();
    void camposAdicionaisNoRelatorio();
    void dadosAdicionaisQueOArquivoNaoGuardaRecusados();
    void quatroCasasSoNosValoresPorPlano();
    void nomesComFr3();
    void figuraDaPeca();
    void modeloRuimAvisaENaoCarrega();
    void gerarRelatorio();
    void gerarRelatorioFalhaNaoDeixaArquivo();
    void pdfEPreviewConcordam();
    void selecionaModeloDoArquivoDeCalibracao();
    void fecharEsvaziaOPreview();
    void dadosRuinsOuIncompletosNuncaMostramOTrabalhoAnterior();
    void relatorioReleOsArquivosEOsCampos();
    void relatorioSemDadosRecusa();
    void modeloGravadoNoDesignerReleMantendoCampos();

private:
    // A window over the temporary folders, with the given four-decimals choice.
    std::unique_ptr<TFrmRelatorio> NovaJanela(bool quatroCasas = false);
    QString Modelo(const QString& nome, const QStringList& dadosAdicionais);
    QString Dados(const QString& nome);
    static int Linha(const QTableWidget* lista, const QString& texto);
    static void Clica(TFrmRelatorio& janela, QTableWidget* lista, const QString& texto);

    std::unique_ptr<QTemporaryDir> FPasta;
    std::unique_ptr<TDialogosTeste> FDialogos;
    std::unique_ptr<TFormatoLocalTemporario> FFormato;
    TJanelas FJanelas;
    QString FModelos;
    QString FDados;
};

void TstRelatorio::init()
{
    TTesteBase::init();
    FPasta = std::make_unique<QTemporaryDir>();
    FModelos = FPasta->filePath(QStringLiteral("modelos"));
    FDados = FPasta->filePath(QStringLiteral("dados"));
    QDir().mkpath(FModelos);
    QDir().mkpath(FDados);
    FDialogos = std::make_unique<TDialogosTeste>();
    FFormato = std::make_unique<TFormatoLocalTemporario>(FormatoPtBR());
    QDir().mkpath(PastaDeConfiguracao());
    TArquivoIni ini(ArquivoDeConfiguracao());
    ini.WriteString(QStringLiteral("Opcoes"), QStringLiteral("DirRel"), FModelos);
    ini.WriteString(QStringLiteral("Opcoes"), QStringLiteral("DirDados"), FDados);
    QVERIFY(ini.Salva());
}

void TstRelatorio::cleanup()
{
    FFormato.reset();
    FDialogos.reset();
    FPasta.reset();
    QFile::remove(ArquivoDeConfiguracao());
}

std::unique_ptr<TFrmRelatorio> TstRelatorio::NovaJanela(bool quatroCasas)
{
    TLigacoesRelatorio l;
    l.UsouISO = [] { return true; };
    l.QuatroCasas = [quatroCasas] { return quatroCasas; };
    return std::make_unique<TFrmRelatorio>(FJanelas, l);
}

QString TstRelatorio::Modelo(const QString& nome, const QStringList& dadosAdicionais)
{
    // No report name of its own: the title is the file's name.
    TModeloRelatorio m;
    const int p = m.AdicionaPagina();
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 100, 1200, 80)).Texto = QStringLiteral("Peso [Peso Inicial 1] g");
    m.AdicionaObjeto(p, TTipoObjeto::otMemo, QRect(100, 200, 1200, 80)).Texto = QStringLiteral("Cliente: [Cliente]");
    TObjetoRelatorio& figura = m.AdicionaObjeto(p, TTipoObjeto::otFigura, QRect(100, 400, 600, 600));
    figura.Nome = QStringLiteral("PicturePeca");
    figura.Ajuste = TAjusteFigura::afEsticadoProporcional;
    for (const QString& campo : dadosAdicionais)
        m.Variaveis.append({QStringLiteral("Dados Adicionais"), campo, QStringLiteral("''")});
    const QString caminho = QDir(FModelos).filePath(nome);
    QString erro;
    if (!GravaModelo(caminho, m, erro))
        qFatal("%s", qPrintable(erro));
    return caminho;
}

QString TstRelatorio::Dados(const QString& nome)
{
    const QString caminho = QDir(FDados).filePath(nome);
    QFile::remove(caminho);
    QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), caminho);
    return caminho;
}

int TstRelatorio::Linha(const QTableWidget* lista, const QString& texto)
{
    for (int i = 0; i < lista->rowCount(); ++i) {
        if (lista->item(i, 0)->text() == texto)
            return i;
    }
    return -1;
}

void TstRelatorio::Clica(TFrmRelatorio& janela, QTableWidget* lista, const QString& texto)
{
    const int linha = Linha(lista, texto);
    QVERIFY2(linha >= 0, qPrintable(texto));
    lista->setCurrentCell(linha, 0);
    janela.lstvwRelatorioClick(lista);
}

// A newcomer's empty template folder gets the standard template; both folders are listed, files
// only, by extension; the additional-data buttons wait for a template.
void TstRelatorio::criacaoListaAsPastasECopiaOModeloPadrao()
{
    Dados(QStringLiteral("job.BalDados"));
    QDir().mkpath(QDir(FDados).filePath(QStringLiteral("pasta.BalDados")));
    QFile(QDir(FDados).filePath(QStringLiteral("notas.txt"))).open(QIODevice::WriteOnly);

    auto janela = NovaJanela();
    QCOMPARE(janela->windowTitle(), QStringLiteral("Relatório"));
    QCOMPARE(janela->DirectoryModeloRelatorio->text(), FModelos);
    QCOMPARE(janela->lstvwRelatorio->rowCount(), 1);
    QCOMPARE(janela->lstvwRelatorio->item(0, 0)->text(), NomeModeloPadrao);
    QCOMPARE(janela->lstvwDados->rowCount(), 1);
    QCOMPARE(janela->lstvwDados->item(0, 0)->text(), QStringLiteral("job.BalDados"));
    QCOMPARE(janela->Preview->ModoZoom(), TPreviewRelatorio::TModoZoom::mzTodaPagina);
    QVERIFY(!janela->btnSalvarDados->isEnabled());
    QVERIFY(!janela->tlbtnEditar->isEnabled());
    QCOMPARE(janela->tlbtnRelatorio->toolTip(), QStringLiteral("Gerar Relatório"));
    QCOMPARE(janela->Configuracao().DirDados, FDados);

    // A folder the operator picked that already holds a template gets nothing added.
    QFile::remove(QDir(FModelos).filePath(NomeModeloPadrao));
    Modelo(QStringLiteral("Meu.fr3"), {});
    auto outra = NovaJanela();
    QCOMPARE(outra->lstvwRelatorio->rowCount(), 1);
    QCOMPARE(outra->lstvwRelatorio->item(0, 0)->text(), QStringLiteral("Meu.fr3"));

    // A folder typed or browsed is listed afresh; one that does not exist lists nothing.
    FDialogos->RespostasArquivo.push_back(FModelos + QStringLiteral("/nada"));
    outra->btnProcurarModelos->click();
    QCOMPARE(outra->lstvwRelatorio->rowCount(), 0);
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Pasta).first().Titulo, QStringLiteral("Selecione o diretório"));
}

// Picking a data file first reads it but builds no preview; the template picked afterwards shows
// the job's values.
void TstRelatorio::dadosAntesDoModelo()
{
    Modelo(QStringLiteral("Rotor.fr3"), {});
    Dados(QStringLiteral("job.BalDados"));
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    QCOMPARE(janela->Relatorio().Gramas.Inicial[1], 8.43f);
    QVERIFY(janela->Relatorio().UsouISO);
    QCOMPARE(janela->Preview->Paginas(), 0);
    QCOMPARE(janela->grpPreview->title(), QStringLiteral("Preview"));

    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Peso Inicial 1")), QStringLiteral("'8,43'"));
    QCOMPARE(janela->Preview->Paginas(), 1);
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Peso 8,43 g"));
    QCOMPARE(janela->cmbxZoom->currentText(), QStringLiteral("100%"));
    QCOMPARE(janela->Preview->Zoom(), 1.0);
    QCOMPARE(janela->grpPreview->title(), QStringLiteral("Rotor"));
}

// No "Dados Adicionais" in the template: no fields, and the two data-file buttons still write and
// read the picture alone. Saving after a PDF still offers ".Dados" files.
void TstRelatorio::modeloSemDadosAdicionais()
{
    Modelo(QStringLiteral("Simples.fr3"), {});
    Dados(QStringLiteral("job.BalDados"));
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Simples.fr3"));
    QVERIFY(janela->CamposAdicionais().isEmpty());
    QVERIFY(janela->btnSalvarDados->isEnabled());
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));

    // "[Cliente]" is filled by nothing here: said before the PDF, and "Não" writes none.
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Nao);
    janela->tlbtnRelatorio->click();
    QCOMPARE(FDialogos->Mensagens().last(),
             QStringLiteral("O modelo usa variáveis que o programa não preenche: [Cliente]. No relatório elas saem "
                            "como estão escritas. Gerar o relatório assim mesmo?"));
    QVERIFY(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).isEmpty());
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    FDialogos->RespostasArquivo.push_back(FPasta->filePath(QStringLiteral("r.pdf")));
    janela->tlbtnRelatorio->click();
    QVERIFY(QFile::exists(FPasta->filePath(QStringLiteral("r.pdf"))));

    const QString figura = FPasta->filePath(QStringLiteral("peca.png"));
    FDialogos->RespostasArquivo.push_back(figura);
    janela->btnAdicionarFigura->click();
    const QString adicionais = FPasta->filePath(QStringLiteral("extra.Dados"));
    FDialogos->RespostasArquivo.push_back(adicionais);
    janela->btnSalvarDados->click();
    const TDialogosTeste::TChamada salvar = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).last();
    QCOMPARE(salvar.Opcoes.Filtro, QStringLiteral("Arquivo de Dados VX580|*.Dados"));
    QCOMPARE(salvar.Opcoes.ExtensaoPadrao, QStringLiteral(".Dados"));
    QCOMPARE(salvar.Opcoes.NomeInicial, QStringLiteral("*.Dados"));
    const TArquivoIni ini(adicionais);
    QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("Dados")});
    QCOMPARE(ini.ReadString(QStringLiteral("Dados"), QStringLiteral("ImagemPeca"), QString()), figura);

    // Taking the picture away and opening the file brings it back.
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    janela->btnRetirarFigura->click();
    QVERIFY(janela->FiguraRotor().isEmpty());
    FDialogos->RespostasArquivo.push_back(adicionais);
    janela->btnAbrirDados->click();
    QCOMPARE(janela->FiguraRotor(), figura);
    QCOMPARE(janela->edtFigura->text(), figura);
}

// One labelled field per variable of "Dados Adicionais", placed as the window always placed them;
// their texts reach the report through "Remontar Relatório" and a ".Dados" file keeps them.
void TstRelatorio::camposAdicionaisNoRelatorio()
{
    Modelo(QStringLiteral("Cliente.fr3"), {QStringLiteral("Cliente"), QStringLiteral("Ordem de Serviço")});
    Dados(QStringLiteral("job.BalDados"));
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Cliente.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    QCOMPARE(janela->CamposAdicionais().size(), 2);
    QLineEdit* cliente = janela->CamposAdicionais()[0];
    QLineEdit* ordem = janela->CamposAdicionais()[1];
    QCOMPARE(cliente->geometry().topLeft(), QPoint(120, 30));
    QCOMPARE(ordem->geometry().topLeft(), QPoint(120, 60));
    QCOMPARE(ordem->width(), 200);
    const QList<QLabel*> rotulos = janela->ScrollBoxCampos->widget()->findChildren<QLabel*>();
    QCOMPARE(rotulos.size(), 2);
    QCOMPARE(rotulos[1]->text(), QStringLiteral("Ordem de Serviço"));
    QVERIFY(rotulos[1]->geometry().right() < ordem->geometry().left());

    const QString longo(80, u'x');
    cliente->setText(QStringLiteral("Usina 'Boa Vista'"));
    ordem->setText(longo);
    janela->TlbtnReDoClick();
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Cliente")), QStringLiteral("'Usina ''Boa Vista'''"));
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[1].Texto, QStringLiteral("Cliente: Usina 'Boa Vista'"));
    QCOMPARE(janela->Relatorio().Campos, (QStringList{QStringLiteral("Usina 'Boa Vista'"), longo.left(50)}));
    QCOMPARE(janela->Relatorio().NomeCampo[1], QStringLiteral("Ordem de Serviço"));
    const QStringList nomes = janela->Variaveis().NomesDaCategoria(QStringLiteral("Dados Adicionais"));
    QCOMPARE(nomes, (QStringList{QStringLiteral("Cliente"), QStringLiteral("Ordem de Serviço")}));

    const QString adicionais = FPasta->filePath(QStringLiteral("cliente.Dados"));
    FDialogos->RespostasArquivo.push_back(adicionais);
    janela->btnSalvarDados->click();
    cliente->clear();
    ordem->clear();
    FDialogos->RespostasArquivo.push_back(adicionais);
    janela->btnAbrirDados->click();
    QCOMPARE(cliente->text(), QStringLiteral("Usina 'Boa Vista'"));
    QCOMPARE(ordem->text(), longo);

    // Another template discards the fields typed for this one.
    Modelo(QStringLiteral("Outro.fr3"), {QStringLiteral("Operador")});
    janela->DirectoryModeloRelatorioChange();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Outro.fr3"));
    QCOMPARE(janela->CamposAdicionais().size(), 1);
    QVERIFY(janela->CamposAdicionais()[0]->text().isEmpty());
}

// A field named "Obs=1" (a template made elsewhere) would be written as a key that reads back as
// "Obs": saving is refused with a message naming it, and nothing is written.
void TstRelatorio::dadosAdicionaisQueOArquivoNaoGuardaRecusados()
{
    Modelo(QStringLiteral("Obs.fr3"), {QStringLiteral("Cliente"), QStringLiteral("Obs=1")});
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Obs.fr3"));
    QCOMPARE(janela->CamposAdicionais().size(), 2);
    janela->CamposAdicionais()[1]->setText(QStringLiteral("frágil"));
    const QString adicionais = FPasta->filePath(QStringLiteral("obs.Dados"));
    FDialogos->RespostasArquivo.push_back(adicionais);
    janela->btnSalvarDados->click();
    QVERIFY(!QFile::exists(adicionais));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    QVERIFY2(FDialogos->Mensagens().first().contains(QStringLiteral("campo \"Obs=1\"")),
             qPrintable(FDialogos->Mensagens().first()));

    // Opening a file that has the field under another spelling leaves it empty, and says why.
    QFile arquivo(adicionais);
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[Dados Adicionais]\r\nCliente=Usina\r\nObs=1=x\r\n");
    arquivo.close();
    FDialogos->RespostasArquivo.push_back(adicionais);
    janela->btnAbrirDados->click();
    QCOMPARE(janela->CamposAdicionais()[0]->text(), QStringLiteral("Usina"));
    QVERIFY(janela->CamposAdicionais()[1]->text().isEmpty());
    QCOMPARE(FDialogos->Mensagens().size(), 2);
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("campo \"Obs=1\"")));
}

void TstRelatorio::quatroCasasSoNosValoresPorPlano()
{
    Modelo(QStringLiteral("Rotor.fr3"), {});
    Dados(QStringLiteral("job.BalDados"));
    auto janela = NovaJanela(true);
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Peso Inicial 1")), QStringLiteral("'8,4300'"));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Raio 1")), QStringLiteral("'100,00'"));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Ângulo Inicial 1")), QStringLiteral("'212,00'"));
}

// A template named "word.fr3" captions the preview "word"; a data file with ".fr3" inside its
// name is a data file only.
void TstRelatorio::nomesComFr3()
{
    Modelo(QStringLiteral("Turbina.fr3"), {});
    Dados(QStringLiteral("ensaio.fr3.BalDados"));
    QFile::copy(QDir(FDados).filePath(QStringLiteral("ensaio.fr3.BalDados")),
                QDir(FModelos).filePath(QStringLiteral("copia.fr3.BalDados")));
    auto janela = NovaJanela();
    QCOMPARE(janela->lstvwRelatorio->rowCount(), 1);
    QCOMPARE(janela->lstvwDados->rowCount(), 1);
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Turbina.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("ensaio.fr3.BalDados"));
    QCOMPARE(janela->grpPreview->title(), QStringLiteral("Turbina"));
    QCOMPARE(janela->Preview->Documento().Nome, QStringLiteral("Turbina"));
}

void TstRelatorio::figuraDaPeca()
{
    const QString figura = FPasta->filePath(QStringLiteral("peca.png"));
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(QColor(10, 160, 40));
    QVERIFY(imagem.save(figura));
    Modelo(QStringLiteral("Rotor.fr3"), {});
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    auto figuras = [&janela] {
        int n = 0;
        for (const TPassoDesenho& passo : janela->Preview->Documento().Paginas[0].Passos)
            n += passo.Tipo == TTipoPasso::tpFigura ? 1 : 0;
        return n;
    };
    QCOMPARE(figuras(), 0);

    FDialogos->RespostasArquivo.push_back(std::nullopt);
    janela->btnAdicionarFigura->click();
    QVERIFY(janela->FiguraRotor().isEmpty());
    FDialogos->RespostasArquivo.push_back(figura);
    janela->btnAdicionarFigura->click();
    QCOMPARE(janela->edtFigura->text(), figura);
    QCOMPARE(figuras(), 1);

    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Nao);
    janela->btnRetirarFigura->click();
    QCOMPARE(janela->FiguraRotor(), figura);
    const TDialogosTeste::TChamada pergunta = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Mensagem).last();
    QCOMPARE(pergunta.Titulo, QStringLiteral("Informação"));
    QCOMPARE(pergunta.Texto, QStringLiteral("Deseja realmente apagar a figura?"));
    QCOMPARE(pergunta.Icone, TIconeMensagem::Informacao);
    QCOMPARE(pergunta.Botoes, TBotaoMensagem::Sim | TBotaoMensagem::Nao);
    FDialogos->RespostasMensagem.push_back(TBotaoMensagem::Sim);
    janela->btnRetirarFigura->click();
    QVERIFY(janela->FiguraRotor().isEmpty());
    QVERIFY(janela->edtFigura->text().isEmpty());
    QCOMPARE(figuras(), 0);

    // A file that is not a picture: the operator is told once, not at every rebuild.
    const QString texto = FPasta->filePath(QStringLiteral("notas.png"));
    QFile notas(texto);
    QVERIFY(notas.open(QIODevice::WriteOnly));
    notas.write("isto não é uma figura");
    notas.close();
    const qsizetype antes = FDialogos->Mensagens().size();
    FDialogos->RespostasArquivo.push_back(texto);
    janela->btnAdicionarFigura->click();
    QCOMPARE(FDialogos->Mensagens().size(), antes + 1);
    QVERIFY2(FDialogos->Mensagens().last().contains(QStringLiteral("notas.png")), qPrintable(FDialogos->Mensagens().last()));
    QCOMPARE(figuras(), 0);
    janela->TlbtnReDoClick();
    QCOMPARE(FDialogos->Mensagens().size(), antes + 1);
}

// A template that is not a template says so and loads nothing; one that vanished says nothing.
void TstRelatorio::modeloRuimAvisaENaoCarrega()
{
    QFile ruim(QDir(FModelos).filePath(QStringLiteral("Ruim.fr3")));
    QVERIFY(ruim.open(QIODevice::WriteOnly));
    ruim.write("<modelo-relatorio versao=\"1\"><pagina");
    ruim.close();
    Modelo(QStringLiteral("Sumiu.fr3"), {QStringLiteral("Cliente")});
    auto janela = NovaJanela();
    Dados(QStringLiteral("job.BalDados"));
    janela->DirectoryDadosChange();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Ruim.fr3"));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    QVERIFY(FDialogos->Mensagens().first().startsWith(QStringLiteral("Não foi possível abrir o modelo")));
    QCOMPARE(janela->Preview->Paginas(), 0);
    // Said once: the window shows that no template is loaded, and a data file does not retry it.
    QVERIFY(janela->Selecionado(janela->lstvwRelatorio).isEmpty());
    QVERIFY(!janela->btnSalvarDados->isEnabled());
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    janela->tlbtnRelatorio->click();
    QCOMPARE(FDialogos->Mensagens().last(),
             QStringLiteral("Não há relatório para gerar: selecione um modelo de relatório."));

    QFile::remove(QDir(FModelos).filePath(QStringLiteral("Sumiu.fr3")));
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Sumiu.fr3"));
    QCOMPARE(FDialogos->Mensagens().size(), 2);
    QVERIFY(janela->CamposAdicionais().isEmpty());
    QCOMPARE(janela->Preview->Paginas(), 0);
}

// The PDF goes where the operator says and is opened by the system; with no template there is no
// report to write.
void TstRelatorio::gerarRelatorio()
{
    auto janela = NovaJanela();
    janela->tlbtnRelatorio->click();
    QCOMPARE(FDialogos->Mensagens(),
             QStringList{QStringLiteral("Não há relatório para gerar: selecione um modelo de relatório.")});
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).size(), 0);

    Dados(QStringLiteral("job.BalDados"));
    janela->DirectoryDadosChange();
    Clica(*janela, janela->lstvwRelatorio, NomeModeloPadrao);
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    FDialogos->RespostasArquivo.push_back(std::nullopt);
    janela->tlbtnRelatorio->click();
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Shell).size(), 0);

    const QString pdf = FPasta->filePath(QStringLiteral("relatorio.pdf"));
    FDialogos->RespostasArquivo.push_back(pdf);
    janela->tlbtnRelatorio->click();
    const TDialogosTeste::TChamada salvar = FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).last();
    QCOMPARE(salvar.Opcoes.Filtro, QStringLiteral("Arquivo de Relatório|*.pdf"));
    QCOMPARE(salvar.Opcoes.ExtensaoPadrao, QStringLiteral(".pdf"));
    QCOMPARE(salvar.Opcoes.NomeInicial, QStringLiteral("*.pdf"));
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Shell).size(), 1);
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Shell).first().Texto, pdf);
    QCOMPARE(FDialogos->Mensagens().size(), 1);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    const QString saida = QString::fromUtf8(info.readAllStandardOutput());
    // The title is the report's name set in the template, as vx520-relatorio writes it, not the file's.
    QVERIFY2(saida.contains(QStringLiteral("Title:           Relatório de Balanceamento\n")), qPrintable(saida));
    QVERIFY(saida.contains(QStringLiteral("Author:          Merovant")));

    // No program to open it: the operator learns where the report is.
    FDialogos->ResultadoShell = false;
    FDialogos->RespostasArquivo.push_back(pdf);
    janela->tlbtnRelatorio->click();
    QVERIFY(FDialogos->Mensagens().last().contains(QDir::toNativeSeparators(pdf)));

    // The name set in the template is the title; without one, the file's name without ".fr3".
    for (const QString& nome : {QStringLiteral("Certificado Cliente X"), QString()}) {
        TModeloRelatorio m = ModeloPadrao();
        m.Nome = nome;
        QString erro;
        QVERIFY(GravaModelo(QDir(FModelos).filePath(QStringLiteral("cliente.v2.fr3")), m, erro));
        janela->DirectoryModeloRelatorioChange();
        Clica(*janela, janela->lstvwRelatorio, QStringLiteral("cliente.v2.fr3"));
        FDialogos->RespostasArquivo.push_back(pdf);
        janela->tlbtnRelatorio->click();
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QString titulo = nome.isEmpty() ? QStringLiteral("cliente.v2") : nome;
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Title:           %1\n").arg(titulo)),
                 qPrintable(titulo));
    }
}

void TstRelatorio::gerarRelatorioFalhaNaoDeixaArquivo()
{
    Modelo(QStringLiteral("Rotor.fr3"), {});
    Dados(QStringLiteral("job.BalDados"));
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    // A folder that cannot hold the file, whoever runs the program: its parent is a file.
    const QString arquivoComum = FPasta->filePath(QStringLiteral("nao-e-pasta"));
    QFile(arquivoComum).open(QIODevice::WriteOnly);
    FDialogos->RespostasArquivo.push_back(arquivoComum + QStringLiteral("/r.pdf"));
    janela->tlbtnRelatorio->click();
    QVERIFY(FDialogos->Mensagens().last().startsWith(QStringLiteral("Não foi possível gravar o PDF")));
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Shell).size(), 0);
    QCOMPARE(QDir(FPasta->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("nao-e-pasta")}));
}

// The standard template with a job and a picture: the preview at 100 % and the PDF page rendered
// at the screen's resolution agree where it matters (the chart's arrows, the picture).
void TstRelatorio::pdfEPreviewConcordam()
{
    const QString figura = FPasta->filePath(QStringLiteral("peca.png"));
    const QColor corFigura(20, 150, 60);
    QImage imagem(600, 450, QImage::Format_RGB32);
    imagem.fill(corFigura);
    QVERIFY(imagem.save(figura));
    QFile::copy(TesteBase::Fixture(QStringLiteral("reports/exaustor-ex450.BalDados")),
                QDir(FDados).filePath(QStringLiteral("exaustor.BalDados")));
    auto janela = NovaJanela();
    janela->resize(1024, 720);
    janela->show();
    Clica(*janela, janela->lstvwRelatorio, NomeModeloPadrao);
    Clica(*janela, janela->lstvwDados, QStringLiteral("exaustor.BalDados"));
    FDialogos->RespostasArquivo.push_back(figura);
    janela->btnAdicionarFigura->click();
    janela->CamposAdicionais()[0]->setText(QStringLiteral("Metalúrgica Exemplo"));
    janela->TlbtnReDoClick();
    QCOMPARE(janela->Preview->Zoom(), 1.0);
    QCoreApplication::processEvents(); // the scroll area shows its bars through queued calls
    QVERIFY(janela->grab().save(TesteBase::PastaDeSaida(QStringLiteral("relatorio")) + QStringLiteral("/janela-100.png")));

    // The whole sheet at 100 %, as the preview paints it (the scroll area shows only part of it).
    const TPaginaPreparada pagina = janela->Preview->Documento().Paginas[0];
    const double escala = janela->Preview->Escala();
    QCOMPARE(escala, 96 / 254.0);
    auto* rolagem = janela->Preview->findChild<QScrollArea*>(QStringLiteral("rolagem"));
    QVERIFY(rolagem);
    const QRect folha = DispoeFolhas({pagina.Tamanho}, escala).Folhas[0];
    const QImage preview = rolagem->widget()->grab(folha).toImage();

    const QString pdf = FPasta->filePath(QStringLiteral("exaustor.pdf"));
    FDialogos->RespostasArquivo.push_back(pdf);
    janela->tlbtnRelatorio->click();
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, FPasta->filePath(QStringLiteral("pagina"))});
    QVERIFY(pdftoppm.waitForFinished(30000));
    const QImage impressa(FPasta->filePath(QStringLiteral("pagina.png")));
    QCOMPARE(impressa.size(), QSize(794, 1123));
    QCOMPARE(preview.size(), impressa.size());

    // Probes: the middle of the part's picture, and a point on the shaft of each plane's initial
    // arrow (its largest vector, so the arrow reaches the outer circle).
    auto perto = [](const QImage& img, QPointF ponto, const QColor& cor, int tolerancia) {
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = img.pixelColor(qRound(ponto.x()) + dx, qRound(ponto.y()) + dy);
                if (std::abs(c.red() - cor.red()) <= tolerancia && std::abs(c.green() - cor.green()) <= tolerancia
                    && std::abs(c.blue() - cor.blue()) <= tolerancia)
                    return true;
            }
        }
        return false;
    };
    QList<QPair<QPointF, QColor>> sondas;
    int graficos = 0;
    for (const TPassoDesenho& passo : pagina.Passos) {
        if (passo.Tipo == TTipoPasso::tpFigura)
            sondas.append({QRectF(passo.Caixa).center() * escala, corFigura});
        if (passo.Tipo == TTipoPasso::tpGraficoPolar && passo.Inicial) {
            ++graficos;
            const TGeometriaPolar g = GeometriaPolar(QRectF(passo.Caixa));
            const double maximo = passo.EscalaMaxima;
            sondas.append({PontaDoVetor(g, passo.Inicial->Angulo, passo.Inicial->Peso * 0.6, maximo) * escala,
                           CorVetorInicial});
        }
    }
    QCOMPARE(graficos, 2);
    QCOMPARE(sondas.size(), 3);
    for (const auto& [ponto, cor] : sondas) {
        QVERIFY2(perto(preview, ponto, cor, 40), qPrintable(QStringLiteral("preview em %1,%2").arg(ponto.x()).arg(ponto.y())));
        QVERIFY2(perto(impressa, ponto, cor, 40), qPrintable(QStringLiteral("PDF em %1,%2").arg(ponto.x()).arg(ponto.y())));
    }
    // The paper's corner is white in both.
    QCOMPARE(preview.pixelColor(5, 5), QColor(Qt::white));
    QCOMPARE(impressa.pixelColor(5, 5), QColor(Qt::white));

    janela->cmbxZoom->setCurrentIndex(4);
    janela->cmbxZoomChange();
    QCOMPARE(janela->Preview->ModoZoom(), TPreviewRelatorio::TModoZoom::mzTodaPagina);
    QCoreApplication::processEvents(); // the scroll area shows its bars through queued calls
    QVERIFY(janela->grab().save(TesteBase::PastaDeSaida(QStringLiteral("relatorio")) + QStringLiteral("/janela-toda-pagina.png")));
}

// A calibration file names a template by path: its folder becomes the template folder and the
// first entry beginning with its name is picked.
void TstRelatorio::selecionaModeloDoArquivoDeCalibracao()
{
    const QString outra = FPasta->filePath(QStringLiteral("outros modelos"));
    QDir().mkpath(outra);
    FModelos = outra;
    Modelo(QStringLiteral("Ventilador grande.fr3"), {QStringLiteral("Cliente")});
    FModelos = FPasta->filePath(QStringLiteral("modelos"));
    auto janela = NovaJanela();
    janela->SelecionaModelo(outra + QStringLiteral("/Ventilador"));
    QCOMPARE(QDir::cleanPath(janela->DirectoryModeloRelatorio->text()), outra);
    QCOMPARE(janela->Selecionado(janela->lstvwRelatorio), QDir(outra).filePath(QStringLiteral("Ventilador grande.fr3")));
    QCOMPARE(janela->CamposAdicionais().size(), 1);

    // A folder this station does not have leaves the list as it is; the name still picks.
    janela->SelecionaModelo(QStringLiteral("C:\\Modelos\\Ventilador grande.fr3"));
    QCOMPARE(QDir::cleanPath(janela->DirectoryModeloRelatorio->text()), outra);
    QCOMPARE(janela->lstvwRelatorio->currentRow(), 0);
}

void TstRelatorio::fecharEsvaziaOPreview()
{
    Modelo(QStringLiteral("Rotor.fr3"), {});
    TLigacoesRelatorio l;
    QToolButton botao;
    botao.setDown(true);
    l.BotaoRelatorio = &botao;
    TFrmRelatorio janela(FJanelas, l);
    QCOMPARE(FJanelas.Relatorio, &janela);
    janela.Mostra();
    Clica(janela, janela.lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    QCOMPARE(janela.Preview->Paginas(), 1);
    Dados(QStringLiteral("job.BalDados"));
    janela.DirectoryDadosChange();
    Clica(janela, janela.lstvwDados, QStringLiteral("job.BalDados"));
    janela.close();
    QVERIFY(!janela.isVisible());
    QVERIFY(!botao.isDown());
    QCOMPARE(janela.Preview->Paginas(), 0);
    QCOMPARE(janela.lstvwRelatorio->rowCount(), 1);

    // Shown again, what is highlighted is what the preview shows and what will print.
    janela.Mostra();
    QCOMPARE(janela.Preview->Paginas(), 1);
    QCOMPARE(janela.Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Peso 8,43 g"));
    QCOMPARE(janela.grpPreview->title(), QStringLiteral("Rotor"));
}

// A damaged or incomplete data file: a message naming it, and nothing of the job shown before it
// in the preview: what the file lacks is empty.
void TstRelatorio::dadosRuinsOuIncompletosNuncaMostramOTrabalhoAnterior()
{
    Modelo(QStringLiteral("Rotor.fr3"), {});
    Dados(QStringLiteral("job.BalDados"));
    const QString lixo = QDir(FDados).filePath(QStringLiteral("lixo.BalDados"));
    QFile f(lixo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2048; ++i)
        f.putChar(static_cast<char>((i * 7919 + 13) % 251));
    f.close();
    QFile parcial(QDir(FDados).filePath(QStringLiteral("parcial.BalDados")));
    QVERIFY(parcial.open(QIODevice::WriteOnly));
    parcial.write("[Dados]\r\nPesoRotor=55\r\n");
    parcial.close();
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Peso 8,43 g"));

    Clica(*janela, janela->lstvwDados, QStringLiteral("lixo.BalDados"));
    QCOMPARE(FDialogos->Mensagens().size(), 1);
    QVERIFY(FDialogos->Mensagens().first().contains(QDir::toNativeSeparators(lixo)));
    QVERIFY(janela->Selecionado(janela->lstvwDados).isEmpty());
    // The template alone, as before any data file was picked.
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Peso [Peso Inicial 1] g"));
    FDialogos->RespostasArquivo.push_back(FPasta->filePath(QStringLiteral("lixo.pdf")));
    janela->tlbtnRelatorio->click();
    QVERIFY(!QFile::exists(FPasta->filePath(QStringLiteral("lixo.pdf"))));
    FDialogos->RespostasArquivo.clear();

    Clica(*janela, janela->lstvwDados, QStringLiteral("parcial.BalDados"));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Peso Rotor")), QStringLiteral("'55,00'"));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Peso Inicial 1")), QStringLiteral("''"));
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Peso  g"));
}

// "Relatório" prints the template and the data file as they are on disk at that moment, with the
// fields as they stand (typed after the last "Remontar Relatório" too).
void TstRelatorio::relatorioReleOsArquivosEOsCampos()
{
    Modelo(QStringLiteral("Rotor.fr3"), {QStringLiteral("Operador")});
    const QString dados = Dados(QStringLiteral("job.BalDados"));
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    janela->CamposAdicionais()[0]->setText(QStringLiteral("Ana"));

    // "Valor final" wrote the selected file again in the meantime.
    TArquivoIni ini(dados);
    ini.WriteString(QStringLiteral("Gramas"), QStringLiteral("Inicial1"), QStringLiteral("9,99"));
    QVERIFY(ini.Salva());
    const QString pdf = FPasta->filePath(QStringLiteral("r.pdf"));
    FDialogos->RespostasArquivo.push_back(pdf);
    janela->tlbtnRelatorio->click();
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(janela->Variaveis().Valor(QStringLiteral("Operador")), QStringLiteral("'Ana'"));
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Peso 9,99 g"));
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(texto.waitForFinished());
    QVERIFY(QString::fromUtf8(texto.readAllStandardOutput()).contains(QStringLiteral("Peso 9,99 g")));

    // The file gone: said, and no PDF.
    QFile::remove(dados);
    QFile::remove(pdf);
    FDialogos->RespostasArquivo.push_back(pdf);
    janela->tlbtnRelatorio->click();
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("não existe")));

    // The template gone: said too, and the window shows none.
    FDialogos->RespostasArquivo.clear();
    Dados(QStringLiteral("job.BalDados"));
    janela->DirectoryDadosChange();
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    QVERIFY(QFile::remove(QDir(FModelos).filePath(QStringLiteral("Rotor.fr3"))));
    janela->tlbtnRelatorio->click();
    QVERIFY(FDialogos->Mensagens().last().contains(QStringLiteral("não existe mais")));
    QVERIFY(janela->Selecionado(janela->lstvwRelatorio).isEmpty());
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).size(), 1);
}

// A template but no data file: a report of placeholders is not written.
void TstRelatorio::relatorioSemDadosRecusa()
{
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, NomeModeloPadrao);
    janela->tlbtnRelatorio->click();
    QCOMPARE(FDialogos->Mensagens(),
             QStringList{QStringLiteral("Não há relatório para gerar: selecione um arquivo de dados de balanceamento.")});
    QCOMPARE(FDialogos->ChamadasDo(TDialogosTeste::TTipo::Salvar).size(), 0);
}

// The designer saved the selected template: the window reads it again and keeps what was typed
// and the picture; a template saved elsewhere only refreshes the list.
void TstRelatorio::modeloGravadoNoDesignerReleMantendoCampos()
{
    const QString caminho = Modelo(QStringLiteral("Rotor.fr3"), {QStringLiteral("Cliente"), QStringLiteral("Operador")});
    Dados(QStringLiteral("job.BalDados"));
    const QString figura = FPasta->filePath(QStringLiteral("peca.png"));
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    QVERIFY(imagem.save(figura));
    auto janela = NovaJanela();
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    Clica(*janela, janela->lstvwDados, QStringLiteral("job.BalDados"));
    janela->CamposAdicionais()[0]->setText(QStringLiteral("Usina"));
    janela->CamposAdicionais()[1]->setText(QStringLiteral("Ana"));
    FDialogos->RespostasArquivo.push_back(figura);
    janela->btnAdicionarFigura->click();

    TModeloRelatorio m;
    QString erro;
    QStringList avisos;
    QVERIFY(AbreModelo(caminho, m, erro, avisos));
    m.Paginas[0].Objetos[0].Texto = QStringLiteral("Massa [Peso Inicial 1] g");
    m.Variaveis.removeAt(1);   // "Operador" no longer in the template
    QVERIFY(GravaModelo(caminho, m, erro));
    Modelo(QStringLiteral("Outro.fr3"), {});
    janela->ModeloGravado(caminho);

    QCOMPARE(janela->lstvwRelatorio->rowCount(), 2);
    QCOMPARE(janela->Selecionado(janela->lstvwRelatorio), caminho);
    QCOMPARE(janela->Preview->Documento().Paginas[0].Passos[0].Texto, QStringLiteral("Massa 8,43 g"));
    QCOMPARE(janela->CamposAdicionais().size(), 1);
    QCOMPARE(janela->CamposAdicionais()[0]->text(), QStringLiteral("Usina"));
    QCOMPARE(janela->FiguraRotor(), figura);

    // Picking the same template again keeps them too; another template does not.
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Rotor.fr3"));
    QCOMPARE(janela->CamposAdicionais()[0]->text(), QStringLiteral("Usina"));
    QCOMPARE(janela->FiguraRotor(), figura);
    Clica(*janela, janela->lstvwRelatorio, QStringLiteral("Outro.fr3"));
    QVERIFY(janela->FiguraRotor().isEmpty());
}

VX520_TEST_MAIN(TstRelatorio)
#include "tst_uRelatorio.moc"
