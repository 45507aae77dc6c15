#include "HistoricoServidor.h"
#include "ResumoHistorico.h"

#include "ColunasTrabalho.h"
#include "ConsultaHistorico.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

namespace {

// The same table and column names as the station's file, so one query serves both; the key is the
// station's and its number, and the additional fields carry the station too.
const char* const EsquemaV1[] = {
    "CREATE TABLE schema_version (versao integer NOT NULL)",
    "CREATE TABLE trabalhos ("
    " estacao text NOT NULL, numero bigint NOT NULL,"
    " data_hora text NOT NULL, data_hora_utc text NOT NULL, arquivo_dados text NOT NULL, importado integer NOT NULL,"
    " arquivo_calibracao text, data_calibracao text, reducao_esperada double precision,"
    " classe_iso_g text, massa_rotor double precision, rpm_trabalho double precision,"
    " rpm_balanceamento double precision, dois_planos integer NOT NULL, plano_usado integer NOT NULL,"
    " p1_raio double precision, p1_massa_inicial double precision, p1_angulo_inicial double precision,"
    " p1_gmm_inicial double precision, p1_massa_final double precision, p1_angulo_final double precision,"
    " p1_gmm_final double precision, p1_massa_permissivel double precision, p1_gmm_permissivel double precision,"
    " p1_aprovado integer,"
    " p2_raio double precision, p2_massa_inicial double precision, p2_angulo_inicial double precision,"
    " p2_gmm_inicial double precision, p2_massa_final double precision, p2_angulo_final double precision,"
    " p2_gmm_final double precision, p2_massa_permissivel double precision, p2_gmm_permissivel double precision,"
    " p2_aprovado integer,"
    " aprovado integer, primeiro integer NOT NULL DEFAULT 1,"
    " recebido_em timestamptz NOT NULL DEFAULT now(),"
    " PRIMARY KEY (estacao, numero))",
    "CREATE TABLE campos ("
    " estacao text NOT NULL, trabalho bigint NOT NULL, ordem integer NOT NULL, nome text NOT NULL, valor text NOT NULL,"
    " PRIMARY KEY (estacao, trabalho, ordem),"
    " FOREIGN KEY (estacao, trabalho) REFERENCES trabalhos (estacao, numero) ON DELETE CASCADE)",
    "CREATE INDEX trabalhos_data ON trabalhos (data_hora_utc)",
    "INSERT INTO schema_version (versao) VALUES (1)",
};

// Any number of ours: it only keeps two stations from creating the schema at once.
constexpr qint64 TravaEsquema = 0x56583532300001;

// PostgreSQL's text cannot hold the NUL character; a typed field that has one keeps its place with
// the replacement character instead of making the record undeliverable.
QVariant ParaServidor(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    QString s = v.toString();
    if (!s.contains(QChar(0)))
        return v;
    s.replace(QChar(0), QChar(0xFFFD));
    return s;
}

QString Aspas(const QString& s)
{
    QString r = s;
    r.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + r + u'\'';
}

} // namespace

