#pragma once

#include <QApplication>

class QMenu;
#include <QString>
#include <QStringList>
#include <QTest>

// Base of every test class: any warning or critical message printed during a test function fails
// it (QTest::ignoreMessage still lets an expected one through). A test class that defines its own
// init() calls TTesteBase::init() first.
class TTesteBase : public QObject
{
    Q_OBJECT
protected slots:
    void init();
};

namespace TesteBase {

// Points HOME and the XDG folders at a fresh temporary folder, so no test reads or writes the
// user's settings, and makes every warning or critical message fail the test that printed it.
void Prepara();

// Number of warnings printed before or after the test run; a run with any of them fails.
int AvisosForaDeTeste();

// A fixture file of tests/fixtures.
QString Fixture(const QString& nome);

// A folder under the build tree for pictures a person may want to look at; created on demand.
QString PastaDeSaida(const QString& subpasta);

// What a finger would miss in the widget and its visible children: each buttons, field, spin-box
// arrow, tab, menu bar entry and list or tree row shorter than minimo pixels (or a button narrower),
// described by its kind, name or text and its size. Menus are measured with menus(): every entry.
QStringList AlvosPequenos(const QWidget* raiz, int minimo);
QStringList AlvosPequenos(const QMenu* menu, int minimo);

} // namespace TesteBase

#define VX520_TEST_MAIN(TestClass)                                                                 \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TesteBase::Prepara();                                                                      \
        QApplication app(argc, argv);                                                              \
        TestClass teste;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        const int falhas = QTest::qExec(&teste, argc, argv);                                       \
        return falhas != 0 ? falhas : (TesteBase::AvisosForaDeTeste() != 0 ? 1 : 0);               \
    }
