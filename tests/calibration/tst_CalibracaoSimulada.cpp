#include "Calibracao.h"
#include "DialogosTeste.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "MedidorTeste.h"
#include "ModeloRotor.h"
#include "ProtocoloInterface.h"
#include "TesteBase.h"

#include <cmath>
#include <complex>

// A whole calibration through the main window's intake and the calibration logic, fed page by
// page with the records of the simulated interface, then a balancing run on the same rotor.
class TstCalibracaoSimulada : public TTesteBase
{
    Q_OBJECT

private slots:
    void calibracaoCorrigeORotorDoModelo();
};

namespace {

struct TBancada
{
    TBancada()
        : operacao(estado, m1, m2)
        , calibracao(operacao)
        , leitor(estadoLink)
    {
        operacao.ComPort = &porta;
        leitor.AoRegistro = [this](const TRegistro& r) {
            TEntradasOperacao entradas;
            calibracao.PreencheEntradas(entradas);
            operacao.ProcessaLeitura(r, entradas);
        };
    }

    void Leitura() { leitor.Processa(protocolo.FormataLeitura(rotor.Leitura())); }

    // One run on a page: the read button goes down and readings arrive until the average is
    // complete and the intake releases it.
    bool Corrida(TPaginaCalibra pagina)
    {
        calibracao.PageCalibraChange(pagina);
        if (!calibracao.Valores.SpeedButtonLerEnabled)
            return false;
        calibracao.Valores.SpeedButtonLerDown = true;
        calibracao.SpeedButtonLerClick();
        for (int i = 0; i < 50 && calibracao.Valores.SpeedButtonLerDown; ++i)
            Leitura();
        return !calibracao.Valores.SpeedButtonLerDown;
    }

    TModeloRotor rotor;
    TProtocoloInterface protocolo;
    TEstadoBalanceamento estado;
    TMedidorTeste m1, m2;
    TPortaTeste porta;
    TOperacao operacao;
    TCalibracao calibracao;
    TEstadoLink estadoLink;
    TLeitorRegistros leitor;
};

// The correction that cancels the model's unbalance of plane p at radius r: mass and angle.
std::pair<double, double> Verdade(const TModeloRotor& rotor, int p, double raio)
{
    const std::complex<double> correcao = -rotor.Desbalanceamento(p) / raio;
    double angulo = std::arg(correcao) * 180 / M_PI;
    if (angulo < 0)
        angulo += 360;
    return {std::abs(correcao), angulo};
}

double DiferencaAngular(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

} // namespace

void TstCalibracaoSimulada::calibracaoCorrigeORotorDoModelo()
{
    TFormatoLocalTemporario formato(FormatoPtBR());
    TDialogosTeste dialogos;
    TBancada b;
    b.rotor.FixaRotacao(2400);
    b.estado.Medias = 4;
    b.operacao.Inicia();

    TCalibracao& c = b.calibracao;
    c.Contexto.InterfaceConectada = true;
    c.tlbtnCalibrarDown = true;
    c.FormShow();
    c.Valores.ComboBoxISO = QStringLiteral("6,3");
    c.Valores.NumIOPesoRotor = QStringLiteral("10");
    c.Valores.NumIORPMTrabalho = QStringLiteral("2400");
    for (const int p : {1, 2}) {
        *c.Valores.Campo(QStringLiteral("NumIOPesoM%1").arg(p)) = QStringLiteral("10");
        *c.Valores.Campo(QStringLiteral("NumIOAnguloM%1").arg(p)) = QStringLiteral("0");
        *c.Valores.Campo(QStringLiteral("NumIORaioM%1").arg(p)) = QStringLiteral("100");
    }

    QVERIFY(b.Corrida(TPaginaCalibra::TabBal2SM));
    QCOMPARE(b.estado.RotacaoReferencia, 2400.0f);
    QCOMPARE(b.operacao.Tela.LabelRPMRef, QStringLiteral("2400 RPM"));
    QCOMPARE(b.operacao.Tela.lblMedia, QStringLiteral("Media 4/4"));
    const TVibracaoPlano semMassa = TModeloRotor::Vetor(b.rotor.Vibracao(1));
    QCOMPARE(c.Valores.NumIOF1SM, QString::number(std::lround(semMassa.Fase)));

    b.rotor.AdicionaMassa(1, 10, 0, 100);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBAl2PM1));
    QCOMPARE(c.Valores.StatusPaneCalibra, QStringLiteral("Colocar peso de prova no plano 1"));
    b.rotor.RemoveMassas(1);
    b.rotor.AdicionaMassa(2, 10, 0, 100);
    QVERIFY(b.Corrida(TPaginaCalibra::TabBAl2PM2));
    b.rotor.RemoveMassas(2);

    TEntradasOperacao entradas;
    TOpcoesFimCalibra opcoes;
    opcoes.MediasDaCaixa = 4;
    opcoes.MostrarRetirarPeso = true;
    const TResultadoFimCalibra fim = c.FimCalibraClick(entradas, opcoes);
    QVERIFY(fim.Concluida);
    QVERIFY(!c.Visivel);
    QVERIFY(!c.tlbtnCalibrarDown);
    QCOMPARE(dialogos.Mensagens(), QStringList{QStringLiteral("Retirar peso de prova!")});
    QCOMPARE(b.m1.FRaioC_, 100.0f);
    QVERIFY(qAbs(b.estado.Valores.Gramas.Ideal[1] - 1.253f) < 0.01f);   // G 6.3, 10 kg, 2400 rpm, 100 mm

    // The first correction is the one for the run without trial mass: the model's truth, within
    // the whole degrees and two decimals the fields hold.
    for (const int p : {1, 2}) {
        const auto [massa, angulo] = Verdade(b.rotor, p, 100);
        IMedidor& m = b.operacao.Medidor(p);
        QVERIFY2(qAbs(m.Amplitude() - massa) < 0.02 * massa, qPrintable(QStringLiteral("plano %1: %2 g, esperado %3 g").arg(p).arg(m.Amplitude()).arg(massa)));
        QVERIFY2(DiferencaAngular(m.Phase(), angulo) <= 1.5, qPrintable(QStringLiteral("plano %1: %2°, esperado %3°").arg(p).arg(m.Phase()).arg(angulo)));
        QVERIFY(b.estado.Valores.gmm.Inicial[p] > 0);
    }
    QVERIFY(b.m1.FResultado.startsWith(QStringLiteral("Adicionar ")));
    QCOMPARE(b.m1.FInfo1, QStringLiteral("Plano 1"));   // not approved yet

    // Balancing: the correction applied to the model, a new average in normal mode.
    for (const int p : {1, 2})
        b.rotor.AdicionaMassa(p, b.operacao.Medidor(p).Amplitude(), b.operacao.Medidor(p).Phase(), 100);
    b.operacao.ZeraMedias();
    for (int i = 0; i < 6; ++i)
        b.Leitura();
    QCOMPARE(b.m1.FInfo1, QStringLiteral("Plano 1\rAprovado"));
    QCOMPARE(b.m2.FInfo1, QStringLiteral("Plano 2\rAprovado"));
    QCOMPARE(b.porta.Escritas.last(), QByteArray("RELE1\r"));
    for (const int p : {1, 2})
        QVERIFY(std::abs(b.rotor.Desbalanceamento(p)) < 0.05 * 1800);
}

VX520_TEST_MAIN(TstCalibracaoSimulada)
#include "tst_CalibracaoSimulada.moc"
