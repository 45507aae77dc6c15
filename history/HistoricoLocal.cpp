#include "HistoricoLocal.h"
#include "ResumoHistorico.h"

#include "ColunasTrabalho.h"
#include "ConsultaHistorico.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <cmath>

namespace {

// Schema version 1. Per-plane values are columns (p1_..., p2_...), so the statistics can ask the
// database for them; the additional fields are rows of their own, as many as the template had.
const char* const EsquemaV1[] = {
    "CREATE TABLE trabalhos ("
    " numero INTEGER PRIMARY KEY AUTOINCREMENT,"
    " estacao TEXT NOT NULL,"
    " data_hora TEXT NOT NULL,"           // ISO 8601 with the station's offset
    " data_hora_utc TEXT NOT NULL,"       // ISO 8601 UTC, for ordering and periods
    " arquivo_dados TEXT NOT NULL,"
    " importado INTEGER NOT NULL,"
    " arquivo_calibracao TEXT, data_calibracao TEXT, reducao_esperada REAL,"
    " classe_iso_g TEXT, massa_rotor REAL, rpm_trabalho REAL, rpm_balanceamento REAL,"
    " dois_planos INTEGER NOT NULL, plano_usado INTEGER NOT NULL,"
    " p1_raio REAL, p1_massa_inicial REAL, p1_angulo_inicial REAL, p1_gmm_inicial REAL,"
    " p1_massa_final REAL, p1_angulo_final REAL, p1_gmm_final REAL,"
    " p1_massa_permissivel REAL, p1_gmm_permissivel REAL, p1_aprovado INTEGER,"
    " p2_raio REAL, p2_massa_inicial REAL, p2_angulo_inicial REAL, p2_gmm_inicial REAL,"
    " p2_massa_final REAL, p2_angulo_final REAL, p2_gmm_final REAL,"
    " p2_massa_permissivel REAL, p2_gmm_permissivel REAL, p2_aprovado INTEGER,"
    " aprovado INTEGER,"
    " enviado INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (arquivo_dados, data_hora_utc))",
    "CREATE TABLE campos ("
    " trabalho INTEGER NOT NULL REFERENCES trabalhos(numero) ON DELETE CASCADE,"
    " ordem INTEGER NOT NULL, nome TEXT NOT NULL, valor TEXT NOT NULL,"
    " PRIMARY KEY (trabalho, ordem))",
    "CREATE INDEX trabalhos_data ON trabalhos(data_hora_utc)",
    "CREATE INDEX trabalhos_pendentes ON trabalhos(enviado) WHERE enviado = 0",
};

QString Motivo(const QSqlError& e)
{
    return MotivoHistorico(e);
}

// Commits, or rolls back with the reason in erro: nothing of a failed transaction is left behind.
bool Confirma(QSqlDatabase& db, QString& erro)
{
    if (db.commit())
        return true;
    erro = Motivo(db.lastError());
    db.rollback();
    return false;
}

} // namespace

THistoricoLocal::THistoricoLocal()
    : FConexao(QStringLiteral("historico-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

THistoricoLocal::~THistoricoLocal()
{
    Desconecta();
}

bool THistoricoLocal::Aberto() const
{
    return QSqlDatabase::contains(FConexao) && QSqlDatabase::database(FConexao, false).isOpen();
}

void THistoricoLocal::Desconecta()
{
    FInsere.reset();
    FDesmarca.reset();
    if (!QSqlDatabase::contains(FConexao))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConexao, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConexao);
}

bool THistoricoLocal::Conecta(QString& erro)
{
    Desconecta();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        erro = QStringLiteral("o driver SQLite do Qt não está instalado");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConexao);
    db.setDatabaseName(FCaminho);
    // A busy file (another process writing) is waited for a while, not failed at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        erro = Motivo(db.lastError());
        return false;
    }
    return true;
}

