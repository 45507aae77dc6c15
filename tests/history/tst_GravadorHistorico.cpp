#include "GravadorHistorico.h"
#include "HistoricoLocal.h"
#include "TesteBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

// Jobs recorded off the UI thread, in the data folder's history; a history that cannot be had is
// told once, and never stops a job.
class TstGravadorHistorico : public TTesteBase
{
    Q_OBJECT

private slots:
    void registraNaPastaDeDados();
    void falhaDitaUmaVez();
    void discoCheioGuardaOTrabalho();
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

namespace {

// Files of this process cannot grow beyond `bytes` while it lives: a full disk for the history's
// next write, without filling a real one.
class TLimiteDeArquivo
{
public:
    explicit TLimiteDeArquivo(qint64 bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FAnterior);
        rlimit limite = FAnterior;
        limite.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~TLimiteDeArquivo() { setrlimit(RLIMIT_FSIZE, &FAnterior); }

private:
    rlimit FAnterior{};
};

} // namespace

void TstGravadorHistorico::discoCheioGuardaOTrabalho()
{
    QTemporaryDir pasta;
    const QString primeiro = pasta.filePath(QStringLiteral("primeiro.BalDados"));
    const QString segundo = pasta.filePath(QStringLiteral("segundo.BalDados"));
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), primeiro));
    QVERIFY(QFile::copy(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")), segundo));
    TGravadorHistorico gravador;
    QSignalSpy registrado(&gravador, &TGravadorHistorico::Registrado);
    QSignalSpy falhou(&gravador, &TGravadorHistorico::Falhou);
    gravador.Registra(primeiro, pasta.path());
    QVERIFY(registrado.wait(10000));

    // The second job's data file is saved; then the disk is full: no write of the history gets
    // through (its log starts again from the top after the recorder's checkpoint, so a limit at the
    // files' sizes would not stop it).
    const QString historico = pasta.filePath(THistoricoLocal::NomeArquivo);
    {
        TLimiteDeArquivo limite(1);
        gravador.Registra(segundo, pasta.path());
        QVERIFY(falhou.wait(10000));
    }
    QCOMPARE(registrado.size(), 1);
    QVERIFY2(falhou[0][0].toString().contains(QStringLiteral("ainda não entrou no histórico"))
                 && falhou[0][0].toString().contains(QStringLiteral("tenta de novo")),
             qPrintable(falhou[0][0].toString()));
    QFile dados(segundo);
    QVERIFY(dados.open(QIODevice::ReadOnly));
    QFile fixture(TesteBase::Fixture(QStringLiteral("reports/job.BalDados")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QCOMPARE(dados.readAll(), fixture.readAll());

    // Space again: the job that waited is recorded at the next attempt, once.
    gravador.TentaDeNovo();
    QVERIFY(registrado.wait(10000));
    QCOMPARE(registrado[1][0].toLongLong(), 2);
    gravador.TentaDeNovo();
    QTest::qWait(200);
    QCOMPARE(registrado.size(), 2);
    QCOMPARE(falhou.size(), 1);
    THistoricoLocal h;
    QString aviso;
    QString erro;
    QVERIFY2(h.Abre(historico, aviso, erro), qPrintable(erro));
    QCOMPARE(h.Quantidade(), 2);
    QCOMPARE(h.Le(2)->ArquivoDados, QFileInfo(segundo).absoluteFilePath());
}

VX520_TEST_MAIN(TstGravadorHistorico)
#include "tst_GravadorHistorico.moc"
