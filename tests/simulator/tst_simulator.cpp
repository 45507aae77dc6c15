#include "TesteBase.h"
class TstSimulator : public TTesteBase
{
    Q_OBJECT
private slots:
    void nada() {}
};
VX520_TEST_MAIN(TstSimulator)
#include "tst_simulator.moc"