bool THistoricoLocal::PreparaEsquema(QString& erro, bool& danificado)
{
    danificado = false;
    QSqlDatabase db = QSqlDatabase::database(FConexao, false);
    QSqlQuery q(db);
    // The first read tells a file that is no database ("file is not a database") from a good one.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        danificado = true;
        erro = Motivo(q.lastError());
        return false;
    }
    const int versao = q.value(0).toInt();
    q.finish();
    if (versao > VersaoEsquema) {
        erro = QStringLiteral("o histórico foi gravado por uma versão mais nova do programa (esquema %1; este "
                              "programa conhece até o %2)").arg(versao).arg(VersaoEsquema);
        return false;
    }
    if (versao > 0) {
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != u"ok") {
            danificado = true;
            erro = q.lastError().isValid() ? Motivo(q.lastError()) : q.value(0).toString();
            return false;
        }
        q.finish();
    } else {
        // A file with tables but no version is no history of ours.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
            danificado = true;
            erro = Motivo(q.lastError());
            return false;
        }
        if (q.value(0).toInt() > 0) {
            danificado = true;
            erro = QStringLiteral("o arquivo não é um histórico do VX520");
            return false;
        }
        q.finish();
    }
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.finish();
    q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    if (versao == VersaoEsquema)
        return true;

    // Migrations, in one transaction that also sets the version reached: a file is at one version
    // or the next, never between.
    if (!db.transaction()) {
        erro = Motivo(db.lastError());
        return false;
    }
    QStringList comandos;
    if (versao < 1)
        for (const char* comando : EsquemaV1)
            comandos << QString::fromLatin1(comando);
    if (versao < 2) {
        // The PDFs made from a job's data file, and the indexes the history window's queries walk.
        comandos << QStringLiteral("CREATE TABLE relatorios ("
                                   " trabalho INTEGER NOT NULL REFERENCES trabalhos(numero) ON DELETE CASCADE,"
                                   " arquivo_pdf TEXT NOT NULL, modelo TEXT NOT NULL, data_hora TEXT NOT NULL)")
                 << QStringLiteral("CREATE INDEX relatorios_trabalho ON relatorios(trabalho)")
                 // Whether a job is its rotor's first, stored once, so the first-time figures of a
                 // million jobs are a sum over an index rather than a search per job.
                 << QStringLiteral("ALTER TABLE trabalhos ADD COLUMN primeiro INTEGER NOT NULL DEFAULT 1")
                 << IndicesConsulta()
                 << QStringLiteral("UPDATE trabalhos SET primeiro = 0 WHERE EXISTS (SELECT 1 FROM trabalhos a"
                                   " WHERE a.estacao = trabalhos.estacao AND a.arquivo_dados = trabalhos.arquivo_dados"
                                   " AND (a.data_hora_utc < trabalhos.data_hora_utc OR (a.data_hora_utc ="
                                   " trabalhos.data_hora_utc AND a.numero < trabalhos.numero)))");
    }
    if (versao < 3)
        // The additional fields' text in the job's row, and the running totals the statistics and
        // counts read, both filled from the jobs already there.
        comandos << QStringLiteral("ALTER TABLE trabalhos ADD COLUMN busca TEXT NOT NULL DEFAULT ''")
                 << QStringLiteral("UPDATE trabalhos SET busca = coalesce((SELECT group_concat(valor, char(31)) FROM"
                                   " (SELECT valor FROM campos WHERE trabalho = trabalhos.numero ORDER BY ordem)), '')")
                 << EsquemaResumo(false) << PreencheResumo(false)
                 // The indexes the statistics summed before the totals only slow each job's recording.
                 << QStringLiteral("DROP INDEX IF EXISTS trabalhos_dia") << QStringLiteral("DROP INDEX IF EXISTS trabalhos_distribuicao");
    comandos << QStringLiteral("PRAGMA user_version = %1").arg(VersaoEsquema);
    for (const QString& comando : comandos) {
        if (!q.exec(comando)) {
            erro = Motivo(q.lastError());
            q.finish();
            db.rollback();
            return false;
        }
    }
    return Confirma(db, erro);
}

