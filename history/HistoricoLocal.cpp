#include "HistoricoLocal.h"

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

const char* const ColunasPlano[] = {"raio", "massa_inicial", "angulo_inicial", "gmm_inicial", "massa_final",
                                    "angulo_final", "gmm_final", "massa_permissivel", "gmm_permissivel"};

QVariant Numero(float v)
{
    return std::isfinite(v) ? QVariant(double(v)) : QVariant(QMetaType::fromType<double>());
}

float Numero(const QVariant& v)
{
    return v.isNull() ? NAN : float(v.toDouble());
}

QVariant Veredito(const std::optional<bool>& v)
{
    return v ? QVariant(*v ? 1 : 0) : QVariant(QMetaType::fromType<int>());
}

std::optional<bool> Veredito(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt() != 0;
}

QString Data(const QDateTime& d)
{
    return d.isValid() ? d.toString(Qt::ISODateWithMs) : QString();
}

// Qt binds a null text as SQL NULL: an empty one is what a text the job does not have is.
QString Texto(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QString Motivo(const QSqlError& e)
{
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return texto.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : texto;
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

    // Migrations, each in the transaction that also sets the version it reaches.
    if (!db.transaction()) {
        erro = Motivo(db.lastError());
        return false;
    }
    for (const char* comando : EsquemaV1) {
        if (!q.exec(QString::fromLatin1(comando))) {
            erro = Motivo(q.lastError());
            db.rollback();
            return false;
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(VersaoEsquema)) || !db.commit()) {
        erro = Motivo(q.lastError().isValid() ? q.lastError() : db.lastError());
        db.rollback();
        return false;
    }
    return true;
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
    QStringList colunas{QStringLiteral("estacao"), QStringLiteral("data_hora"), QStringLiteral("data_hora_utc"),
                        QStringLiteral("arquivo_dados"), QStringLiteral("importado"),
                        QStringLiteral("arquivo_calibracao"), QStringLiteral("data_calibracao"),
                        QStringLiteral("reducao_esperada"), QStringLiteral("classe_iso_g"), QStringLiteral("massa_rotor"),
                        QStringLiteral("rpm_trabalho"), QStringLiteral("rpm_balanceamento"), QStringLiteral("dois_planos"),
                        QStringLiteral("plano_usado")};
    QVariantList valores{Texto(r.Estacao), Texto(Data(r.DataHora)), Texto(Data(r.DataHora.toUTC())),
                         Texto(r.ArquivoDados), r.Importado ? 1 : 0, r.ArquivoCalibracao, Data(r.DataCalibracao),
                         r.ReducaoEsperada ? QVariant(double(*r.ReducaoEsperada)) : QVariant(QMetaType::fromType<double>()),
                         r.ClasseISOG, Numero(r.PesoRotor), Numero(r.RPMTrabalho), Numero(r.RPMBalanceamento),
                         r.DoisPlanos ? 1 : 0, r.PlanoUsado};
    for (int p = 0; p < 2; ++p) {
        const float plano[] = {r.Raio[p], r.MassaInicial[p], r.AnguloInicial[p], r.GmmInicial[p], r.MassaFinal[p],
                               r.AnguloFinal[p], r.GmmFinal[p], r.MassaPermissivel[p], r.GmmPermissivel[p]};
        for (int c = 0; c < 9; ++c) {
            colunas << QStringLiteral("p%1_%2").arg(p + 1).arg(QLatin1String(ColunasPlano[c]));
            valores << Numero(plano[c]);
        }
        colunas << QStringLiteral("p%1_aprovado").arg(p + 1);
        valores << Veredito(r.Aprovado[p]);
    }
    colunas << QStringLiteral("aprovado");
    valores << Veredito(r.AprovadoRotor());

    // Every value is bound: whatever an operator typed never becomes part of the statement.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO trabalhos (%1) VALUES (%2)")
                  .arg(colunas.join(u','), QStringList(colunas.size(), QStringLiteral("?")).join(u',')));
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        erro = Motivo(q.lastError());
        db.rollback();
        return std::nullopt;
    }
    const qint64 numero = q.lastInsertId().toLongLong();
    QSqlQuery campo(db);
    campo.prepare(QStringLiteral("INSERT INTO campos (trabalho, ordem, nome, valor) VALUES (?, ?, ?, ?)"));
    for (qsizetype i = 0; i < r.NomeCampo.size(); ++i) {
        campo.addBindValue(numero);
        campo.addBindValue(int(i));
        campo.addBindValue(Texto(r.NomeCampo[i]));
        campo.addBindValue(Texto(r.Campos.value(i)));
        if (!campo.exec()) {
            erro = Motivo(campo.lastError());
            db.rollback();
            return std::nullopt;
        }
    }
    if (!db.commit()) {
        erro = Motivo(db.lastError());
        db.rollback();
        return std::nullopt;
    }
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
    const auto v = [&q](const QString& coluna) { return q.value(coluna); };
    TRegistroTrabalho r;
    r.Numero = numero;
    r.Estacao = v(QStringLiteral("estacao")).toString();
    r.DataHora = QDateTime::fromString(v(QStringLiteral("data_hora")).toString(), Qt::ISODateWithMs);
    r.ArquivoDados = v(QStringLiteral("arquivo_dados")).toString();
    r.Importado = v(QStringLiteral("importado")).toInt() != 0;
    r.ArquivoCalibracao = v(QStringLiteral("arquivo_calibracao")).toString();
    r.DataCalibracao = QDateTime::fromString(v(QStringLiteral("data_calibracao")).toString(), Qt::ISODateWithMs);
    if (!v(QStringLiteral("reducao_esperada")).isNull())
        r.ReducaoEsperada = float(v(QStringLiteral("reducao_esperada")).toDouble());
    r.ClasseISOG = v(QStringLiteral("classe_iso_g")).toString();
    r.PesoRotor = Numero(v(QStringLiteral("massa_rotor")));
    r.RPMTrabalho = Numero(v(QStringLiteral("rpm_trabalho")));
    r.RPMBalanceamento = Numero(v(QStringLiteral("rpm_balanceamento")));
    r.DoisPlanos = v(QStringLiteral("dois_planos")).toInt() != 0;
    r.PlanoUsado = v(QStringLiteral("plano_usado")).toInt();
    for (int p = 0; p < 2; ++p) {
        float* destino[] = {&r.Raio[p], &r.MassaInicial[p], &r.AnguloInicial[p], &r.GmmInicial[p], &r.MassaFinal[p],
                            &r.AnguloFinal[p], &r.GmmFinal[p], &r.MassaPermissivel[p], &r.GmmPermissivel[p]};
        for (int c = 0; c < 9; ++c)
            *destino[c] = Numero(v(QStringLiteral("p%1_%2").arg(p + 1).arg(QLatin1String(ColunasPlano[c]))));
        r.Aprovado[p] = Veredito(v(QStringLiteral("p%1_aprovado").arg(p + 1)));
    }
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
    q.addBindValue(Data(dataHora.toUTC()));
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
