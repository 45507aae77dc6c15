/*
 * Declares the find and replace dialog. Its fields are public so callers can read or preset the
 * texts and options, and the three actions are plain public methods that both the buttons and
 * callers can run.
 */
#pragma once

#include "BuscaModelo.h"
#include "ModeloRelatorio.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TDocumentoDesigner;

// "Find" and "Replace" ("Localizar", "Substituir"): stays open while the operator goes through the occurrences.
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
    QCheckBox* NasVariaveis = nullptr;

private:
    void NaoAchou();
    TDocumentoDesigner& FDocumento;
    QWidget* FLinhaTroca = nullptr;
};
