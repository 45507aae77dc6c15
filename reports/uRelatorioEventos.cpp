// The report window's handlers: picking a template and a data file, the additional fields, the
// picture of the part, the preview and the PDF.
#include "uRelatorio.h"

#include "ArquivoIni.h"
#include "ArquivoModelo.h"
#include "Dialogos.h"
#include "ExportaDocumento.h"
#include "Localidade.h"
#include "Preparacao.h"
#include "PreviewRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {

// More fields than this are not made: a template is data from anywhere, and a thousand edit
// boxes would only hide the ones that matter.
constexpr int MaxCamposAdicionais = 256;
// The record keeps each field's label and text and the picture path to these lengths.
constexpr int MaxTextoCampo = 50;
constexpr int MaxCaminhoFigura = 255;

TOpcoesArquivo OpcoesDadosAdicionais()
{
    TOpcoesArquivo o;
    o.Filtro = QStringLiteral("Arquivo de Dados VX580|*.Dados");
    o.ExtensaoPadrao = QStringLiteral(".Dados");
    o.NomeInicial = QStringLiteral("*.Dados");
    o.ConfirmaSobrescrever = true;
    return o;
}

} // namespace

void TFrmRelatorio::AtivaBotoesDadosAdicionais(bool ativos)
{
    for (QToolButton* b : {btnSalvarDados, btnAbrirDados, btnAdicionarFigura, btnRetirarFigura})
        b->setEnabled(ativos);
}