QStringList ModosTlsHistorico()
{
    return {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"), QStringLiteral("require"),
            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
}

QString TServidorHistorico::Problema() const
{
    if (!ModosTlsHistorico().contains(ModoTls))
        return QStringLiteral("modo TLS desconhecido \"%1\"").arg(ModoTls);
    if (Porta < 1 || Porta > 65535)
        return QStringLiteral("porta %1 fora de 1 a 65535").arg(Porta);
    // Connection options are separated by ";" and spaces before libpq sees them: a service name is a
    // plain word.
    static const QRegularExpression palavra(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    if (!palavra.match(Servico.trimmed()).hasMatch())
        return QStringLiteral("nome de serviço inválido \"%1\" (só letras, algarismos, _ . -)").arg(Servico);
    return {};
}

THistoricoServidor::THistoricoServidor()
    : FConexao(QStringLiteral("servidor-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

THistoricoServidor::~THistoricoServidor()
{
    Fecha();
}

bool THistoricoServidor::Aberto() const
{
    return QSqlDatabase::contains(FConexao) && QSqlDatabase::database(FConexao, false).isOpen();
}

QSqlDatabase THistoricoServidor::Conexao() const
{
    return QSqlDatabase::database(FConexao, false);
}

void THistoricoServidor::Fecha()
{
    if (!QSqlDatabase::contains(FConexao))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConexao, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConexao);
}

bool THistoricoServidor::Abre(const TServidorHistorico& s, QString& erro)
{
    Fecha();
    if (const QString problema = s.Problema(); !problema.isEmpty()) {
        erro = problema;
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        erro = QStringLiteral("o driver PostgreSQL do Qt não está instalado");
        return false;
    }
    bool aberto = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FConexao);
        if (!s.Servidor.trimmed().isEmpty()) {
            db.setHostName(s.Servidor.trimmed());
            db.setPort(s.Porta);
        }
        db.setDatabaseName(s.Banco.trimmed());
        db.setUserName(s.Usuario.trimmed());
        QStringList opcoes{QStringLiteral("sslmode=") + s.ModoTls, QStringLiteral("connect_timeout=10"),
                           QStringLiteral("application_name=vx520")};
        if (!s.Servico.trimmed().isEmpty())
            opcoes << QStringLiteral("service=") + Aspas(s.Servico.trimmed());
        db.setConnectOptions(opcoes.join(u';'));
        aberto = db.open();
        if (!aberto)
            erro = MotivoHistorico(db.lastError());
    }
    if (!aberto || !PreparaEsquema(erro)) {
        Fecha();
        return false;
    }
    // The statistics sort a large share of the history: room for it in memory instead of on disk,
    // and index lookups priced as on the solid-state disks servers have. The station's questions walk
    // an index range or read totals; parallel workers would only add their start (100 ms and more on
    // a busy server) to each.
    QSqlQuery ajuste(Conexao());
    ajuste.exec(QStringLiteral("SET work_mem = '64MB'"));
    ajuste.exec(QStringLiteral("SET random_page_cost = 1.1"));
    ajuste.exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
    return true;
}

bool THistoricoServidor::PreparaEsquema(QString& erro)
{
    QSqlDatabase db = Conexao();
    if (!db.transaction()) {
        erro = MotivoHistorico(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    const auto falha = [&](const QSqlError& e) {
        erro = MotivoHistorico(e);
        q.finish();
        db.rollback();
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(TravaEsquema)))
        return falha(q.lastError());
    if (!q.exec(QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL")) || !q.next())
        return falha(q.lastError());
    int versao = 0;
    if (q.value(0).toBool()) {
        if (!q.exec(QStringLiteral("SELECT max(versao) FROM schema_version")) || !q.next())
            return falha(q.lastError());
        versao = q.value(0).toInt();
    }
    q.finish();
    if (versao > VersaoEsquema) {
        db.rollback();
        erro = QStringLiteral("o histórico do servidor tem o esquema %1, mais novo do que este programa conhece (%2); "
                              "atualize o programa da estação")
                   .arg(versao).arg(VersaoEsquema);
        return false;
    }
    if (versao == VersaoEsquema) {
        db.rollback();
        return true;
    }
    // Created or brought up to date in one transaction, under the lock: the other stations wait and
    // find it done.
    QStringList comandos;
    if (versao < 1) {
        for (const char* comando : EsquemaV1)
            comandos << QString::fromLatin1(comando);
        // The indexes the history window's questions walk, the same as on the station.
        comandos << IndicesConsulta();
    }
    if (versao < 2)
        comandos << QStringLiteral("ALTER TABLE trabalhos ADD COLUMN busca text NOT NULL DEFAULT ''")
                 << QStringLiteral("UPDATE trabalhos t SET busca = coalesce((SELECT string_agg(valor, chr(31) ORDER BY ordem)"
                                   " FROM campos c WHERE c.estacao = t.estacao AND c.trabalho = t.numero), '')")
                 << EsquemaResumo(true) << PreencheResumo(true) << QStringLiteral("INSERT INTO schema_version (versao) VALUES (2)");
    if (versao == 1)
        // The indexes the statistics summed before the totals only slow each delivery.
        comandos << QStringLiteral("DROP INDEX IF EXISTS trabalhos_dia") << QStringLiteral("DROP INDEX IF EXISTS trabalhos_distribuicao");
    for (const QString& comando : comandos)
        if (!q.exec(comando))
            return falha(q.lastError());
    // A text filter over a long history finds its jobs through a trigram index, where the server
    // offers the extension (PostgreSQL's contrib, trusted: the database's owner may create it).
    // Without it the filter still works, reading the period's rows.
    if (versao < 2) {
        if (!q.exec(QStringLiteral("SAVEPOINT busca")))
            return falha(q.lastError());
        if (q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")) && q.exec(IndiceDeBuscaServidor()))
            q.exec(QStringLiteral("RELEASE SAVEPOINT busca"));
        else if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT busca")))
            return falha(q.lastError());
    }
    q.finish();
    if (!db.commit())
        return falha(db.lastError());
    return true;
}

bool THistoricoServidor::Entrega(const QList<TRegistroTrabalho>& registros, const QString& estacao, QString& erro)
{
    if (!Aberto()) {
        erro = QStringLiteral("sem conexão com o servidor");
        return false;
    }
    if (!Conexao().transaction()) {
        erro = MotivoHistorico(Conexao().lastError());
        Fecha();
        return false;
    }
    // The statements are prepared on the server; after a failure the connection is closed before they
    // go, so a dead connection is not asked to free them. Closing also ends the transaction.
    auto insere = std::make_unique<QSqlQuery>(Conexao());
    auto campo = std::make_unique<QSqlQuery>(Conexao());
    auto confere = std::make_unique<QSqlQuery>(Conexao());
    auto lote = std::make_unique<QSqlQuery>(Conexao());
    const bool ok = Insere(registros, estacao, *insere, *campo, *confere, *lote, erro);
    if (!ok)
        Fecha();
    return ok;
}

bool THistoricoServidor::Insere(const QList<TRegistroTrabalho>& registros, const QString& estacao, QSqlQuery& insere,
                                QSqlQuery& campo, QSqlQuery& confere, QSqlQuery& lote, QString& erro)
{
    const auto falha = [&erro](const QString& motivo) {
        erro = motivo;
        return false;
    };
    if (!campo.prepare(QStringLiteral("INSERT INTO campos (estacao, trabalho, ordem, nome, valor) VALUES (?, ?, ?, ?, ?)")) ||
        !confere.prepare(QStringLiteral("SELECT arquivo_dados, data_hora_utc, primeiro FROM trabalhos WHERE estacao = ? AND numero = ?")))
        return falha(MotivoHistorico(campo.lastError().isValid() ? campo.lastError() : confere.lastError()));

    // The batch's totals are added at its end, in one statement per station.
    if (!lote.exec(QStringLiteral("SET LOCAL %1 = on").arg(QLatin1String(TotaisPorLote))))
        return falha(MotivoHistorico(lote.lastError()));
    QMap<QString, QVariantList> novos;

    QString preparado;
    for (const TRegistroTrabalho& original : registros) {
        TRegistroTrabalho r = original;
        if (r.Estacao.trimmed().isEmpty())
            r.Estacao = estacao.trimmed();
        if (r.Estacao.isEmpty())
            return falha(QStringLiteral("a estação não tem identificação (Opções: \"Identificação da estação:\"); sem ela "
                                        "os registros de estações diferentes se confundiriam no servidor"));
        TColunasTrabalho c = ColunasDoTrabalho(r);
        c.Colunas.prepend(QStringLiteral("numero"));
        c.Valores.prepend(r.Numero);
        const QString comando = QStringLiteral("INSERT INTO trabalhos (%1) VALUES (%2) ON CONFLICT (estacao, numero) DO NOTHING "
                                               "RETURNING numero")
                                    .arg(c.Colunas.join(u','), QStringList(c.Colunas.size(), QStringLiteral("?")).join(u','));
        if (comando != preparado) {
            if (!insere.prepare(comando))
                return falha(MotivoHistorico(insere.lastError()));
            preparado = comando;
        }
        for (const QVariant& v : c.Valores)
            insere.addBindValue(ParaServidor(v));
        if (!insere.exec())
            return falha(MotivoHistorico(insere.lastError()));
        const bool novo = insere.next();
        insere.finish();
        if (!novo) {
            // Delivered before (the answer to an earlier delivery was lost): the same job, nothing to do.
            confere.addBindValue(r.Estacao);
            confere.addBindValue(r.Numero);
            if (!confere.exec() || !confere.next())
                return falha(MotivoHistorico(confere.lastError()));
            const bool mesmo = confere.value(0).toString() == ParaServidor(TextoHistorico(r.ArquivoDados)).toString() &&
                               confere.value(1).toString() == DataHistorico(r.DataHora.toUTC());
            const bool primeiro = confere.value(2).toInt() != 0;
            confere.finish();
            if (!mesmo)
                return falha(QStringLiteral("o servidor já tem o registro %1 da estação \"%2\" com outro trabalho: duas "
                                            "estações usam a mesma identificação")
                                 .arg(r.Numero).arg(r.Estacao));
            // The station found an older job of the rotor since: this one is no longer the first.
            if (primeiro != r.Primeiro) {
                QSqlQuery marca(Conexao());
                marca.prepare(QStringLiteral("UPDATE trabalhos SET primeiro = ? WHERE estacao = ? AND numero = ?"));
                marca.addBindValue(r.Primeiro ? 1 : 0);
                marca.addBindValue(r.Estacao);
                marca.addBindValue(r.Numero);
                if (!marca.exec())
                    return falha(MotivoHistorico(marca.lastError()));
            }
            continue;
        }
        novos[r.Estacao] << r.Numero;
        for (qsizetype i = 0; i < r.NomeCampo.size(); ++i) {
            campo.addBindValue(r.Estacao);
            campo.addBindValue(r.Numero);
            campo.addBindValue(int(i));
            campo.addBindValue(ParaServidor(TextoHistorico(r.NomeCampo[i])));
            campo.addBindValue(ParaServidor(TextoHistorico(r.Campos.value(i))));
            if (!campo.exec())
                return falha(MotivoHistorico(campo.lastError()));
        }
    }
    for (auto i = novos.cbegin(); i != novos.cend(); ++i) {
        const QString lista = QStringList(i.value().size(), QStringLiteral("?")).join(u',');
        if (!lote.prepare(SomaAoResumo(true, QStringLiteral("t.estacao = ? AND t.numero IN (%1)").arg(lista))))
            return falha(MotivoHistorico(lote.lastError()));
        lote.addBindValue(i.key());
        for (const QVariant& numero : i.value())
            lote.addBindValue(numero);
        if (!lote.exec())
            return falha(MotivoHistorico(lote.lastError()));
    }
    if (!Conexao().commit())
        return falha(MotivoHistorico(Conexao().lastError()));
    return true;
}
