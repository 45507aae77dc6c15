#include "Main.h"
#include "PastasEspeciais.h"
#include "Programa.h"
#include "Sobre.h"
#include "TesteBase.h"

#include <QDir>
#include <QToolButton>

// The main window's "Sobre" and the About window that start-up creates with the other windows.
class TstProgramaSobre : public TTesteBase
{
    Q_OBJECT

private slots:
    void init();
    void sobreMostraSemBloquear();
};

void TstProgramaSobre::init()
{
    TTesteBase::init();
    QDir(PastaDeConfiguracao()).removeRecursively();
}

// Shown without blocking the main window, closed by hiding, and shown again by a further click.
void TstProgramaSobre::sobreMostraSemBloquear()
{
    TPrograma programa({});
    TfrmAbout* sobre = programa.Sobre();
    QVERIFY(sobre != nullptr);
    QVERIFY(!sobre->isVisible());
    QVERIFY(sobre->windowTitle().startsWith(QStringLiteral("MEROVANT - VX520 - ")));

    programa.Principal().tlbtnSobre->click();
    QVERIFY(sobre->isVisible());
    QVERIFY(!sobre->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(programa.Principal().isEnabled());

    QVERIFY(sobre->close());
    QVERIFY(!sobre->isVisible());
    QCOMPARE(programa.Sobre(), sobre);

    programa.Principal().tlbtnSobre->click();
    QVERIFY(sobre->isVisible());
}

VX520_TEST_MAIN(TstProgramaSobre)
#include "tst_ProgramaSobre.moc"
