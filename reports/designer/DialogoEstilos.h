/*
 * Declares the named-style editor. The constructor copies the styles into FEstilos, the list and
 * editor widgets work on that copy, and Resultado returns it once the dialog closes. FMostrando is
 * set while a style is loaded into the widgets, so their change signals do not store it back.
 */
#pragma once

#include "ModeloRelatorio.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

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
