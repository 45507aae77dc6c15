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

// Shared by the save and open buttons for additional data; the open button adds ExigeExistente on
// top of these, and ConfirmaSobrescrever matters only to the save dialog.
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

// The four buttons for additional data and the picture are usable only while a template is loaded:
// CarregaModelo turns them on after a successful read, and DescarregaModelo turns them off.
void TFrmRelatorio::AtivaBotoesDadosAdicionais(bool ativos)
{
    for (QToolButton* b : {btnSalvarDados, btnAbrirDados, btnAdicionarFigura, btnRetirarFigura})
        b->setEnabled(ativos);
}

// Reads into a local template first, so FModelo and FCaminhoModelo are replaced only after
// AbreModelo succeeds; on any failure the window ends with no template at all rather than a
// half-read one.
bool TFrmRelatorio::CarregaModelo(const QString& caminho, bool mantemCampos)
{
    // A template that is not there loads nothing and says nothing: the list may be out of date.
    if (caminho.isEmpty() || !QFileInfo::exists(caminho)) {
        DescarregaModelo();
        return false;
    }
    TModeloRelatorio modelo;
    QString erro;
    QStringList avisos;
    if (!AbreModelo(caminho, modelo, erro, avisos)) {
        // Said once: the window shows no template, so the next click on a data file does not
        // try it again.
        DescarregaModelo();
        Dialogos().MessageBox(this, QStringLiteral("Modelo de relatório"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return false;
    }
    FModelo = std::move(modelo);
    FCaminhoModelo = caminho;
    VariaveisDoModelo();
    AtivaBotoesDadosAdicionais(true);
    // Campos() is evaluated as an argument, before CriaCamposAdicionais deletes the old edit
    // boxes, so the typed texts are captured in time; with mantemCampos false an empty list gives
    // every new field a blank text.
    CriaCamposAdicionais(NomesDadosAdicionais(FModelo), mantemCampos ? Campos() : QList<TCampoAdicional>());
    return true;
}

void TFrmRelatorio::VariaveisDoModelo()
{
    // Until a job is picked the template's own declared values fill its memos.
    FVariaveis.Limpa();
    for (const TDeclaracaoVariavel& d : FModelo.Variaveis) {
        // When AdicionaVariavel returns false for a declaration, DefineValor still writes the
        // declared value under that name.
        if (!FVariaveis.AdicionaVariavel(d.Nome, d.Categoria, d.Valor))
            FVariaveis.DefineValor(d.Nome, d.Valor);
    }
}

// Leaves the window with no template: no variables, no picture, no selected template, zero fields,
// disabled buttons, an empty preview and the plain title; Remonta, PreparaRelatorio and
// tlbtnRelatorioClick all treat an empty FCaminhoModelo as this state.
void TFrmRelatorio::DescarregaModelo()
{
    FModelo.Limpa();
    FVariaveis.Limpa();
    FCaminhoModelo.clear();
    FFiguraRotor.clear();
    edtFigura->clear();
    lstvwRelatorio->clearSelection();
    lstvwRelatorio->setCurrentItem(nullptr);
    // With no names, FRelatorio.NomeCampo and FRelatorio.Campos also shrink to zero entries.
    CriaCamposAdicionais({}, {});
    AtivaBotoesDadosAdicionais(false);
    Preview->Limpa();
    grpPreview->setTitle(QStringLiteral("Preview"));
}

bool TFrmRelatorio::LeDadosSelecionados()
{
    const QString dados = Selecionado(lstvwDados);
    // No selected data file returns false silently and leaves the record as it was.
    if (dados.isEmpty())
        return false;
    QString erro;
    // The ISO choice is asked for at each read, so the calibration window's current setting
    // applies; without that link it counts as false.
    if (LeArquivoDados(dados, FRelatorio, FLigacoes.UsouISO && FLigacoes.UsouISO(), erro))
        return true;
    // Nothing of the refused file, and nothing of the job shown before it, may reach a report.
    lstvwDados->clearSelection();
    lstvwDados->setCurrentItem(nullptr);
    FRelatorio = SemTrabalho(FRelatorio);
    // With a template loaded, its declared values replace the refused job's variables and the
    // preview is rebuilt, so nothing of that job stays on screen; without one there is no preview
    // to rebuild.
    if (!FCaminhoModelo.isEmpty()) {
        VariaveisDoModelo();
        PreparaRelatorio();
    }
    Dialogos().MessageBox(this, QStringLiteral("Informação"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
    return false;
}

// Rebuilds the field panel from scratch: old edits and labels are deleted, at most
// MaxCamposAdicionais rows are made, one every 30 pixels from y = 30, and the panel height is 30 +
// 30n + 10, e.g. 3 fields give rows at 30, 60 and 90 and a height of 130.
void TFrmRelatorio::CriaCamposAdicionais(const QStringList& nomes, const QList<TCampoAdicional>& anteriores)
{
    qDeleteAll(FCampos);
    qDeleteAll(FRotulos);
    FCampos.clear();
    FRotulos.clear();
    const int n = static_cast<int>(std::min<qsizetype>(nomes.size(), MaxCamposAdicionais));
    // The record's two lists are sized to the field count and left blank; MontaPreviewDoRelatorio
    // copies the typed texts and labels into them later.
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
        // The label name is kept on the edit itself, so Campos, MontaPreviewDoRelatorio and
        // btnAbrirDadosClick read it without going through FRotulos.
        campo->setProperty("Rotulo", nomes[i]);
        // The same template read again keeps what was typed under each label it still has.
        for (const TCampoAdicional& anterior : anteriores) {
            // Matching stops at the first earlier field with the same label, so when labels
            // repeat, every new field with that label gets that first field's text.
            if (anterior.Nome == nomes[i]) {
                campo->setText(anterior.Texto);
                break;
            }
        }
        campo->show();
        rotulo->show();
        FCampos.append(campo);
        FRotulos.append(rotulo);
    }
    FConteudoCampos->resize(330, 30 + 30 * n + 10);
}

// Label and text pairs in field order, at full length; only the copies placed in FRelatorio are
// cut to MaxTextoCampo.
QList<TCampoAdicional> TFrmRelatorio::Campos() const
{
    QList<TCampoAdicional> campos;
    for (const QLineEdit* campo : FCampos)
        campos.append({campo->property("Rotulo").toString(), campo->text()});
    return campos;
}

QString TFrmRelatorio::TituloDoModelo() const
{
    // The file's part of the title rule: the group box names the selected file, whatever the report's name.
    return TituloDoRelatorio(TModeloRelatorio(), FCaminhoModelo);
}

void TFrmRelatorio::MontaPreviewDoRelatorio()
{
    // Bounded by both sizes, so fields and record entries stay paired by index; a 60-character
    // text keeps its first 50 characters in the record.
    for (int i = 0; i < FCampos.size() && i < FRelatorio.Campos.size(); ++i) {
        FRelatorio.Campos[i] = FCampos[i]->text().left(MaxTextoCampo);
        FRelatorio.NomeCampo[i] = FCampos[i]->property("Rotulo").toString().left(MaxTextoCampo);
    }
    FRelatorio.ImagemPeca = FFiguraRotor.left(MaxCaminhoFigura);
    const bool quatroCasas = FLigacoes.QuatroCasas && FLigacoes.QuatroCasas();
    // MontaPreview gets the fields at full length from Campos(), apart from the cut copies in the
    // record, along with today's date.
    MontaPreview(FVariaveis, FRelatorio, quatroCasas, FormatoLocal().DecimalSeparator, Campos(),
                 QDate::currentDate());
}

void TFrmRelatorio::PreparaRelatorio()
{
    // With no template there is nothing to lay out, so the preview is only emptied.
    if (FCaminhoModelo.isEmpty()) {
        Preview->Limpa();
        return;
    }
    TDocumentoPreparado documento =
        Prepara(FModelo, FVariaveis, FormatoLocal().DecimalSeparator, CarregaFiguraPeca(FFiguraRotor));
    // The PDF's title by the same rule as the command-line program's.
    documento.Nome = TituloDoRelatorio(FModelo, FCaminhoModelo);
    // The warnings are copied out before the document is handed to the preview.
    const QStringList avisos = documento.Avisos;
    Preview->Mostra(documento);
    // A picture left out is said once, not again each time the same report is rebuilt.
    if (!avisos.isEmpty() && avisos != FAvisosMostrados) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"),
                              avisos.join(u'\n')
                                  + (avisos.size() == 1 ? QStringLiteral("\nO relatório sai sem ela.")
                                                        : QStringLiteral("\nO relatório sai sem elas.")),
                              TIconeMensagem::Aviso, TBotaoMensagem::Ok);
    }
    FAvisosMostrados = avisos;
}

// The order matters: the template is read first, keeping the typed fields when it is the one
// already loaded, and only then the data file; a failing template stops everything, and a template
// without a readable job still gets a preview of the template alone.
bool TFrmRelatorio::Remonta(bool leModelo)
{
    const QString modelo = Selecionado(lstvwRelatorio);
    // With leModelo set but no template selected, the template already loaded stays in use.
    if (leModelo && !modelo.isEmpty() && !CarregaModelo(modelo, modelo == FCaminhoModelo))
        return false;
    if (FCaminhoModelo.isEmpty())
        return false;
    const bool temDados = !Selecionado(lstvwDados).isEmpty() && LeDadosSelecionados();
    if (!temDados) {
        PreparaRelatorio();
        return false;
    }
    MontaPreviewDoRelatorio();
    PreparaRelatorio();
    // The title is set only when a job is shown; the other paths leave it as it was.
    grpPreview->setTitle(TituloDoModelo());
    return true;
}

void TFrmRelatorio::lstvwRelatorioClick(QTableWidget* lista)
{
    // One handler serves both lists; the list passed in says which one was clicked.
    if (lista == lstvwRelatorio) {
        const QString modelo = Selecionado(lstvwRelatorio);
        // Picking another template discards the picture and the fields typed for this one; the
        // same template picked again keeps them.
        const bool mesmo = !modelo.isEmpty() && modelo == FCaminhoModelo;
        if (!mesmo) {
            FFiguraRotor.clear();
            edtFigura->clear();
        }
        if (modelo.isEmpty() || !CarregaModelo(modelo, mesmo))
            return;
        // Index 3 is the 100% zoom in cmbxZoomChange; calling the handler here applies it at once.
        cmbxZoom->setCurrentIndex(3);
        cmbxZoomChange();
        // The template is shown alone first; when a data file is selected, Remonta(false) adds the
        // job without reading the template just loaded a second time.
        PreparaRelatorio();
        if (!Selecionado(lstvwDados).isEmpty())
            Remonta(false);
        return;
    }
    if (lista == lstvwDados && !Selecionado(lstvwDados).isEmpty()) {
        // The template is read again as well: it may have been edited since.
        if (Selecionado(lstvwRelatorio).isEmpty())
            LeDadosSelecionados();
        else
            Remonta(true);
    }
}

// Rebuilds from the record already read and from the fields and picture as they stand, without
// reading either file from disk again, unlike the PDF button.
void TFrmRelatorio::TlbtnReDoClick()
{
    if (FCaminhoModelo.isEmpty() || Selecionado(lstvwDados).isEmpty())
        return;
    MontaPreviewDoRelatorio();
    PreparaRelatorio();
}

void TFrmRelatorio::ModeloGravado(const QString& caminho)
{
    // The selection is remembered by path, because listing the folder again rebuilds every row.
    const QString escolhido = Selecionado(lstvwRelatorio);
    DirectoryModeloRelatorioChange();
    for (int i = 0; i < lstvwRelatorio->rowCount(); ++i) {
        // Rows are matched on the full path kept in the item's UserRole, not on the name shown.
        if (lstvwRelatorio->item(i, 0)->data(Qt::UserRole).toString() == escolhido) {
            lstvwRelatorio->setCurrentCell(i, 0);
            break;
        }
    }
    if (escolhido.isEmpty() || Selecionado(lstvwRelatorio) != escolhido)
        return;
    const QFileInfo salvo(caminho);
    // Canonical paths let two spellings of the same file match; the template is read again only
    // when the written file is the selected one, and since its path is unchanged, the typed fields
    // survive.
    if (salvo.exists() && salvo.canonicalFilePath() == QFileInfo(escolhido).canonicalFilePath())
        Remonta(true);
}

// The checks run in order: template, data file, the template still on disk, a fresh Remonta,
// pages, unfilled references, the save dialog, export, the AoGerarPdf link and opening the file;
// each failure stops with its own message.
void TFrmRelatorio::tlbtnRelatorioClick()
{
    const auto informa = [this](const QString& texto) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"), texto, TIconeMensagem::Informacao, TBotaoMensagem::Ok);
    };
    if (FCaminhoModelo.isEmpty() || Selecionado(lstvwRelatorio).isEmpty()) {
        informa(QStringLiteral("Não há relatório para gerar: selecione um modelo de relatório."));
        return;
    }
    if (Selecionado(lstvwDados).isEmpty()) {
        informa(QStringLiteral("Não há relatório para gerar: selecione um arquivo de dados de balanceamento."));
        return;
    }
    // A template that vanished since it was picked would be dropped without a word.
    const QString modelo = Selecionado(lstvwRelatorio);
    if (!QFileInfo::exists(modelo)) {
        DescarregaModelo();
        informa(QStringLiteral("Não há relatório para gerar: o modelo de relatório \"%1\" não existe mais.")
                    .arg(QDir::toNativeSeparators(modelo)));
        return;
    }
    // What is printed is the template and the data file as they are on disk now, with the fields
    // as they stand; a file that can no longer be read has said why.
    if (!Remonta(true))
        return;
    // A PDF without a page would look like a report and hold nothing.
    if (Preview->Documento().Paginas.isEmpty()) {
        informa(QStringLiteral("Não há relatório para gerar: o modelo de relatório não tem páginas."));
        return;
    }
    // A reference the window does not fill would print "[Nome]" as written: said before the PDF.
    QStringList desconhecidas;
    // Each bracketed name is listed once across all objects; the message shows the first ten, so
    // 13 names read as ten of them plus " e outras 3".
    for (const auto& [objeto, nomes] : ReferenciasDesconhecidas(FModelo, FVariaveis))
        for (const QString& nome : nomes)
            if (!desconhecidas.contains(QLatin1Char('[') + nome + QLatin1Char(']')))
                desconhecidas << QLatin1Char('[') + nome + QLatin1Char(']');
    if (!desconhecidas.isEmpty()) {
        const QString lista = desconhecidas.mid(0, 10).join(QStringLiteral(", "))
                              + (desconhecidas.size() > 10 ? QStringLiteral(" e outras %1").arg(desconhecidas.size() - 10)
                                                           : QString());
        if (Dialogos().MessageBox(this, QStringLiteral("Informação"),
                                  QStringLiteral("O modelo usa variáveis que o programa não preenche: %1. No relatório "
                                                 "elas saem como estão escritas. Gerar o relatório assim mesmo?")
                                      .arg(lista),
                                  TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao)
            != TBotaoMensagem::Sim)
            return;
    }
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivo de Relatório|*.pdf");
    opcoes.ExtensaoPadrao = QStringLiteral(".pdf");
    opcoes.NomeInicial = QStringLiteral("*.pdf");
    // The save dialog opens in the data folder as its field reads now.
    opcoes.PastaInicial = DirectoryDados->text();
    opcoes.ConfirmaSobrescrever = true;
    const auto arquivo = Dialogos().SalvarArquivo(this, opcoes);
    if (!arquivo)
        return;
    QString erro;
    if (!ExportaDocumento(*arquivo, Preview->Documento(), erro)) {
        Dialogos().MessageBox(this, QStringLiteral("Informação"), erro, TIconeMensagem::Erro, TBotaoMensagem::Ok);
        return;
    }
    const QString dados = Selecionado(lstvwDados);
    // The date and time come from the record that Remonta has just read from the data file.
    if (FLigacoes.AoGerarPdf && !dados.isEmpty())
        FLigacoes.AoGerarPdf(dados, FRelatorio.DataHora, *arquivo, FCaminhoModelo);
    // The PDF is already written and reported through AoGerarPdf, so a failure to open it only
    // informs the operator.
    if (!Dialogos().AbrirNoShell(*arquivo)) {
        informa(QStringLiteral("O relatório foi gravado em \"%1\", mas nenhum programa pôde abri-lo.")
                    .arg(QDir::toNativeSeparators(*arquivo)));
    }
}

