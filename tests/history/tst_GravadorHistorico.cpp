#include "GravadorHistorico.h"
#include "HistoricoLocal.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

// Jobs recorded off the UI thread, in the data folder's history; a history that cannot be had is
// told once, and never stops a job.
class TstGravadorHistorico : public TTesteBase
{
    Q_OBJECT

private slots:
    void registraNaPastaDeDados();
    void falhaDitaUmaVez();
};

void TstGravadorHistorico::registraNaPastaDeDados()
{
    QTemporaryDir pasta;
    const QString dados = pasta.filePath(QStringLiteral("rotor 4711.BalDados"));
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), dados));
    {
        TGravadorHistorico gravador;
        QSignalSpy registrado(&gravador, &TGravadorHistorico::Registrado);
        QSignalSpy falhou(&gravador, &TGravadorHistorico::Falhou);
        gravador.Registra(dados, pasta.path());
        QVERIFY(registrado.wait(10000));
        QCOMPARE(registrado[0][0].toLongLong(), 1);
        QVERIFY(falhou.isEmpty());
    }
    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(pasta.filePath(THistoricoLocal::NomeArquivo), aviso, erro), qPrintable(erro));
    const std::optional<TRegistroTrabalho> r = h.Le(1);
    QVERIFY(r);
    QVERIFY(!r->Importado);
    QCOMPARE(r->ArquivoDados, QDir(pasta.path()).absoluteFilePath(QStringLiteral("rotor 4711.BalDados")));
}

void TstGravadorHistorico::falhaDitaUmaVez()
{
    QTemporaryDir pasta;
    const QString dados = pasta.filePath(QStringLiteral("job.BalDados"));
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), dados));
    // The history's name is taken by a folder: no database can be opened there.
    QVERIFY(QDir().mkpath(pasta.filePath(THistoricoLocal::NomeArquivo)));
    TGravadorHistorico gravador;
    QSignalSpy registrado(&gravador, &TGravadorHistorico::Registrado);
    QSignalSpy falhou(&gravador, &TGravadorHistorico::Falhou);
    for (int i = 0; i < 3; ++i)
        gravador.Registra(dados, pasta.path());
    QVERIFY(falhou.wait(10000));
    QTest::qWait(200);
    QCOMPARE(falhou.size(), 1);
    QVERIFY2(falhou[0][0].toString().contains(QStringLiteral("não pôde ser aberto"))
                 && falhou[0][0].toString().contains(QStringLiteral("O arquivo de dados foi gravado")),
             qPrintable(falhou[0][0].toString()));
    QVERIFY(registrado.isEmpty());
    QVERIFY(QFile::exists(dados));
}

VX520_TEST_MAIN(TstGravadorHistorico)
#include "tst_GravadorHistorico.moc"
