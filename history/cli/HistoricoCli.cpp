/*
 * Runs the station's job history from the command line. ExecutaHistorico picks a command from a
 * fixed table by the first argument, LeArgumentos splits the rest into option values and
 * positional arguments, and the command's function returns output, warnings, an error and an exit
 * code in one TResultadoHistoricoCli. exporta and resumo read the SQLite file only through
 * TLeitura, which opens it read-only, while importa and envia write through THistoricoLocal. The
 * history's path is the --historico value or, when that option is absent, the file in the report
 * window's data folder named in the station's settings file.
 */
#include "HistoricoCli.h"

#include "ArquivoIni.h"
#include "ConsultaHistorico.h"
#include "Configuracoes.h"
#include "EnviadorHistorico.h"
#include "ExportaCsv.h"
#include "HistoricoLocal.h"
#include "ImportaPasta.h"
#include "PastasEspeciais.h"
#include "ServidorDasOpcoes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <cmath>
#include <functional>
#include <map>

namespace {

// The options of one run: the value of each option given, and the arguments that are no option.
struct TArgumentos
{
    // Holds at most one value per accepted option, because LeArgumentos refuses a repeated option.
    std::map<QString, QString> Opcoes;
    QStringList Posicionais;
    // Set by --ajuda, --help or -h anywhere among the arguments; it lifts the positional count
    // check.
    bool Ajuda = false;

