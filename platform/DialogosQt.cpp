/*
 * Implements the dialog service with Qt's widgets. Message boxes map the program's button flags to
 * standard buttons with Portuguese captions, then map the clicked button back. Open, save and
 * picture requests share one routine that sets up a TDialogoArquivoQt from TOpcoesArquivo. The
 * file dialog's accept step refuses typed names that hold double quotes, reporting through
 * Dialogos() so that an installed test double sees the message.
 */
#include "DialogosQt.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

QMessageBox::Icon IconeQt(TIconeMensagem icone)
{
    switch (icone) {
    case TIconeMensagem::Informacao: return QMessageBox::Information;
    case TIconeMensagem::Aviso: return QMessageBox::Warning;
    case TIconeMensagem::Erro: return QMessageBox::Critical;
    case TIconeMensagem::Pergunta: return QMessageBox::Question;
    case TIconeMensagem::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

enum class TModoArquivo { Abrir, Salvar };

// filtroPadrao applies only when the caller gave no filter, and an empty result leaves the dialog
// with no name filter. Returns the first selected path, or nothing on cancel or an empty
// selection.
std::optional<QString> ExecutaDialogoArquivo(QWidget* dono, const TOpcoesArquivo& opcoes,
                                             TModoArquivo modo, const QString& filtroPadrao)
{
    TDialogoArquivoQt dialogo(dono, opcoes.Titulo);
    const QString filtro = opcoes.Filtro.isEmpty() ? filtroPadrao : opcoes.Filtro;
    if (!filtro.isEmpty())
        dialogo.setNameFilter(ConverteFiltro(filtro));
    // Qt's default suffix is given without a dot, so ".CalBal" and "CalBal" both become "CalBal";
    // an empty suffix adds none.
    QString extensao = opcoes.ExtensaoPadrao;
    if (extensao.startsWith(u'.'))
        extensao.remove(0, 1);
    dialogo.setDefaultSuffix(extensao);
    if (!opcoes.PastaInicial.isEmpty())
        dialogo.setDirectory(opcoes.PastaInicial);
    if (!opcoes.NomeInicial.isEmpty() && !opcoes.NomeInicial.contains(u'*'))
        dialogo.selectFile(opcoes.NomeInicial);

    if (modo == TModoArquivo::Abrir) {
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(opcoes.ExigeExistente ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        // The flag is inverted: ConfirmaSobrescrever true clears DontConfirmOverwrite, which
        // leaves Qt's overwrite prompt on.
        dialogo.setOption(QFileDialog::DontConfirmOverwrite, !opcoes.ConfirmaSobrescrever);
    }
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    return dialogo.selectedFiles().front();
}

} // namespace

void TDialogoArquivoQt::accept()
{
    // Only the widget dialog has this field; native dialogs hand over the name as typed.
    const auto* edicao = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString digitado = edicao ? edicao->text() : QString();
    if (digitado.contains(u'"')) {
        const QStringList arquivos = selectedFiles();
        const QString escolhido = arquivos.isEmpty() ? QString() : QFileInfo(arquivos.front()).fileName();
        // A file picked from the list puts its real name in the field, so the selection matches
        // what was typed, or starts with it plus a dot when the default suffix was added. Only
        // when neither holds has Qt cut the name at its quotes, and returning before
        // QFileDialog::accept keeps the dialog open.
        if (escolhido != digitado && !escolhido.startsWith(digitado + u'.')) {
            Dialogos().MessageBox(this, QStringLiteral("Informação"),
                                  QStringLiteral("O nome \"%1\" contém aspas (\"), que a janela de arquivos não "
                                                 "aceita num nome digitado. Digite o nome sem aspas.")
                                      .arg(digitado),
                                  TIconeMensagem::Aviso, TBotaoMensagem::Ok);
            return;
        }
    }
    QFileDialog::accept();
}

TBotaoMensagem TDialogosQt::MessageBox(QWidget* dono, const QString& titulo, const QString& texto,
                                       TIconeMensagem icone, TBotoesMensagem botoes)
{
    QMessageBox caixa(IconeQt(icone), titulo, texto, QMessageBox::NoButton, dono);
    const std::pair<TBotaoMensagem, QMessageBox::StandardButton> mapa[] = {
        {TBotaoMensagem::Ok, QMessageBox::Ok},
        {TBotaoMensagem::Sim, QMessageBox::Yes},
        {TBotaoMensagem::Nao, QMessageBox::No},
        {TBotaoMensagem::Cancelar, QMessageBox::Cancel},
    };
    // Buttons are added in the table's order, whatever order the flags were combined in. The same
    // table maps the clicked standard button back afterwards.
    for (const auto& [nosso, qt] : mapa) {
        if (botoes.testFlag(nosso)) {
            QAbstractButton* botao = caixa.addButton(qt);
            if (nosso == TBotaoMensagem::Sim)
                botao->setText(QStringLiteral("Sim"));
            else if (nosso == TBotaoMensagem::Nao)
                botao->setText(QStringLiteral("Não"));
            else if (nosso == TBotaoMensagem::Cancelar)
                botao->setText(QStringLiteral("Cancelar"));
        }
    }
    // When no button is asked for, an Ok button is added so that the box can be closed; pressing
    // it returns Ok, since Ok is in the table.
    if (botoes == TBotaoMensagem::Nenhum)
        caixa.addButton(QMessageBox::Ok);
    caixa.exec();
    // A clicked button that is not in the table, NoButton included, gives Nenhum.
    const auto clicado = caixa.standardButton(caixa.clickedButton());
    for (const auto& [nosso, qt] : mapa) {
        if (qt == clicado)
            return nosso;
    }
    return TBotaoMensagem::Nenhum;
}

std::optional<QString> TDialogosQt::InputBox(QWidget* dono, const QString& titulo,
                                             const QString& pergunta, const QString& padrao)
{
    bool ok = false;
    // ok is false only when the dialog is cancelled; an accepted empty text comes back as an empty
    // string, not as nothing.
    const QString texto = QInputDialog::getText(dono, titulo, pergunta, QLineEdit::Normal, padrao, &ok);
    if (!ok)
        return std::nullopt;
    return texto;
}

std::optional<QString> TDialogosQt::AbrirArquivo(QWidget* dono, const TOpcoesArquivo& opcoes)
{
    return ExecutaDialogoArquivo(dono, opcoes, TModoArquivo::Abrir, {});
}

std::optional<QString> TDialogosQt::SalvarArquivo(QWidget* dono, const TOpcoesArquivo& opcoes)
{
    return ExecutaDialogoArquivo(dono, opcoes, TModoArquivo::Salvar, {});
}

std::optional<QString> TDialogosQt::AbrirFigura(QWidget* dono, const TOpcoesArquivo& opcoes)
{
    return ExecutaDialogoArquivo(dono, opcoes, TModoArquivo::Abrir,
                                 QStringLiteral("Figuras|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg"));
}

std::optional<QString> TDialogosQt::EscolherPasta(QWidget* dono, const QString& titulo,
                                                  const QString& pastaInicial)
{
    // Qt returns an empty path on cancel, so a cancel gives nothing.
    const QString pasta = QFileDialog::getExistingDirectory(dono, titulo, pastaInicial);
    if (pasta.isEmpty())
        return std::nullopt;
    return pasta;
}

bool TDialogosQt::AbrirNoShell(const QString& alvo)
{
    // An existing path, relative or absolute, is made absolute and opened as a local file. Any
    // other text goes through fromUserInput, which supplies a scheme when the text has none.
    const QUrl url = QFileInfo::exists(alvo) ? QUrl::fromLocalFile(QFileInfo(alvo).absoluteFilePath())
                                             : QUrl::fromUserInput(alvo);
    return QDesktopServices::openUrl(url);
}