bool THistoricoLocal::Abre(const QString& caminho, QString& aviso, QString& erro)
{
    aviso.clear();
    FCaminho = caminho;
    bool danificado = false;
    if (Conecta(erro) && PreparaEsquema(erro, danificado))
        return true;
    if (!danificado) {
        Desconecta();
        return false;
    }
    // Set aside, never deleted: someone may want to look at it. The data files are not touched.
    Desconecta();
    const QString aparte = QStringLiteral("%1.danificado-%2").arg(caminho, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString motivo = erro;
    if (!QFile::rename(caminho, aparte)) {
        erro = QStringLiteral("o histórico \"%1\" está danificado (%2) e não pôde ser posto de lado")
                   .arg(QDir::toNativeSeparators(caminho), motivo);
        return false;
    }
    for (const char* sufixo : {"-wal", "-shm"})
        if (QFile::exists(caminho + QLatin1String(sufixo)))
            QFile::rename(caminho + QLatin1String(sufixo), aparte + QLatin1String(sufixo));
    aviso = QStringLiteral("O histórico \"%1\" estava danificado (%2). Ele foi guardado como \"%3\" e um histórico "
                           "novo foi começado; os arquivos de dados não foram alterados.")
                .arg(QDir::toNativeSeparators(caminho), motivo, QDir::toNativeSeparators(aparte));
    if (Conecta(erro) && PreparaEsquema(erro, danificado))
        return true;
    Desconecta();
    return false;
}

void THistoricoLocal::CheckpointsAParte()
{
    if (Aberto())
        QSqlQuery(Conexao()).exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
}

void THistoricoLocal::Checkpoint()
{
    // Passive: it copies what no reader still needs and never waits for one.
    if (Aberto())
        QSqlQuery(Conexao()).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

QSqlQuery& THistoricoLocal::Preparada(std::unique_ptr<QSqlQuery>& q, const QString& sql)
{
    if (!q || q->lastQuery() != sql) {
        q = std::make_unique<QSqlQuery>(QSqlDatabase::database(FConexao, false));
        q->prepare(sql);
    }
    return *q;
}

std::optional<qint64> THistoricoLocal::Grava(const TRegistroTrabalho& r, QString& erro)
{
    if (!Aberto()) {
        erro = QStringLiteral("o histórico não está aberto");
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(FConexao, false);
    if (!db.transaction()) {
        erro = Motivo(db.lastError());
        return std::nullopt;
    }
    // The rotor's first job unless the history has an earlier one of it (its index answers).
    TRegistroTrabalho novo = r;
    {
        QSqlQuery anterior(db);
        anterior.prepare(QStringLiteral("SELECT 1 FROM trabalhos WHERE estacao = ? AND arquivo_dados = ? AND data_hora_utc < ? LIMIT 1"));
        anterior.addBindValue(TextoHistorico(r.Estacao));
        anterior.addBindValue(TextoHistorico(r.ArquivoDados));
        anterior.addBindValue(TextoHistorico(DataHistorico(r.DataHora.toUTC())));
        if (!anterior.exec()) {
            erro = Motivo(anterior.lastError());
            db.rollback();
            return std::nullopt;
        }
        novo.Primeiro = !anterior.next();
    }
    const TColunasTrabalho c = ColunasDoTrabalho(novo);

    // Every value is bound: whatever an operator typed never becomes part of the statement.
    QSqlQuery& q = Preparada(FInsere, QStringLiteral("INSERT INTO trabalhos (%1) VALUES (%2)")
                                          .arg(c.Colunas.join(u','), QStringList(c.Colunas.size(), QStringLiteral("?")).join(u',')));
    for (const QVariant& v : c.Valores)
        q.addBindValue(v);
    if (!q.exec()) {
        erro = Motivo(q.lastError());
        FInsere.reset();        // prepared again next time, whatever state the failure left it in
        db.rollback();
        return std::nullopt;
    }
    const qint64 numero = q.lastInsertId().toLongLong();
    q.finish();     // reset, so the statement holds no snapshot that would keep the log from its checkpoint
    if (novo.Primeiro) {
        // A job older than those of its rotor already here (an import): they are no longer its first,
        // and the plant server hears of it again.
        QSqlQuery& depois = Preparada(FDesmarca, QStringLiteral("UPDATE trabalhos SET primeiro = 0, enviado = 0 WHERE estacao = ?"
                                                                " AND arquivo_dados = ? AND data_hora_utc > ? AND primeiro = 1"));
        depois.addBindValue(TextoHistorico(r.Estacao));
        depois.addBindValue(TextoHistorico(r.ArquivoDados));
        depois.addBindValue(TextoHistorico(DataHistorico(r.DataHora.toUTC())));
        if (!depois.exec()) {
            erro = Motivo(depois.lastError());
            FDesmarca.reset();
            db.rollback();
            return std::nullopt;
        }
        depois.finish();
    }
    QSqlQuery campo(db);
    campo.prepare(QStringLiteral("INSERT INTO campos (trabalho, ordem, nome, valor) VALUES (?, ?, ?, ?)"));
    for (qsizetype i = 0; i < r.NomeCampo.size(); ++i) {
        campo.addBindValue(numero);
        campo.addBindValue(int(i));
        campo.addBindValue(TextoHistorico(r.NomeCampo[i]));
        campo.addBindValue(TextoHistorico(r.Campos.value(i)));
        if (!campo.exec()) {
            erro = Motivo(campo.lastError());
            db.rollback();
            return std::nullopt;
        }
    }
    if (!Confirma(db, erro))
        return std::nullopt;
    return numero;
}

std::optional<TRegistroTrabalho> THistoricoLocal::Le(qint64 numero)
{
    if (!Aberto())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(FConexao, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM trabalhos WHERE numero = ?"));
    q.addBindValue(numero);
    if (!q.exec() || !q.next())
        return std::nullopt;
    TRegistroTrabalho r = TrabalhoDaLinha(q);
    q.finish();
    QSqlQuery campos(db);
    campos.prepare(QStringLiteral("SELECT nome, valor FROM campos WHERE trabalho = ? ORDER BY ordem"));
    campos.addBindValue(numero);
    if (campos.exec())
        while (campos.next()) {
            r.NomeCampo << campos.value(0).toString();
            r.Campos << campos.value(1).toString();
        }
    return r;
}

bool THistoricoLocal::JaRegistrado(const QString& arquivoDados, const QDateTime& dataHora)
{
    if (!Aberto())
        return false;
    QSqlQuery q(QSqlDatabase::database(FConexao, false));
    q.prepare(QStringLiteral("SELECT 1 FROM trabalhos WHERE arquivo_dados = ? AND data_hora_utc = ?"));
    q.addBindValue(QFileInfo(arquivoDados).absoluteFilePath());
    q.addBindValue(DataHistorico(dataHora.toUTC()));
    return q.exec() && q.next();
}

qint64 THistoricoLocal::Quantidade()
{
    QSqlQuery q(QSqlDatabase::database(FConexao, false));
    return q.exec(QStringLiteral("SELECT count(*) FROM trabalhos")) && q.next() ? q.value(0).toLongLong() : 0;
}

qint64 THistoricoLocal::Pendentes()
{
    QSqlQuery q(QSqlDatabase::database(FConexao, false));
    return q.exec(QStringLiteral("SELECT count(*) FROM trabalhos WHERE enviado = 0")) && q.next() ? q.value(0).toLongLong() : 0;
}

QList<TRegistroTrabalho> THistoricoLocal::Pendentes(int quantos)
{
    QList<TRegistroTrabalho> lista;
    if (!Aberto())
        return lista;
    QList<qint64> numeros;
    {
        QSqlQuery q(QSqlDatabase::database(FConexao, false));
        q.prepare(QStringLiteral("SELECT numero FROM trabalhos WHERE enviado = 0 ORDER BY numero LIMIT ?"));
        q.addBindValue(quantos);
        if (q.exec())
            while (q.next())
                numeros << q.value(0).toLongLong();
    }
    for (qint64 numero : numeros)
        if (std::optional<TRegistroTrabalho> r = Le(numero))
            lista << *r;
    return lista;
}

bool THistoricoLocal::MarcaEnviados(const QList<qint64>& numeros, QString& erro)
{
    QSqlDatabase db = QSqlDatabase::database(FConexao, false);
    if (!db.transaction()) {
        erro = Motivo(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE trabalhos SET enviado = 1 WHERE numero = ?"));
    for (qint64 numero : numeros) {
        q.addBindValue(numero);
        if (!q.exec()) {
            erro = Motivo(q.lastError());
            db.rollback();
            return false;
        }
    }
    return Confirma(db, erro);
}

QSqlDatabase THistoricoLocal::Conexao() const
{
    return QSqlDatabase::database(FConexao, false);
}

std::optional<qint64> THistoricoLocal::LigaRelatorio(const QString& arquivoDados, const QDateTime& dataHora,
                                                     const QString& pdf, const QString& modelo, QString& erro)
{
    if (!Aberto()) {
        erro = QStringLiteral("o histórico não está aberto");
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(FConexao, false);
    const QString dados = QFileInfo(arquivoDados).absoluteFilePath();
    // The job the data file holds now; a file without its moment (an old one, imported by its date
    // of change) takes its latest record.
    qint64 numero = 0;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT numero FROM trabalhos WHERE arquivo_dados = ? "
                                 "ORDER BY data_hora_utc = ? DESC, data_hora_utc DESC, numero DESC LIMIT 1"));
        q.addBindValue(dados);
        q.addBindValue(DataHistorico(dataHora.toUTC()));
        if (!q.exec()) {
            erro = Motivo(q.lastError());
            return std::nullopt;
        }
        if (!q.next()) {
            erro = QStringLiteral("o trabalho de \"%1\" não está no histórico").arg(QDir::toNativeSeparators(dados));
            return std::nullopt;
        }
        numero = q.value(0).toLongLong();
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO relatorios (trabalho, arquivo_pdf, modelo, data_hora) VALUES (?, ?, ?, ?)"));
    q.addBindValue(numero);
    q.addBindValue(QFileInfo(pdf).absoluteFilePath());
    q.addBindValue(TextoHistorico(modelo.isEmpty() ? QString() : QFileInfo(modelo).absoluteFilePath()));
    q.addBindValue(DataHistorico(QDateTime::currentDateTime()));
    if (!q.exec()) {
        erro = Motivo(q.lastError());
        return std::nullopt;
    }
    return numero;
}

QList<TRelatorioDoTrabalho> THistoricoLocal::Relatorios(qint64 numero)
{
    QList<TRelatorioDoTrabalho> lista;
    if (!Aberto())
        return lista;
    QSqlQuery q(QSqlDatabase::database(FConexao, false));
    q.prepare(QStringLiteral("SELECT arquivo_pdf, modelo, data_hora FROM relatorios WHERE trabalho = ? ORDER BY rowid"));
    q.addBindValue(numero);
    if (q.exec())
        while (q.next())
            lista.append({q.value(0).toString(), q.value(1).toString(),
                          QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs)});
    return lista;
}