bool TFrmRelatorio::CarregaModelo(const QString& caminho)
{
    FModelo.Limpa();
    FVariaveis.Limpa();
    // A template that is not there loads nothing and says nothing: the list may be out of date.
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        return true;
    QString erro;
    QStringList avisos;
    if (!AbreModelo(caminho, FModelo, erro, avisos)) {
        FModelo.Limpa();
        Dialogos().MessageBox(this, QStringLiteral("Informação"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return false;
    }
    // Until a job is picked the template's own declared values fill its memos.
    for (const TDeclaracaoVariavel& d : FModelo.Variaveis) {
        if (!FVariaveis.AdicionaVariavel(d.Nome, d.Categoria, d.Valor))
            FVariaveis.DefineValor(d.Nome, d.Valor);
    }
    return true;
}

void TFrmRelatorio::CriaCamposAdicionais(const QStringList& nomes)
{
    qDeleteAll(FCampos);
    qDeleteAll(FRotulos);
    FCampos.clear();
    FRotulos.clear();
    const int n = static_cast<int>(std::min<qsizetype>(nomes.size(), MaxCamposAdicionais));
    FRelatorio.NomeCampo = QStringList(n, QString());
    FRelatorio.Campos = QStringList(n, QString());
    for (int i = 0; i < n; ++i) {
        auto* campo = new QLineEdit(FConteudoCampos);
        campo->setObjectName(QStringLiteral("CampoAdicional%1").arg(i));
        campo->setGeometry(120, 30 + 30 * i, 200, 26);
        auto* rotulo = new QLabel(nomes[i], FConteudoCampos);
        rotulo->setBuddy(campo);
        rotulo->setGeometry(4, 30 + 30 * i, 112, 26);
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rotulo->setToolTip(nomes[i]);
        campo->setProperty("Rotulo", nomes[i]);
        campo->show();
        rotulo->show();
        FCampos.append(campo);
        FRotulos.append(rotulo);
    }
    FConteudoCampos->resize(330, 30 + 30 * n + 10);
}

QList<TCampoAdicional> TFrmRelatorio::Campos() const
{
    QList<TCampoAdicional> campos;
    for (const QLineEdit* campo : FCampos)
        campos.append({campo->property("Rotulo").toString(), campo->text()});
    return campos;
}

QString TFrmRelatorio::TituloDoModelo() const
{
    QString nome = QFileInfo(Selecionado(lstvwRelatorio)).fileName();
    return nome.remove(QStringLiteral(".fr3"), Qt::CaseInsensitive);
}

void TFrmRelatorio::MontaPreviewDoRelatorio()
{
    const bool quatroCasas = FLigacoes.QuatroCasas && FLigacoes.QuatroCasas();
    MontaPreview(FVariaveis, FRelatorio, quatroCasas, FormatoLocal().DecimalSeparator, Campos(),
                 QDate::currentDate());
}

void TFrmRelatorio::PreparaRelatorio()
{
    TDocumentoPreparado documento =
        Prepara(FModelo, FVariaveis, FormatoLocal().DecimalSeparator, CarregaFiguraPeca(FFiguraRotor));
    const QString titulo = TituloDoModelo();
    if (!titulo.isEmpty())
        documento.Nome = titulo;
    Preview->Mostra(documento);
}

void TFrmRelatorio::lstvwRelatorioClick(QTableWidget* lista)
{
    bool modeloCarregado = false;
    if (lista == lstvwRelatorio) {
        FFiguraRotor.clear();
        edtFigura->clear();
        const QString modelo = Selecionado(lstvwRelatorio);
        if (!modelo.isEmpty()) {
            CarregaModelo(modelo);
            modeloCarregado = true;
            AtivaBotoesDadosAdicionais(true);
            CriaCamposAdicionais(NomesDadosAdicionais(FModelo));
            cmbxZoom->setCurrentIndex(3);
            cmbxZoomChange();
            PreparaRelatorio();
        }
    }
    if (lista == lstvwDados) {
        const QString dados = Selecionado(lstvwDados);
        if (!dados.isEmpty())
            LeArquivoDados(dados, FRelatorio, FLigacoes.UsouISO && FLigacoes.UsouISO());
    }
    const QString modelo = Selecionado(lstvwRelatorio);
    if (modelo.isEmpty() || Selecionado(lstvwDados).isEmpty())
        return;
    // Read again when only the data file was picked: the template may have been edited since.
    if (!modeloCarregado)
        CarregaModelo(modelo);
    FRelatorio.ImagemPeca = FFiguraRotor.left(MaxCaminhoFigura);
    MontaPreviewDoRelatorio();
    PreparaRelatorio();
    grpPreview->setTitle(TituloDoModelo());
}

void TFrmRelatorio::TlbtnReDoClick()
{
    if (Selecionado(lstvwRelatorio).isEmpty() || Selecionado(lstvwDados).isEmpty())
        return;
    for (int i = 0; i < FCampos.size() && i < FRelatorio.Campos.size(); ++i) {
        FRelatorio.Campos[i] = FCampos[i]->text().left(MaxTextoCampo);
        FRelatorio.NomeCampo[i] = FCampos[i]->property("Rotulo").toString().left(MaxTextoCampo);
    }
    FRelatorio.ImagemPeca = FFiguraRotor.left(MaxCaminhoFigura);
    MontaPreviewDoRelatorio();
    PreparaRelatorio();
}

void TFrmRelatorio::tlbtnRelatorioClick()
{
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivo de Relatório|*.pdf");
    opcoes.ExtensaoPadrao = QStringLiteral(".pdf");
    opcoes.NomeInicial = QStringLiteral("*.pdf");
    opcoes.PastaInicial = DirectoryDados->text();
    opcoes.ConfirmaSobrescrever = true;
    const auto arquivo = Dialogos().SalvarArquivo(this, opcoes);
    if (!arquivo)
        return;
    PreparaRelatorio();
    // A PDF without a page would look like a report and hold nothing.
    if (Preview->Documento().Paginas.isEmpty()) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              QStringLiteral("Não há relatório para gerar: selecione um modelo de relatório."),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
        return;
    }
    QString erro;
    if (!ExportaDocumento(*arquivo, Preview->Documento(), erro)) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return;
    }
    if (!Dialogos().AbrirNoShell(*arquivo)) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              QStringLiteral("O relatório foi gravado em \"%1\", mas nenhum programa pôde abri-lo.")
                                  .arg(QDir::toNativeSeparators(*arquivo)),
                              TIconeMensagem::Informacao, TBotaoMensagem::Ok);
    }
}

void TFrmRelatorio::tlbtnEditarClick()
{
    if (FLigacoes.EditarRelatorio)
        FLigacoes.EditarRelatorio(Selecionado(lstvwRelatorio));
}

