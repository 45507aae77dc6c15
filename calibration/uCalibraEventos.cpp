/*
 * Carries out the window's reactions to its controls. Most handlers follow one sequence:
 * LeControles copies the controls into the logic's values, the matching TCalibracao method
 * decides, then MostraValores shows the result and AtualizaPrincipal refreshes the main window.
 * Visibility is recomputed in one place, RadioButtonUmPlanoClick, which the options window's
 * switches, loading a file and the plane buttons all pass through. Loaded files are applied by
 * AplicaLeitura, which spreads the file's extras over the options and main windows. The event
 * filter turns key presses, double clicks and taps on child controls into form-level handlers, and
 * FMostrando keeps several handlers from reacting while values are being shown.
 */
#include "uCalibra.h"

#include "Dialogos.h"
#include "Main.h"
#include "NumIO.h"
#include "Vectormeter.h"
#include "VectormeterModelo.h"
#include "uOpcoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace {

// Builds the 16 measured-vector field names, page by page and, within a page, amplitude and phase
// of plane 1 and then plane 2: "NumIOA1RI", "NumIOF1RI", "NumIOA2RI", "NumIOF2RI", then the same
// four for SM, M1 and M2.
QStringList CamposDeLeitura()
{
    QStringList nomes;
    for (const QString& sufixo : {QStringLiteral("RI"), QStringLiteral("SM"), QStringLiteral("M1"), QStringLiteral("M2")})
        for (const QString& prefixo : {QStringLiteral("NumIOA1"), QStringLiteral("NumIOF1"), QStringLiteral("NumIOA2"), QStringLiteral("NumIOF2")})
            nomes << prefixo + sufixo;
    return nomes;
}

constexpr int LimiteObs = 100;

// Turns a page into the PageCalibra tab index by its enum value.
int Indice(TPaginaCalibra pagina)
{
    return static_cast<int>(pagina);
}

} // namespace

// Ignored while FMostrando is set. Otherwise the controls are read first so VisibilidadeCalibra
// judges the current plane, option and page choices, and every shown or hidden control follows
// from its one result.
void TfrmCalibra::RadioButtonUmPlanoClick()
{
    if (FMostrando)
        return;
    LeControles();
    const TVisibilidadeCalibra vis = VisibilidadeCalibra(FCalibracao->Valores, OpcoesVisiveis());
    GroupBoxMancal->setVisible(vis.GroupBoxMancal);
    tlbtnSimetria->setVisible(vis.tlbtnSimetria);
    FOpcoes.MostraLinkar2Planos(vis.Linkar2Planos);
    PageCalibra->setTabVisible(Indice(TPaginaCalibra::TabRI), vis.TabRI);
    PageCalibra->setTabVisible(Indice(TPaginaCalibra::TabBal2SM), vis.TabBal2SM);
    PageCalibra->setTabVisible(Indice(TPaginaCalibra::TabBAl2PM1), vis.TabBAl2PM1);
    PageCalibra->setTabVisible(Indice(TPaginaCalibra::TabBAl2PM2), vis.TabBAl2PM2);
    for (QGroupBox* g : GruposPlano1)
        g->setVisible(vis.VetoresPlano1);
    for (QGroupBox* g : GruposPlano2)
        g->setVisible(vis.VetoresPlano2);
    grbPlano1RI->setVisible(vis.grbPlano1RI);
    grbPlano2RI->setVisible(vis.grbPlano2RI);
    // The main window's vectormeter for each plane follows the same plane rules as this window's
    // fields.
    FPrincipal.Vectormeter(1)->setVisible(vis.Vectormeter1);
    FPrincipal.Vectormeter(2)->setVisible(vis.Vectormeter2);
    NumIO(QStringLiteral("NumIOGramas1"))->setVisible(vis.NumIOGramas1);
    NumIO(QStringLiteral("NumIOGramas2"))->setVisible(vis.NumIOGramas2);
    lblPlano1->setVisible(vis.NumIOGramas1);
    lblPlano2->setVisible(vis.NumIOGramas2);
    ComboBoxISO->setVisible(vis.ComboBoxISO);
    grpbxPesoPadrao->setVisible(vis.grpbxPesoPadrao);
    SpeedButtonLer->setVisible(vis.SpeedButtonLer);
    // All 16 read-in fields are enabled or disabled together by one flag.
    for (const QString& nome : CamposDeLeitura())
        NumIO(nome)->setEnabled(vis.CamposLeituraHabilitados);
}

