#pragma once

#include "ModeloRelatorio.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class TDocumentoDesigner;

// The memo's text editor: the text, and the template's variables, inserted as "[Nome]" at the
// cursor by a double click here or in the data tree. It lives as long as its memo: it follows the
// memo when renamed, and when the memo is deleted it closes, offering what was typed as a new memo.
class TEditorMemo : public QDialog
{
    Q_OBJECT
public:
    TEditorMemo(TDocumentoDesigner& documento, const QString& memo, QWidget* parent = nullptr);
    const QString& Memo() const { return FMemo; }
    void InsereVariavel(const QString& nome);
    // OK: the text becomes one undo step.
    void accept() override;
    // Closes the editor, asking first whether a typed text goes into the memo ("Sim"), is dropped
    // ("Não") or keeps the editor open ("Cancelar", false).
    bool Fecha();
    // The text differs from the memo's.
    bool Alterado() const;

    QPlainTextEdit* Texto = nullptr;
    QListWidget* Variaveis = nullptr;

private:
    void AoMudarModelo();
    void MemoSumiu();

    TDocumentoDesigner& FDocumento;
    QString FMemo;
    TObjetoRelatorio FUltimo;     // the memo as last seen in the template
    bool FSumiu = false;
};