    // An absent option gives an empty string. Since LeArgumentos refuses empty values, callers can
    // safely treat empty as "not given".
    QString Valor(const QString& opcao) const
    {
        const auto i = Opcoes.find(opcao);
        return i == Opcoes.end() ? QString() : i->second;
    }
};

// One command of the tool. ExecutaHistorico finds it by Nome, LeArgumentos checks the arguments
// against OpcoesAceitas and Posicionais, and Executa runs it.
struct TComando
{
    QString Nome;
    QString Uso;                      // its line of the usage text
    QStringList OpcoesAceitas;        // each takes a value
    // The number must match exactly. Fewer or more arguments are refused unless help was asked
    // for.
    int Posicionais;                  // how many arguments that are no option it needs
    // Receives the parsed arguments and the CSV decimal separator; among the commands here, only
    // Exporta uses the separator.
    std::function<TResultadoHistoricoCli(const TArgumentos&, QChar)> Executa;
};

// The result for bad arguments, dates, folder or history: no output, the input-error exit code and
// the reason.
TResultadoHistoricoCli Falha(const QString& erro)
{
    TResultadoHistoricoCli r;
    r.Codigo = HistoricoEntradaInvalida;
    r.Erro = erro;
    return r;
}

// Paths shown in messages use the platform's separators.
QString Nativo(const QString& caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// AAAA-MM-DD or DD/MM/AAAA; an invalid date when it is neither or no such day.
QDate LeData(const QString& texto)
{
    // The ISO form is tried first, then the day-first form. A day 31 in a 30-day month fails both,
    // and the invalid date tells the caller to refuse the text.
    QDate d = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The history the station writes: historico.sqlite in the report window's data folder.
std::optional<QString> HistoricoDaEstacao(QString& erro)
{
    const QString configuracao = ArquivoDeConfiguracao();
    // A missing settings file is read as an empty one and is not created.
    const TArquivoIni ini = QFileInfo::exists(configuracao) ? TArquivoIni(configuracao) : TArquivoIni();
    try {
        // Only builds the path; the file need not exist. LeConfigRelatorio throws EPastaDocumentos
        // when the data folder cannot be found, and the handler below turns that into an error
        // message.
        return QDir(LeConfigRelatorio(ini).DirDados).filePath(THistoricoLocal::NomeArquivo);
    } catch (const EPastaDocumentos&) {
        erro = QStringLiteral("a pasta de dados da estação não pôde ser encontrada; dê o histórico com --historico.");
        return std::nullopt;
    }
}

std::optional<QString> CaminhoDoHistorico(const TArgumentos& a, QString& erro)
{
    const QString dado = a.Valor(QStringLiteral("--historico"));
    // An empty value cannot come from the command line, because LeArgumentos refuses it, so empty
    // here means the option was absent.
    return dado.isEmpty() ? HistoricoDaEstacao(erro) : std::optional<QString>(dado);
}

// A connection of its own, read-only, closed with the object: asking must never change the file,
// nor create one where the name was mistyped.
class TLeitura
{
public:
    // A unique connection name per object means two readers, or the store's own connection, never
    // replace each other's entry in Qt's connection list.
    TLeitura() : FNome(QStringLiteral("historico-cli-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~TLeitura()
    {
        // Abre may fail before it registers the connection, so there may be nothing to remove.
        if (!QSqlDatabase::contains(FNome))
            return;
        // Fetches the connection without opening it, closes it, then unregisters it. Any QSqlQuery
        // made from Db() must be gone by the time the object dies.
        QSqlDatabase::database(FNome, false).close();
        QSqlDatabase::removeDatabase(FNome);
    }
    // A copy would unregister the same connection name a second time.
    TLeitura(const TLeitura&) = delete;
    TLeitura& operator=(const TLeitura&) = delete;

    // Does not open the connection, so it is usable only after Abre has returned true.
    QSqlDatabase Db() const { return QSqlDatabase::database(FNome, false); }

    // False, with the reason, for a missing file or one that is no history this program can read.
    bool Abre(const QString& caminho, QString& erro)
    {
        // Tested first so that a missing path gets its own message instead of the generic one
        // below.
        if (!QFileInfo(caminho).isFile()) {
            erro = QStringLiteral("o histórico \"%1\" não existe.").arg(Nativo(caminho));
            return false;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FNome);
        db.setDatabaseName(caminho);
        // The read-only flag keeps the file unchanged. The busy timeout waits up to 5000 ms for a
        // lock the station may hold, instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            erro = QStringLiteral("\"%1\" não é um histórico do VX520.").arg(Nativo(caminho));
            return false;
        }
        QSqlQuery q(db);
        // SQLite opens any file lazily, so a file that is not a database is only caught by this
        // first read.
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            erro = QStringLiteral("\"%1\" não é um histórico do VX520.").arg(Nativo(caminho));
            return false;
        }
        const int versao = q.value(0).toInt();
        // A schema newer than this program knows is refused. Versions from 1 up to VersaoEsquema
        // are accepted, provided the jobs table can be read.
        if (versao > THistoricoLocal::VersaoEsquema) {
            erro = QStringLiteral("o histórico \"%1\" foi gravado por uma versão mais nova do programa (esquema %2).")
                       .arg(Nativo(caminho)).arg(versao);
            return false;
        }
        // A user_version of 0 means the file was never stamped as a history, so it is refused even
        // if it happens to contain a trabalhos table.
        if (versao < 1 || !q.exec(QStringLiteral("SELECT 1 FROM trabalhos LIMIT 1"))) {
            erro = QStringLiteral("\"%1\" não é um histórico do VX520.").arg(Nativo(caminho));
            return false;
        }
        return true;
    }

private:
    QString FNome;
};

// Builds the filter from --de, --ate and --peca. A limit that was not given stays an invalid
// QDate; a given limit must parse, and the period may not end before it starts.
std::optional<TFiltroHistorico> Filtro(const TArgumentos& a, QString& erro)
{
    TFiltroHistorico f;
    // Pairs each option with the field it fills, so both dates get the same parsing and the same
    // message.
    for (const auto& [opcao, data] : {std::pair{QStringLiteral("--de"), &f.De}, std::pair{QStringLiteral("--ate"), &f.Ate}}) {
        const QString texto = a.Valor(opcao);
        if (texto.isEmpty())
            continue;
        *data = LeData(texto);
        if (!data->isValid()) {
            erro = QStringLiteral("data inválida em %1: \"%2\" (use AAAA-MM-DD ou DD/MM/AAAA).").arg(opcao, texto);
            return std::nullopt;
        }
    }
    // Checked only when both limits are given. Equal dates are allowed and select a single day.
    if (f.De.isValid() && f.Ate.isValid() && f.De > f.Ate) {
        erro = QStringLiteral("o período começa (%1) depois de terminar (%2).")
                   .arg(f.De.toString(QStringLiteral("dd/MM/yyyy")), f.Ate.toString(QStringLiteral("dd/MM/yyyy")));
        return std::nullopt;
    }
    f.Texto = a.Valor(QStringLiteral("--peca"));
    // --peca becomes a search of the "Peça" field; without it, CampoDoTexto is not touched.
    if (!f.Texto.isEmpty())
        f.CampoDoTexto = QStringLiteral("Peça");
    return f;
}

TResultadoHistoricoCli Importa(const TArgumentos& a, QChar)
{
    QString erro;
    const auto caminho = CaminhoDoHistorico(a, erro);
    if (!caminho)
        return Falha(erro);
    // LeArgumentos has already ensured that exactly one positional argument is present.
    const QString pasta = a.Posicionais.value(0);
    if (!QFileInfo(pasta).isDir())
        return Falha(QStringLiteral("a pasta \"%1\" não existe.").arg(Nativo(pasta)));
    // The store would set a file that is no history aside and start anew; a slip in --historico
    // must not do that to someone's file.
    if (QFileInfo::exists(*caminho)) {
        // This reader's scope closes its connection before THistoricoLocal opens the same file. A
        // path with no file skips the check and goes straight to the store.
        TLeitura leitura;
        if (!leitura.Abre(*caminho, erro))
            return Falha(erro);
    }
    THistoricoLocal historico;
    QString aviso;
    if (!historico.Abre(*caminho, aviso, erro))
        return Falha(erro);
    const TImportacao importacao = ImportaPasta(historico, pasta);
    TResultadoHistoricoCli r;
    if (!aviso.isEmpty())
        r.Avisos << aviso;
    r.Avisos << importacao.Recusados;
    // The refused count is the number of lines in Recusados, one per file.
    r.Saida = QStringLiteral("%1 trabalho(s) importado(s), %2 já no histórico, %3 arquivo(s) recusado(s).\n")
                  .arg(importacao.Novos).arg(importacao.JaNoHistorico).arg(importacao.Recusados.size());
    return r;
}

TResultadoHistoricoCli Exporta(const TArgumentos& a, QChar separadorDecimal)
{
    QString erro;
    const QString saida = a.Valor(QStringLiteral("-o"));
    // The output file is checked before anything is opened.
    if (saida.isEmpty())
        return Falha(QStringLiteral("falta o arquivo CSV: -o ARQ.csv"));
    const auto filtro = Filtro(a, erro);
    // Filtro runs first. When it fails, caminho stays empty, so the single test below returns the
    // filter's error already held in erro.
    const auto caminho = filtro ? CaminhoDoHistorico(a, erro) : std::nullopt;
    if (!caminho)
        return Falha(erro);
    // canonicalFilePath is empty for a path that does not exist. The exists test stops a missing
    // CSV from "matching" a missing history through two empty strings.
    if (QFileInfo::exists(saida) && QFileInfo(saida).canonicalFilePath() == QFileInfo(*caminho).canonicalFilePath())
        return Falha(QStringLiteral("o CSV não pode ser gravado sobre o próprio histórico."));
    TLeitura leitura;
    if (!leitura.Abre(*caminho, erro))
        return Falha(erro);
    // Returns the number of rows written, or nothing with the reason in erro.
    const auto linhas = ExportaCsv(leitura.Db(), *filtro, saida, {separadorDecimal}, erro);
    if (!linhas)
        return Falha(erro);
    TResultadoHistoricoCli r;
    r.Saida = QStringLiteral("%1 trabalho(s) exportado(s) para %2\n").arg(*linhas).arg(Nativo(saida));
    return r;
}

QJsonValue Numero(double v)
{
    // Rounds to two decimals, so 66.6667 becomes 6666.67, then 6667, then 66.67. A NaN or infinite
    // value, such as a rate with no jobs behind it, becomes JSON null.
    return std::isfinite(v) ? QJsonValue(std::round(v * 100) / 100) : QJsonValue(QJsonValue::Null);
}

TResultadoHistoricoCli Resumo(const TArgumentos& a, QChar)
{
    QString erro;
    const auto filtro = Filtro(a, erro);
    const auto caminho = filtro ? CaminhoDoHistorico(a, erro) : std::nullopt;
    if (!caminho)
        return Falha(erro);
    TLeitura leitura;
    if (!leitura.Abre(*caminho, erro))
        return Falha(erro);
    TOpcoesEstatisticas opcoes;
    opcoes.MaxPecas = 0;   // the summary has no use for the trend
    const auto e = Estatisticas(leitura.Db(), *filtro, erro, opcoes);
    if (!e)
        return Falha(QStringLiteral("o histórico \"%1\" não pôde ser lido: %2").arg(Nativo(*caminho), erro));
    const TResumoHistorico& s = e->Resumo;
    // A limit that was not given becomes JSON null.
    const auto data = [](const QDate& d) { return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(); };
    // Scripts read these key names. "dias" is the number of entries in PorDia, not the length of
    // the period.
    const QJsonObject json{
        {QStringLiteral("historico"), Nativo(*caminho)},
        {QStringLiteral("de"), data(filtro->De)},
        {QStringLiteral("ate"), data(filtro->Ate)},
        {QStringLiteral("trabalhos"), s.Trabalhos},
        {QStringLiteral("aprovados"), s.Aprovados},
        {QStringLiteral("reprovados"), s.Reprovados},
        {QStringLiteral("sem_veredito"), s.SemVeredito},
        {QStringLiteral("rotores"), s.Rotores},
        {QStringLiteral("aprovados_na_primeira"), s.AprovadosPrimeira},
        {QStringLiteral("taxa_aprovacao_primeira_pct"), Numero(s.TaxaPrimeira)},
        {QStringLiteral("media_inicial_pct_permissivel"), Numero(s.MediaInicialPct)},
        {QStringLiteral("media_urr_pct"), Numero(s.MediaUrr)},
        {QStringLiteral("media_reducao_esperada_pct"), Numero(s.MediaReducaoEsperada)},
        {QStringLiteral("dias"), e->PorDia.size()},
    };
    TResultadoHistoricoCli r;
    r.Saida = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    return r;
}

// The plant server and the station's name, as the options window stored them.
TConfigOpcoes OpcoesDaEstacao()
{
    // Like HistoricoDaEstacao, a missing settings file is read as an empty one.
    const QString configuracao = ArquivoDeConfiguracao();
    return LeConfigOpcoes(QFileInfo::exists(configuracao) ? TArquivoIni(configuracao) : TArquivoIni());
}

TResultadoHistoricoCli Envia(const TArgumentos& a, QChar)
{
    QString erro;
    const auto caminho = CaminhoDoHistorico(a, erro);
    if (!caminho)
        return Falha(erro);
    const TConfigOpcoes c = OpcoesDaEstacao();
    const TServidorHistorico servidor = ServidorDasOpcoes(c);
    // Checked before the local history is touched, so a station with no server configured fails
    // without opening the file.
    if (!servidor.Definido())
        return Falha(QStringLiteral("nenhum servidor da fábrica nas opções da estação (Opções, Diversos, \"Histórico de "
                                    "trabalhos...\")."));
    // Unlike importa, envia never starts a history; a missing file has nothing to send.
    if (!QFileInfo(*caminho).isFile())
        return Falha(QStringLiteral("o histórico \"%1\" não existe.").arg(Nativo(*caminho)));
    THistoricoLocal local;
    QString aviso;
    if (!local.Abre(*caminho, aviso, erro))
        return Falha(QStringLiteral("o histórico \"%1\" não pôde ser aberto: %2").arg(Nativo(*caminho), erro));
    TResultadoHistoricoCli r;
    if (!aviso.isEmpty())
        r.Avisos << aviso;
    THistoricoServidor destino;
    TResultadoEnvio envio;
    // With no connection to the server, the result is filled in by hand: not Ok, with the server's
    // reason and the local pending count. Entregues keeps its initial value, so the line below
    // still reports how many records are waiting.
    if (!destino.Abre(servidor, erro)) {
        envio.Ok = false;
        envio.Erro = erro;
        envio.Pendentes = local.Pendentes();
    } else {
        // The station name comes from the same settings as the server.
        envio = EnviaPendentes(local, destino, c.Estacao);
    }
    // This line is written whether or not the delivery succeeded.
    r.Saida = QStringLiteral("%1 registros enviados; %2 aguardando o servidor.\n").arg(envio.Entregues).arg(envio.Pendentes);
    if (!envio.Ok) {
        // The station's records are kept; a script learns it by the exit code and tries later.
        r.Codigo = HistoricoNaoEnviado;
        r.Erro = QStringLiteral("o servidor da fábrica não recebeu os registros: %1").arg(envio.Erro);
    }
    return r;
}

// Shared by several entries of the table. Comandos() reads them on its first call, so it must not
// run during static initialisation.
const QString OpcaoHistorico = QStringLiteral("--historico");
const QString OpcaoDe = QStringLiteral("--de");
const QString OpcaoAte = QStringLiteral("--ate");

// One entry per command: a new one is a line here and its function.
const QList<TComando>& Comandos()
{
    // Built once, on first use. The order here is the order of the usage lines and of the name
    // lookup.
    static const QList<TComando> comandos{
        {QStringLiteral("importa"), QStringLiteral("importa PASTA [--historico ARQ]"), {OpcaoHistorico}, 1, Importa},
        {QStringLiteral("exporta"),
         QStringLiteral("exporta [--de DATA] [--ate DATA] [--peca TEXTO] -o ARQ.csv [--historico ARQ]"),
         {OpcaoHistorico, OpcaoDe, OpcaoAte, QStringLiteral("--peca"), QStringLiteral("-o")}, 0, Exporta},
        {QStringLiteral("resumo"), QStringLiteral("resumo [--de DATA] [--ate DATA] [--historico ARQ]"),
         {OpcaoHistorico, OpcaoDe, OpcaoAte}, 0, Resumo},
        {QStringLiteral("envia"), QStringLiteral("envia [--historico ARQ]"), {OpcaoHistorico}, 0, Envia},
    };
    return comandos;
}

// Walks the arguments once, left to right. A value option consumes the next argument, anything
// else starting with "-" is refused, and the rest are positional.
std::optional<TArgumentos> LeArgumentos(const TComando& comando, const QStringList& argumentos, QString& erro)
{
    TArgumentos a;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& arg = argumentos.at(i);
        if (arg == QLatin1String("--ajuda") || arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Parsing goes on after a help flag, so an unknown option or a missing value is still
            // an error.
            a.Ajuda = true;
        } else if (comando.OpcoesAceitas.contains(arg)) {
            // The next argument is taken whatever it looks like, so "-o --de" stores "--de" as the
            // output file. Only a missing or empty next argument is refused.
            if (i + 1 >= argumentos.size() || argumentos.at(i + 1).isEmpty()) {
                erro = QStringLiteral("falta o valor depois de %1.").arg(arg);
                return std::nullopt;
            }
            if (a.Opcoes.count(arg)) {
                erro = QStringLiteral("%1 foi dado mais de uma vez.").arg(arg);
                return std::nullopt;
            }
            a.Opcoes[arg] = argumentos.at(++i);
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            erro = QStringLiteral("opção desconhecida para %1: %2").arg(comando.Nome, arg);
            return std::nullopt;
        } else {
            a.Posicionais << arg;
        }
    }
    if (!a.Ajuda && a.Posicionais.size() != comando.Posicionais) {
        // With too many arguments, the extras are named: "importa A B" reports "argumentos demais:
        // B".
        erro = a.Posicionais.size() < comando.Posicionais
                   ? QStringLiteral("faltam argumentos: %1").arg(comando.Uso)
                   : QStringLiteral("argumentos demais: %1").arg(a.Posicionais.mid(comando.Posicionais).join(u' '));
        return std::nullopt;
    }
    return a;
}

} // namespace

// The usage lines come from the command table, followed by fixed text describing the options and
// exit codes.
QString TextoDeUsoHistorico()
{
    QString comandos;
    for (const TComando& c : Comandos())
        comandos += QStringLiteral("  vx520-historico %1\n").arg(c.Uso);
    return QStringLiteral(
               "Uso:\n%1\n"
               "O histórico de trabalhos da estação sem abrir o programa.\n"
               "\n"
               "  importa PASTA      grava no histórico os arquivos .BalDados da pasta que ainda não estão nele\n"
               "  exporta            os trabalhos do período em CSV (\";\" entre campos, UTF-8), um por linha\n"
               "  resumo             números do período em JSON: trabalhos, aprovados, reprovados, taxa de\n"
               "                     aprovação na primeira, média do desbalanceamento inicial em % do\n"
               "                     permissível, média da redução na primeira correção\n"
               "  envia              entrega agora ao servidor da fábrica (o das Opções) os registros que ele\n"
               "                     ainda não tem; a senha vem de ~/.pgpass, PGPASSFILE ou pg_service.conf\n"
               "  --de, --ate DATA   período, datas da estação, inclusive (AAAA-MM-DD ou DD/MM/AAAA)\n"
               "  --peca TEXTO       só os trabalhos cuja peça contém o texto (sem diferença de maiúsculas)\n"
               "  -o ARQ.csv         arquivo gerado\n"
               "  --historico ARQ    o histórico (padrão: historico.sqlite na pasta de dados da estação)\n"
               "  --ajuda            mostra este texto\n"
               "\n"
               "Os números do CSV usam o separador decimal escolhido nas opções da estação (vírgula, se nenhum).\n"
               "Sai com 0 quando o comando foi feito (arquivos recusados na importação são avisados e não mudam\n"
               "isso); com 1 quando o servidor não recebeu os registros (eles continuam guardados na estação);\n"
               "com 2 e o motivo quando os argumentos, as datas, a pasta ou o histórico não servem.\n")
        .arg(comandos);
}

QChar DecimalCsvDaEstacao()
{
    // Only a setting of exactly "." gives a point. Any other value, or no setting at all, gives a
    // comma.
    return OpcoesDaEstacao().HistDecimalCsv == u"." ? QChar(u'.') : QChar(u',');
}

TResultadoHistoricoCli ExecutaHistorico(const QStringList& argumentos, QChar separadorDecimal)
{
    const QString nome = argumentos.value(0);
    // Help with no command prints the usage as normal output. No arguments at all is an input
    // error, with the usage appended.
    if (nome.isEmpty() || nome == QLatin1String("--ajuda") || nome == QLatin1String("--help") || nome == QLatin1String("-h")) {
        if (nome.isEmpty())
            return Falha(QStringLiteral("falta o comando.\n\n") + TextoDeUsoHistorico());
        TResultadoHistoricoCli r;
        r.Saida = TextoDeUsoHistorico();
        return r;
    }
    // Looks the name up in table order; the first entry that matches runs.
    for (const TComando& comando : Comandos()) {
        if (comando.Nome != nome)
            continue;
        QString erro;
        const auto a = LeArgumentos(comando, argumentos.mid(1), erro);
        if (!a)
            return Falha(erro + QStringLiteral("\n\n") + TextoDeUsoHistorico());
        // Help on a valid command line prints the usage and does not run the command.
        if (a->Ajuda) {
            TResultadoHistoricoCli r;
            r.Saida = TextoDeUsoHistorico();
            return r;
        }
        return comando.Executa(*a, separadorDecimal);
    }
    // A name not in the table is refused, with the usage appended.
    return Falha(QStringLiteral("comando desconhecido: %1\n\n").arg(nome) + TextoDeUsoHistorico());
}
