#pragma once

#include <QLayout>
#include <QList>

// Places its items left to right at their preferred sizes, each vertically centred in its row,
// and starts a new row when the next item would not fit: a toolbar that stays whole and readable
// on a narrow window instead of hiding items behind an overflow button.
class TFluxoLayout : public QLayout
{
public:
    explicit TFluxoLayout(QWidget* pai = nullptr, int espaco = 2);
    ~TFluxoLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(FItens.size()); }
    QLayoutItem* itemAt(int indice) const override;
    QLayoutItem* takeAt(int indice) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& area) override;

private:
    // Lays the items out in `area` (only measures when `aplica` is false); the height used.
    int Distribui(const QRect& area, bool aplica) const;

    QList<QLayoutItem*> FItens;
    int FEspaco;
};
