#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;

// The text of a version as the About window's title shows it: the major number, then for each
// of the other three a point and the characters from the third on (at most two) of the decimal
// text of number + 100. Below 900 that is the number's last digit: 2.10.3.0 shows as "2.0.3.0".
QString TextoDaVersao(unsigned maior, unsigned menor, unsigned release, unsigned build);

// A bold font of the family whose cell (ascent plus descent) is `altura` pixels tall, as the
// wordmark's height is given; Qt sizes fonts by the em, which is smaller than the cell.
QFont FonteDeCelula(const QString& familia, int altura);

// The About window: the program's name and version in its title, the maker's wordmark drawn at
// run time, its contact lines and a link to its web site. Created once at start-up, shown
// without blocking; closing it only hides it.
class TfrmAbout : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* dono = nullptr);

    // The program's version (the numbers of its build, see VersaoPrograma.h) as TextoDaVersao.
    static QString GetBuildInfo();
    // Shows the window (again) in front, without making it modal.
    void Mostra();
    // The web address asked of the shell; a failure to open it is ignored.
    void Label1Click();

    QWidget* RzPanel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;

    static constexpr int Largura = 379;
    static constexpr int Altura = 237;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormCreate();
    void RzPanel1Paint(QPainter& pintor);
};
