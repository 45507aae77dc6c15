#pragma once

#include "EscolhasWizard.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
struct TJanelas;

// The report wizard "Relatório": six pages that gather the choices for a new report template (logo,
// part drawing, additional fields, the balancing values to show) and remember them in
// "Relatório.ini". On "Finalizar" it saves them and hands them to AoFinalizar, which builds the
// template skeleton in the designer; "Cancelar" closes it without saving. Closing only hides it.
//
// Controls carry the names by which the choices are known (edtLogotipo, spedtCampos, chckgmm, ...).
class TfrmReportWizard : public QDialog
{
    Q_OBJECT

public:
    enum TPagina { pgBoasVindas, pgLogotipo, pgDesenho, pgCampos, pgDados, pgFinalizacao, NumeroPaginas };

    explicit TfrmReportWizard(TJanelas& janelas, QWidget* parent = nullptr);

    // Loads the choices from "Relatório.ini", goes to the first page and shows the wizard centred on
    // its parent (on the screen when it has none).
    void Abre();

    // Called on "Finalizar" after the choices were saved (also when saving failed: they still hold).
    std::function<void(const TEscolhasWizard&)> AoFinalizar;

    // The choices as the controls hold them.
    TEscolhasWizard Escolhas() const;
    void CarregaEscolhas(const TEscolhasWizard& escolhas);
    int PaginaAtual() const;

    bool DoisPlanos = true;
    int QualMancal = 1;

    QLineEdit* edtLogotipo = nullptr;
    QLabel* imgLogotipo = nullptr;
    QLineEdit* edtDesenhoPeca = nullptr;
    QLabel* imgDesenhoPeca = nullptr;
    QSpinBox* spedtCampos = nullptr;
    QTableWidget* gridCampos = nullptr;
    QCheckBox* chckgmm = nullptr;
    QCheckBox* chckgramas = nullptr;
    QCheckBox* chckISOG = nullptr;
    QCheckBox* chckRaio = nullptr;
    QCheckBox* chckRPMTrabalho = nullptr;
    QCheckBox* chckRPMBalanceamento = nullptr;
    QCheckBox* chckPesoRotor = nullptr;
    QCheckBox* chckResidualRotor = nullptr;
    QCheckBox* chckResidualPlano = nullptr;
    QWidget* rdgrpBalanceamento = nullptr;
    QWidget* rdgrpMancal = nullptr;
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnProximo = nullptr;
    QPushButton* btnFinalizar = nullptr;
    QPushButton* btnCancelar = nullptr;

public slots:
    void Voltar();
    void Proximo();
    void Finalizar();
    void Cancelar();

private:
    void MontaPaginas();
    QWidget* Pagina(const QString& nome, const QString& titulo, const QString& subtitulo, QWidget* conteudo);
    QWidget* PaginaFigura(const QString& nome, const QString& titulo, const QString& subtitulo, QWidget* conteudo);
    QWidget* PaginaCaminho(const QString& rotulo, QLineEdit*& campo, QLabel*& imagem, const QString& nomeCampo,
                           const QString& nomeImagem, const QString& nomeBotao);
    QWidget* PaginaCampos();
    QWidget* PaginaDados();
    void MostraPagina(int pagina);
    void EscolheFigura(QLineEdit* campo, QLabel* imagem);
    static void MostraFigura(const QString& caminho, QLabel* imagem);
    void NumeroDeCamposMudou(int numero);
    void BalanceamentoMudou(int posicao);
    void MancalMudou(int posicao);
    void Centraliza();

    TJanelas& FJanelas;
    QStackedWidget* FPaginas = nullptr;
    QButtonGroup* FBalanceamento = nullptr;
    QButtonGroup* FMancal = nullptr;
};
