#pragma once

#include <QTableWidget>
#include <QTreeWidget>

class TDocumentoDesigner;
struct TObjetoRelatorio;

// The designer's docks: the object inspector, the data tree and the report tree. They read the
// document and change it only through its commands. They refresh after the document changes, once
// the event that caused the change is over, so an editor is never destroyed inside its own signal.

// The object inspector: every property of the selected objects. The rows are those of the first
// selected object; a value edited applies to every selected object that has that property, as one
// undo step.
class TInspetorObjetos : public QTableWidget
{
    Q_OBJECT
public:
    explicit TInspetorObjetos(TDocumentoDesigner& documento, QWidget* parent = nullptr);

    // Rebuilds the rows now (the docks otherwise refresh after the current event).
    void Atualiza();
    // The editor of a property by its label (for the tests); null when it is not shown.
    QWidget* Editor(const QString& rotulo) const;

private:
    void Agenda();
    void Aplica(int propriedade, const QVariant& valor);

    TDocumentoDesigner& FDocumento;
    bool FAgendado = false;
};

// The data tree: the template's variables under their categories. A variable dragged onto the page
// becomes a memo showing it; a double click hands its name to the window (which inserts it into the
// memo being edited).
class TArvoreDados : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TArvoreDados(TDocumentoDesigner& documento, QWidget* parent = nullptr);
    void Atualiza();
    // The item of a variable, null when the tree does not show it.
    QTreeWidgetItem* ItemDaVariavel(const QString& nome) const;

signals:
    void VariavelEscolhida(const QString& nome);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& itens) const override;

private:
    void Agenda();
    TDocumentoDesigner& FDocumento;
    bool FAgendado = false;
};

// The report tree: the pages and their objects; a click shows the page or selects the object.
class TArvoreRelatorio : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TArvoreRelatorio(TDocumentoDesigner& documento, QWidget* parent = nullptr);
    void Atualiza();

private:
    void Agenda();
    void AoClicar(QTreeWidgetItem* item);
    TDocumentoDesigner& FDocumento;
    bool FAgendado = false;
};