// The switch's state argument is unused: the visibility pass recomputes everything from the
// controls and OpcoesVisiveis.
void TfrmCalibra::CheckBoxRIClick(bool)
{
    RadioButtonUmPlanoClick();
}

void TfrmCalibra::CheckBoxManualClick(bool)
{
    RadioButtonUmPlanoClick();
}

void TfrmCalibra::chckbxPesoPadraoClick(bool)
{
    RadioButtonUmPlanoClick();
}

// The notes take at most 100 characters, as a station's file keeps them; what is typed or pasted
// beyond that is cut where it went in. Notes already longer (from a file) are kept but do not grow.
void TfrmCalibra::LimitaObs()
{
    const int tamanho = static_cast<int>(mmObs->toPlainText().size());
    // The limit is the larger of 100 and the last accepted length. Example: notes of 120
    // characters from a file give a limit of 120; cut to 90 by the operator, the next limit is
    // back at 100.
    const int limite = std::max(LimiteObs, FTamanhoObs);
    // While values are shown any length is taken and recorded, so text loaded from a file sets the
    // new limit.
    if (FMostrando || tamanho <= limite) {
        FTamanhoObs = tamanho;
        return;
    }
    const int excesso = tamanho - limite;
    QTextCursor cursor = mmObs->textCursor();
    // Example: with a limit of 100, a paste that brings the text to 103 leaves an excess of 3,
    // removed from just before the cursor. A cursor closer than 3 characters to the start has no
    // room behind it, so the cut is taken from the end.
    if (cursor.position() < excesso)
        cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excesso);
    cursor.removeSelectedText();   // changes the text again: this runs once more and keeps the length
}

void TfrmCalibra::NumIODivChange(int plano)
{
    const TNumIO* campo = NumIO(QStringLiteral("NumIODiv%1").arg(plano));
    // The field's value is rounded before it reaches the plane's vectormeter model: 7.6 gives 8
    // divisions.
    FPrincipal.Vectormeter(plano)->Modelo()->SetDivisions(qRound(campo->GetValue()));
}

void TfrmCalibra::NumIODivExit(int plano)
{
    TNumIO* campo = NumIO(QStringLiteral("NumIODiv%1").arg(plano));
    // The field accepts 1 to 360, but on leaving it anything under 3 is set back to "3".
    if (campo->GetValue() < 3)
        campo->setText(QStringLiteral("3"));
}

void TfrmCalibra::NumIOGramasChange(int plano)
{
    // The ideal mass of plane 1 or 2 goes straight into the main window's state, at the index of
    // the plane number.
    FPrincipal.Estado().Valores.Gramas.Ideal[plano] =
        static_cast<float>(NumIO(QStringLiteral("NumIOGramas%1").arg(plano))->GetValue());
}

void TfrmCalibra::NumIOPesoPadraoChange()
{
    const auto peso = static_cast<float>(NumIO(QStringLiteral("NumIOPesoPadrao"))->GetValue());
    // One standard weight is shared by both planes' models.
    for (const int p : {1, 2})
        FPrincipal.Vectormeter(p)->Modelo()->SetPesoPadrao(peso);
}

void TfrmCalibra::NomeCampoDblClick(int campo)
{
    // campo is the row's Tag, 1 to 8, so the label sits at index campo - 1. A cancelled dialog
    // returns no value and the label keeps its name.
    QLabel* rotulo = RotulosExtras[campo - 1];
    const auto nome = Dialogos().InputBox(this, QStringLiteral("Nome do Campo"), QStringLiteral("Nome do Campo"), rotulo->text());
    if (!nome)
        return;
    rotulo->setText(*nome);
    // Read back so the logic's values hold the new field name.
    LeControles();
}

void TfrmCalibra::MostraFigura(const QString& arquivo)
{
    QPixmap figura;
    // If the file does not load, the previous picture stays on screen.
    if (figura.load(arquivo))
        imgPeca->setPixmap(figura);
}

