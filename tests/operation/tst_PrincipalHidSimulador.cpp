#include "HidApi.h"
#include "HidFalso.h"
#include "HidVirtual.h"
#include "Janelas.h"
#include "Localidade.h"
#include "Main.h"
#include "PastasEspeciais.h"
#include "SimuladorPty.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QLabel>

// The simulator presented as a real HID device through /dev/uhid, read by the main window with
// the system's HID controller: found, claimed, its readings shown, its unplug seen.
class TstPrincipalHidSimulador : public TTesteBase
{
    Q_OBJECT

private slots:
    void relatoriosDoSimuladorLidosComoSeriais();
    void simuladorHidLidoPontaAPonta();
};

void TstPrincipalHidSimulador::relatoriosDoSimuladorLidosComoSeriais()
{
    // Wherever uhid is missing, the reports the simulator would send still go through the
    // window's HID path (by the fake controller) and give what its serial records give.
    TFormatoLocalTemporario formato(FormatoPtBR());
    TModeloRotor modelo;
    modelo.DefineRotacao(1800);
    modelo.Avanca(60);
    TProtocoloInterface protocolo;
    QByteArray registros;
    for (int i = 0; i < 12; ++i) // more than one report's worth
        registros += protocolo.FormataLeitura(modelo.Leitura());

    TJanelas janelasSerial;
    TfrmMain serial(janelasSerial);
    serial.Leitor().Processa(registros);

    TJanelas janelasHid;
    auto falso = std::make_unique<THidFalso>();
    falso->Presentes = {InterfaceHid()};
    THidFalso& hid = *falso;
    TfrmMain janela(janelasHid, std::move(falso));
    QCoreApplication::processEvents();
    QVERIFY(!janela.CurrentDevice.Vazio());
    const QList<QByteArray> relatorios = RelatoriosHid(registros);
    QVERIFY(relatorios.size() > 1);
    for (const QByteArray& r : relatorios) {
        QCOMPARE(r.size(), THidVirtual::TamanhoRelatorio);
        QCOMPARE(r.back(), '\0');
        hid.Envia(janela.CurrentDevice, r);
    }
    QVERIFY(janela.Estado().Rotacao > 0);
    QCOMPARE(janela.Estado().Rotacao, serial.Estado().Rotacao);
    QCOMPARE(janela.Estado().VetorMedioP1.Media.Amp, serial.Estado().VetorMedioP1.Media.Amp);
    QCOMPARE(janela.Estado().VetorMedioP2.Media.Fase, serial.Estado().VetorMedioP2.Media.Fase);
    QCOMPARE(janela.LabelRotacaoMain->text(), serial.LabelRotacaoMain->text());
}

void TstPrincipalHidSimulador::simuladorHidLidoPontaAPonta()
{
    QDir(PastaDeConfiguracao()).removeRecursively();
    if (!QFile::exists(QStringLiteral("/dev/uhid")))
        QSKIP("This machine has no /dev/uhid (no uhid module, or a container without it): no HID "
              "device can be made here, so the HID path is checked only through the fake controller.");
    THidVirtual hid;
    if (!hid.Cria(0x04D8, 0xF1A5, QStringLiteral("VX520 (teste)")))
        QSKIP(qPrintable(QStringLiteral("No HID device can be made here (%1); run as root to check the HID path "
                                        "end to end.").arg(hid.Erro())));
    TSimuladorPty simulador;
    LigaAoHid(simulador, hid);
    simulador.Modelo().DefineRotacao(1800);

    TJanelas janelas;
    TfrmMain janela(janelas);
    QStringList logs;
    janela.AoLog = [&](const TLinhaLog& l) { logs << l.Registro + l.Sufixo; };
    auto interfacePresente = [&] {
        janela.HidDeviceController().DeviceChange(); // in case the watcher has no event source here
        for (const THidDevice& d : janela.HidDeviceController().Dispositivos()) {
            if (d.VendorID == 0x04D8 && d.ProductID == 0xF1A5)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(interfacePresente(), 5000);
    if (janela.CurrentDevice.Vazio())
        QSKIP("The interface's HID node exists but cannot be opened by this user: install "
              "packaging/udev/60-vx520.rules or run as root.");
    QCOMPARE(janela.pnSerialPort->text(), QStringLiteral("VX520 HID OK "));
    QTRY_VERIFY_WITH_TIMEOUT(hid.ProgramaConectado(), 5000);

    // The rotor has run up: its readings end with a stable speed.
    simulador.Modelo().Avanca(60);
    for (int i = 0; i < 3; ++i)
        QVERIFY(simulador.EnviaLeitura());
    QTRY_VERIFY_WITH_TIMEOUT(!logs.filter(QStringLiteral(" (RPM)")).isEmpty(), 5000);
    QVERIFY(!logs.filter(QStringLiteral(" (Amplitude)")).isEmpty());
    QVERIFY(janela.LabelRotacaoMain->text().endsWith(QStringLiteral(" RPM")));
    QVERIFY(janela.Estado().Rotacao > 0);

    hid.Destroi();
    QTRY_COMPARE_WITH_TIMEOUT(janela.pnSerialPort->text(), QStringLiteral("VX520 HID removido "), 5000);
    QVERIFY(janela.CurrentDevice.Vazio());
}

VX520_TEST_MAIN(TstPrincipalHidSimulador)
#include "tst_PrincipalHidSimulador.moc"