void TFrmRelatorio::cmbxZoomChange()
{
    switch (cmbxZoom->currentIndex()) {
    case 0: Preview->ZoomFator(0.25); break;
    case 1: Preview->ZoomFator(0.5); break;
    case 2: Preview->ZoomFator(0.75); break;
    case 3: Preview->ZoomFator(1.0); break;
    case 4: Preview->ZoomTodaPagina(); break;
    case 5: Preview->ZoomLarguraPagina(); break;
    default: break;
    }
}

void TFrmRelatorio::btnSalvarDadosClick()
{
    const auto arquivo = Dialogos().SalvarArquivo(this, OpcoesDadosAdicionais());
    if (!arquivo)
        return;
    QString erro;
    if (!GravaDadosAdicionais(*arquivo, {Campos(), FFiguraRotor}, erro)) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              QStringLiteral("Não foi possível gravar os dados adicionais em \"%1\".\n%2")
                                  .arg(QDir::toNativeSeparators(*arquivo), erro),
                              TIconeMensagem::Erro, TBotaoMensagem::Ok);
    }
}

void TFrmRelatorio::btnAbrirDadosClick()
{
    TOpcoesArquivo opcoes = OpcoesDadosAdicionais();
    opcoes.ExigeExistente = true;
    const auto arquivo = Dialogos().AbrirArquivo(this, opcoes);
    if (!arquivo)
        return;
    QStringList nomes;
    for (const QLineEdit* campo : FCampos)
        nomes << campo->property("Rotulo").toString();
    QString erro;
    QStringList avisos;
    const auto dados = LeDadosAdicionais(*arquivo, nomes, erro, avisos);
    if (!dados) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return;
    }
    for (qsizetype i = 0; i < FCampos.size(); ++i)
        FCampos[i]->setText(dados->Campos.at(i).Texto);
    FFiguraRotor = dados->ImagemPeca;
    edtFigura->setText(FFiguraRotor);
    if (!avisos.isEmpty()) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              QStringLiteral("Estes campos ficaram vazios: um arquivo de dados adicionais não os "
                                             "guarda (renomeie-os no editor de relatórios).\n%1")
                                  .arg(avisos.join(u'\n')),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    }
}

void TFrmRelatorio::btnAdicionarFiguraClick()
{
    TOpcoesArquivo opcoes;
    opcoes.ExigeExistente = true;
    const auto arquivo = Dialogos().AbrirFigura(this, opcoes);
    if (!arquivo)
        return;
    FFiguraRotor = *arquivo;
    edtFigura->setText(FFiguraRotor);
    PreparaRelatorio();
}

void TFrmRelatorio::btnRetirarFiguraClick()
{
    if (Dialogos().MessageBox(this, QStringLiteral("Informação"), QStringLiteral("Deseja realmente apagar a figura?"),
                              TIconeMensagem::Informacao, TBotaoMensagem::Sim | TBotaoMensagem::Nao)
        != TBotaoMensagem::Sim)
        return;
    edtFigura->clear();
    FFiguraRotor.clear();
    PreparaRelatorio();
}

void TFrmRelatorio::SelecionaModelo(const QString& nome)
{
    if (nome.isEmpty())
        return;
    // A name written on another station may use either separator.
    const qsizetype corte = std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'\\'));
    const QString pasta = corte >= 0 ? nome.left(corte) : QString();
    if (!pasta.isEmpty() && QFileInfo(pasta).isDir()) {
        DirectoryModeloRelatorio->setText(QDir::toNativeSeparators(pasta) + QDir::separator());
        DirectoryModeloRelatorioChange();
    }
    const QString inicio = nome.mid(corte + 1);
    for (int i = 0; i < lstvwRelatorio->rowCount(); ++i) {
        if (lstvwRelatorio->item(i, 0)->text().startsWith(inicio)) {
            lstvwRelatorio->setCurrentCell(i, 0);
            lstvwRelatorioClick(lstvwRelatorio);
            lstvwRelatorio->setFocus();
            return;
        }
    }
}