void TfrmCalibra::imgPecaDblClick()
{
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Imagens|*.bmp;*.jpg;*.jpeg;*.png;*.gif|Todos os arquivos|*.*");
    const auto arquivo = Dialogos().AbrirFigura(this, opcoes);
    if (!arquivo)
        return;
    FiguraRotor = *arquivo;
    MostraFigura(FiguraRotor);
    LabelNomeFigura->setText(NomeSemExtensao(FiguraRotor));
    // The chosen path and its shown name go to the logic's values along with the other controls.
    LeControles();
}

void TfrmCalibra::PageCalibraChange(int indice)
{
    // Ignored while FMostrando is set. Otherwise the logic decides for the newly selected page and
    // the window shows its result and refreshes the main window.
    if (FMostrando)
        return;
    LeControles();
    TEntradasOperacao entradas;
    PreencheEntradas(entradas);
    FCalibracao->PageCalibraChange(static_cast<TPaginaCalibra>(indice));
    MostraValores();
    AtualizaPrincipal();
}

void TfrmCalibra::SpeedButtonLerClick()
{
    LeControles();
    FCalibracao->SpeedButtonLerClick();
    MostraValores();
    AtualizaPrincipal();
}

void TfrmCalibra::SugerePeso()
{
    // Ignored while values are being shown. Unlike the page and read handlers, it leaves the main
    // window as it is.
    if (FMostrando)
        return;
    LeControles();
    FCalibracao->SugerePeso();
    MostraValores();
}

void TfrmCalibra::CheckBoxmgClick()
{
    LeControles();
    FCalibracao->CheckBoxmgClick();
    MostraValores();
}

void TfrmCalibra::tlbtnSimetriaClick()
{
    LeControles();
    FCalibracao->tlbtnSimetriaClick();
    MostraValores();
}

void TfrmCalibra::FimCalibraClick()
{
    LeControles();
    // "Finalizar" also needs the main window's inputs and settings: its scale toggle, its averages
    // count and two options-window choices. The averages count is read from the combo's text, and
    // QString::toInt gives 0 for text that is not a number.
    const TEntradasOperacao entradas = FPrincipal.Entradas();
    TOpcoesFimCalibra opcoes;
    opcoes.EscalaAutomatica = FPrincipal.tlbtnEscala->isChecked();
    opcoes.MediasDaCaixa = FPrincipal.cmbxMedia->currentText().toInt();
    opcoes.MostrarRetirarPeso = FOpcoes.MostrarRetirarPesoProva();
    opcoes.MostrarValorInicial = FOpcoes.MostrarValorInicial();
    const TResultadoFimCalibra fim = FCalibracao->FimCalibraClick(entradas, opcoes);
    // Only a calibration the logic reports as finished releases the main window's "Calibração"
    // toggle.
    if (fim.Concluida)
        FPrincipal.tlbtnCalibrar->setChecked(false);
    MostraValores();
    AtualizaPrincipal();
}

void TfrmCalibra::DefineEscala(bool automatica)
{
    // Applies the same scale mode to both vectormeter models.
    for (const int p : {1, 2})
        FPrincipal.Vectormeter(p)->Modelo()->SetAutoScale(automatica);
}

// "Finalizar" closes the window as its close box does, before it sends the operator back to the
// machine, so its messages stand over the main window's first correction, not over this window.
void TfrmCalibra::FechaAoFinalizar()
{
    MostraValores();   // the closing reads the controls: they must hold what "Finalizar" decided
    close();
    AtualizaPrincipal();
}

void TfrmCalibra::AplicaLeitura(const TLeituraCalibracao& leitura)
{
    // The values are shown first. The file's extras then go to controls outside this window: the
    // options window's residual switch and the main window's averages.
    MostraValores();
    const TExtrasCalibracao& extras = FCalibracao->Extras;
    FOpcoes.CheckBoxRI->setChecked(extras.UsarResidualInicial);
    // An index outside the combo leaves its selection unchanged: -1, or 5 when the combo has 4
    // items.
    if (extras.IndiceMedias >= 0 && extras.IndiceMedias < FPrincipal.cmbxMedia->count())
        FPrincipal.cmbxMedia->setCurrentIndex(extras.IndiceMedias);
    if (leitura.FiguraEncontrada)
        MostraFigura(FiguraRotor);
    if (!leitura.LabelNomeFigura.isEmpty())
        LabelNomeFigura->setText(leitura.LabelNomeFigura);
    FPrincipal.pnFilePath->setText(leitura.pnFilePath);
    // The loaded divisions and standard weight are passed to both models as if they had been
    // typed, and then visibility is recomputed for the loaded plane choices.
    for (const int p : {1, 2})
        NumIODivChange(p);
    NumIOPesoPadraoChange();
    RadioButtonUmPlanoClick();
    AtualizaPrincipal();
    // The report template is named only when the file gave a name and the report window has set
    // the callback.
    if (!leitura.RelatorioNome.isEmpty() && AoNomearModelo)
        AoNomearModelo(leitura.RelatorioNome);
}

