/*
 * Declares the New chooser, whose Escolha maps the selected row of Lista to a TEscolha.
 */
#pragma once

#include "ModeloRelatorio.h"

#include <QDialog>

class QListWidget;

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