void TFrmRelatorio::tlbtnEditarClick()
{
    if (FLigacoes.EditarRelatorio)
        FLigacoes.EditarRelatorio(Selecionado(lstvwRelatorio));
}

void TFrmRelatorio::cmbxZoomChange()
{
    // Indexes 0 to 3 are fixed factors from 25% to 100%, 4 fits the whole page and 5 the page
    // width; any other index, such as -1, leaves the zoom alone.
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
    // Writes the fields at full length together with the picture path; a failure names the file
    // with native separators, followed by the reason.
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
    // The current labels are passed in, so the file's data is matched to the fields shown now.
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
    // dados->Campos is indexed by field position, one entry per label passed in; the preview is
    // not rebuilt here, and the new texts reach it on the next rebuild.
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
    // The new picture reaches the preview through PreparaRelatorio, which loads it from
    // FFiguraRotor; FRelatorio.ImagemPeca changes only on the next MontaPreviewDoRelatorio.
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
    // After confirmation the picture goes from both the field and the member, and the preview is
    // rebuilt without it.
    edtFigura->clear();
    FFiguraRotor.clear();
    PreparaRelatorio();
}

bool TFrmRelatorio::AbreTrabalho(const QString& dados, const QString& modelo)
{
    const QFileInfo arquivo(dados);
    // A path that is missing or is not a regular file returns false before any list changes.
    if (!arquivo.isFile())
        return false;
    // Only a different folder is written back, with native separators and a trailing separator,
    // and listed again.
    if (QFileInfo(DirectoryDados->text()).absoluteFilePath() != arquivo.absolutePath()) {
        DirectoryDados->setText(QDir::toNativeSeparators(arquivo.absolutePath()) + QDir::separator());
        DirectoryDadosChange();
    }
    // The template is selected before the data row, so the data click below runs Remonta(true) and
    // shows the job with it.
    if (!modelo.isEmpty() && QFileInfo(modelo).isFile())
        SelecionaModelo(modelo);
    // Rows are matched by absolute path; a file that the listing does not show returns false.
    for (int i = 0; i < lstvwDados->rowCount(); ++i) {
        if (QFileInfo(lstvwDados->item(i, 0)->data(Qt::UserRole).toString()).absoluteFilePath() == arquivo.absoluteFilePath()) {
            lstvwDados->setCurrentCell(i, 0);
            // The row is set and then the handler is called directly, so the job is read exactly
            // as if the operator had clicked it.
            lstvwRelatorioClick(lstvwDados);
            Mostra();
            return true;
        }
    }
    return false;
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
        // The first row whose shown name begins with the start is taken, with case counting; when
        // no row matches, nothing is selected and the loaded template stays.
        if (lstvwRelatorio->item(i, 0)->text().startsWith(inicio)) {
            lstvwRelatorio->setCurrentCell(i, 0);
            lstvwRelatorioClick(lstvwRelatorio);
            lstvwRelatorio->setFocus();
            return;
        }
    }
}
