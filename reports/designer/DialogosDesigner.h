#pragma once

#include "BuscaModelo.h"
#include "CanvasDesigner.h"
#include "ModeloRelatorio.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTreeWidget;
class TDocumentoDesigner;

// The designer's own dialogs. Each edits a copy and hands it back in Resultado(); the window turns
// an accepted result into one command. Names are asked through the program's dialog service.

// "Page settings...": paper size, orientation, margins and the page's name.
class TDialogoPagina : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoPagina(const TPaginaRelatorio& pagina, QWidget* parent = nullptr);
    TPaginaRelatorio Resultado() const;

    QLineEdit* Nome = nullptr;
    QComboBox* Papel = nullptr;
    QDoubleSpinBox* Largura = nullptr;     // mm, custom paper only
    QDoubleSpinBox* Altura = nullptr;
    QComboBox* Orientacao = nullptr;
    QDoubleSpinBox* Margens[4] = {};       // left, right, top, bottom, mm

private:
    TPaginaRelatorio FPagina;
};

// "Options...": the grid, the unit of the rulers and snapping.
class TDialogoOpcoes : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoOpcoes(const TCanvasDesigner::TOpcoes& opcoes, QWidget* parent = nullptr);
    TCanvasDesigner::TOpcoes Resultado() const;

    QComboBox* Unidade = nullptr;
    QDoubleSpinBox* Grade = nullptr;       // in the unit chosen
    QCheckBox* Encaixar = nullptr;
    QCheckBox* MostraGrade = nullptr;

private:
    void AoMudarUnidade();
    TUnidadeDesigner FUnidade;
};

// "Styles...": named text styles, added, renamed, removed and set.
class TDialogoEstilos : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoEstilos(const QList<TEstiloNomeado>& estilos, QWidget* parent = nullptr);
    QList<TEstiloNomeado> Resultado() const { return FEstilos; }

    void Novo();
    void Renomeia();
    void Apaga();

    QListWidget* Lista = nullptr;
    QFontComboBox* Fonte = nullptr;
    QSpinBox* Tamanho = nullptr;
    QCheckBox* Negrito = nullptr;
    QCheckBox* Italico = nullptr;
    QLineEdit* Cor = nullptr;
    QComboBox* AlinhamentoH = nullptr;
    QComboBox* AlinhamentoV = nullptr;

private:
    void Mostra();
    void Guarda();
    void ListaEstilos(int atual);
    QList<TEstiloNomeado> FEstilos;
    bool FMostrando = false;
};

// "Variables...": the template's categories and variables, added, renamed and removed.
class TDialogoVariaveis : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoVariaveis(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent = nullptr);
    QList<TDeclaracaoVariavel> Resultado() const { return FVariaveis; }
    // Variables of the template renamed here: original name → new name.
    QMap<QString, QString> Renomeadas() const;

    // Act on the item selected in the tree; names are asked through the dialog service.
    void NovaCategoria();
    void NovaVariavel();
    void Renomeia();
    void Apaga();

    QTreeWidget* Arvore = nullptr;
    QLineEdit* Valor = nullptr;

private:
    void Lista(const QString& selecionar);
    QString CategoriaSelecionada() const;
    int VariavelSelecionada() const;
    // False, after telling the operator why, for a variable name the template or a ".Dados" file
    // could not keep; propria is the variable being renamed (-1 for a new one).
    bool AceitaNome(const QString& nome, const QString& categoria, int propria);

    QList<TDeclaracaoVariavel> FVariaveis;
    QStringList FOriginais;               // names the template had
    QMap<QString, QString> FRenomeadas;   // original name → current name
    QStringList FCategoriasVazias;
};

// "Data...": the variables the program fills in a job's report, by category; those ticked are
// declared in the template (with a blank value), so the data tree offers them.
class TDialogoDados : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogoDados(const QList<TDeclaracaoVariavel>& variaveis, QWidget* parent = nullptr);
    QList<TDeclaracaoVariavel> Resultado() const;

    QTreeWidget* Arvore = nullptr;

private:
    QList<TDeclaracaoVariavel> FVariaveis;
};

// "Find" and "Replace": stays open while the operator goes through the occurrences.
class TDialogoBusca : public QDialog
{
    Q_OBJECT
public:
    TDialogoBusca(TDocumentoDesigner& documento, QWidget* parent = nullptr);
    void MostraSubstituir(bool substituir);
    TOpcoesBusca Opcoes() const;

    void ProcuraProxima();
    void Substitui();
    void SubstituiTudo();

    QLineEdit* Texto = nullptr;
    QLineEdit* Troca = nullptr;
    QCheckBox* Maiusculas = nullptr;
    QCheckBox* PalavraInteira = nullptr;

private:
    void NaoAchou();
    TDocumentoDesigner& FDocumento;
    QWidget* FLinhaTroca = nullptr;
};

// The memo's text editor: the text, and the template's variables, inserted as "[Nome]" at the
// cursor by a double click here or in the data tree.
class TEditorMemo : public QDialog
{
    Q_OBJECT
public:
    TEditorMemo(TDocumentoDesigner& documento, const QString& memo, QWidget* parent = nullptr);
    const QString& Memo() const { return FMemo; }
    void InsereVariavel(const QString& nome);
    // OK: the text becomes one undo step.
    void accept() override;

    QPlainTextEdit* Texto = nullptr;
    QListWidget* Variaveis = nullptr;

private:
    TDocumentoDesigner& FDocumento;
    QString FMemo;
};

// "New...": what to create.
class TDialogoNovo : public QDialog
{
    Q_OBJECT
public:
    enum class TEscolha { neRelatorio, nePagina };
    explicit TDialogoNovo(QWidget* parent = nullptr);
    TEscolha Escolha() const;

    QListWidget* Lista = nullptr;
};