void TfrmCalibra::AbreCalClick(const QString& arquivo)
{
    LeControles();
    TEntradasOperacao entradas;
    PreencheEntradas(entradas);
    // The given path is always applied, whatever the logic made of it.
    FCalibracao->AbreCalClick(arquivo);
    AplicaLeitura(FCalibracao->UltimaLeitura);
}

void TfrmCalibra::ButtonAbreCalClick()
{
    LeControles();
    TEntradasOperacao entradas;
    PreencheEntradas(entradas);
    // Cleared before the dialog runs: if pnFilePath is still empty afterwards, nothing was read
    // and the window is left untouched.
    FCalibracao->UltimaLeitura = {};
    FCalibracao->ButtonAbreCalClick();
    if (!FCalibracao->UltimaLeitura.pnFilePath.isEmpty())
        AplicaLeitura(FCalibracao->UltimaLeitura);
}

void TfrmCalibra::ButtonSalvaCalClick()
{
    LeControles();
    TEntradasOperacao entradas;
    PreencheEntradas(entradas);
    // Stores the averages index and the residual switch in the extras, the same pair that
    // AplicaLeitura restores when a file is opened.
    FCalibracao->Extras.IndiceMedias = FPrincipal.cmbxMedia->currentIndex();
    FCalibracao->Extras.UsarResidualInicial = FOpcoes.UsarResidualInicial();
    FCalibracao->ButtonSalvaCalClick();
    MostraValores();
}

void TfrmCalibra::FormKeyPress(int tecla, bool caractere)
{
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // Only Enter, or a key that produces text, affects the read button.
    if (!enter && !caractere)
        return;
    // A reference into the logic's values, so the changes made below act on the same object
    // LeControles has just filled.
    TValoresCalibracao& v = FCalibracao->Valores;
    LeControles();
    if (enter && !v.SpeedButtonLerDown) {
        // Down without the click: the caption stays and the averages are not emptied.
        v.SpeedButtonLerDown = true;
    } else {
        // Enter on a button that is already down, or any typed character, releases it and sets the
        // caption and hint back to "Ler Vetores".
        v.SpeedButtonLerDown = false;
        v.SpeedButtonLerCaption = QStringLiteral("Ler Vetores");
        v.SpeedButtonLerHint = v.SpeedButtonLerCaption;
    }
    LerLiberado();
}

bool TfrmCalibra::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        // A key the focused control ignores travels up to its parents; it counts once.
        auto* w = qobject_cast<QWidget*>(objeto);
        // The same QEvent delivered to an ancestor of the last target is that key traveling
        // upward, so it is skipped and not counted twice.
        if (evento == FUltimaTecla && FUltimoAlvo && w && w != FUltimoAlvo && w->isAncestorOf(FUltimoAlvo))
            break;
        FUltimaTecla = evento;
        FUltimoAlvo = w;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        FormKeyPress(tecla->key(), !tecla->text().isEmpty());
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (objeto == imgPeca) {
            imgPecaDblClick();
            return true;
        }
        // Only the eight extra-field labels and their edits carry a "Tag" (1 to 8), so a double
        // click on either one renames that row.
        if (const QVariant tag = objeto->property("Tag"); tag.isValid()) {
            NomeCampoDblClick(tag.toInt());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Tapping a trial-mass field selects its whole text for the next entry.
        if (auto* campo = qobject_cast<TNumIO*>(objeto); campo && FCampos.key(campo).contains(QRegularExpression(QStringLiteral("^NumIO(PesoM|AnguloM|RaioM|Div)[12]$"))))
            campo->selectAll();
        break;
    default:
        break;
    }
    // Apart from the two double clicks consumed above, every event continues to its target after
    // it has been handled here.
    return QWidget::eventFilter(objeto, evento);
}
