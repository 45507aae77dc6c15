/*
 * Entry point of the simulator. It checks the command line, sets the line format, silence, noise
 * and starting speed, then either creates the virtual HID device or opens the pseudo-terminal and
 * registers its COM number. It then wires a control queue to a console that reads control lines
 * from stdin and reports status, commands and connection changes. It runs the event loop until a
 * "quit" request or a signal; leaving the loop normally lets the simulator's destructor remove the
 * COM link.
 */
#include "ControleSimulador.h"
#include "HidVirtual.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QSocketNotifier>

#include <csignal>
#include <optional>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Index 0 is written by the signal handler and index 1 is watched by the notifier; both stay -1 if
// socketpair fails.
int SinalPipe[2] = {-1, -1};

void AoReceberSinal(int)
{
    const char c = 1;
    // A single write is all the handler does, since the loop must react outside signal context;
    // the byte's value is not read and a failed write cannot be reported from here.
    [[maybe_unused]] const auto n = ::write(SinalPipe[0], &c, 1);
}

// SIGINT, SIGTERM and SIGHUP end the event loop normally, so the COM registration is removed.
void InstalaSinais(QCoreApplication& app)
{
    // On failure no handler is installed, so these signals keep their default action and end the
    // process without removing the registration.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SinalPipe) != 0)
        return;
    // Any data on the socket quits the loop; the notifier is owned by the application.
    auto* notificador = new QSocketNotifier(SinalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notificador, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction acao = {};
    acao.sa_handler = AoReceberSinal;
    sigemptyset(&acao.sa_mask);
    for (const int sinal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sinal, &acao, nullptr);
    // A reader of our output that goes away must not kill us before the registration is removed.
    std::signal(SIGPIPE, SIG_IGN);
}

// Status and event lines go to stdout only for Json and Texto; with Nenhuma, errors from control
// lines still go to stderr as text.
enum class TSaida { Json, Texto, Nenhuma };

void Linha(std::FILE* destino, const QString& texto)
{
    std::fputs(texto.toUtf8().constData(), destino);
    std::fputc('\n', destino);
    // Flushing each line lets a reader on a pipe see it at once instead of when a buffer fills.
    std::fflush(destino);
}

class TConsole : public QObject
{
public:
    TConsole(TSimuladorPty& simulador, TFilaControle& fila, TSaida saida)
        : FSimulador(simulador), FFila(fila), FSaida(saida)
    {
        connect(&fila, &TFilaControle::Executada, this, &TConsole::Resultado);
        connect(&simulador, &TSimuladorPty::ComandoRecebido, this, &TConsole::Comando);
        connect(&simulador, &TSimuladorPty::ConexaoMudou, this, &TConsole::Conexao);
        FEntrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(FEntrada, &QSocketNotifier::activated, this, &TConsole::LeEntrada);
    }

    void Status()
    {
        if (FSaida == TSaida::Json)
            Linha(stdout, QString::fromUtf8(QJsonDocument(FFila.Controle().Status()).toJson(QJsonDocument::Compact)));
        else if (FSaida == TSaida::Texto)
            Linha(stdout, FFila.Controle().StatusTexto());
    }

private:
    // A failed control line produces a JSON error object on stdout in Json mode, and a text
    // message on stderr in the other two modes.
    void Resultado(const QString& linha, const TResultadoControle& r)
    {
        if (!r.Ok) {
            if (FSaida == TSaida::Json)
                Linha(stdout, QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "error"}, {"line", linha.trimmed()}, {"message", r.Erro}})
                                                    .toJson(QJsonDocument::Compact)));
            else
                Linha(stderr, QStringLiteral("error: %1: %2").arg(linha.trimmed(), r.Erro));
            return;
        }
        if (linha.trimmed() == u"help")
            Linha(stderr, AjudaControle());
        if (r.MostraStatus)
            Status();
    }

    void Comando(const QByteArray& comando)
    {
        if (FSaida == TSaida::Json)
            Linha(stdout, QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "command"}, {"text", QString::fromLatin1(comando)}})
                                                .toJson(QJsonDocument::Compact)));
        else if (FSaida == TSaida::Texto)
            Linha(stdout, QStringLiteral("received %1").arg(QString::fromLatin1(comando)));
    }

    void Conexao(bool conectado)
    {
        if (FSaida == TSaida::Json)
            Linha(stdout, QString::fromUtf8(QJsonDocument(QJsonObject{{"type", "connection"}, {"connected", conectado}})
                                                .toJson(QJsonDocument::Compact)));
        else if (FSaida == TSaida::Texto)
            Linha(stdout, conectado ? QStringLiteral("program opened the port") : QStringLiteral("program closed the port"));
    }

    void LeEntrada()
    {
        char bloco[4096];
        const ssize_t lidos = ::read(STDIN_FILENO, bloco, sizeof bloco);
        // Zero or an error both count as end of input. The notifier is switched off because a
        // stdin at its end stays readable and would fire again without pause; stdin is not read
        // again after this.
        if (lidos <= 0) {
            // End of input (or /dev/null when started in the background): keep simulating.
            FEntrada->setEnabled(false);
            // A last line without a final LF is still queued.
            if (!FBuffer.isEmpty())
                FFila.Acrescenta(QString::fromUtf8(std::exchange(FBuffer, {})));
            return;
        }
        FBuffer.append(bloco, lidos);
        qsizetype fim;
        // Lines split on LF only; a partial line waits in FBuffer for the next read.
        while ((fim = FBuffer.indexOf('\n')) >= 0) {
            const QByteArray linha = FBuffer.left(fim);
            FBuffer.remove(0, fim + 1);
            FFila.Acrescenta(QString::fromUtf8(linha));
        }
    }

    TSimuladorPty& FSimulador;
    TFilaControle& FFila;
    TSaida FSaida;
    QSocketNotifier* FEntrada = nullptr;
    QByteArray FBuffer;
};

QString Ajuda(const QCommandLineParser& parser)
{
    return parser.helpText()
           + QStringLiteral(
               "\nThe simulator opens a pseudo-terminal and registers it as COM N (portas/COMN in the\n"
               "settings folder, removed on exit), so the program finds it like a serial port. While the\n"
               "rotor turns it sends one reading per period: A, B (plane 1 amplitude and phase), C, D\n"
               "(plane 2), then G while the speed settles or E once it is stable. It answers \"ATT\" with\n"
               "its identification and records \"RELE0\"/\"RELE1\". With --hid it is a USB HID device\n"
               "instead (vendor 04D8, product F1A5, made through /dev/uhid) sending the same records in\n"
               "64-byte input reports; the program never writes to it.\n\n")
           + AjudaControle()
           + QStringLiteral(
               "\nStatus (--status json): one JSON object per line on stdout: at start, after each control\n"
               "line that changes the state and on \"status\" ({\"type\":\"status\", \"com\", \"port\",\n"
               "\"connected\", \"rpm\", \"target_rpm\", \"stable\", \"planes\":[{\"amp\",\"phase\",\n"
               "\"unbalance_gmm\",\"unbalance_angle\"}], \"masses\", \"noise\", \"relay\", \"commands\", ...});\n"
               "{\"type\":\"command\",\"text\":...} for each command received from the program;\n"
               "{\"type\":\"connection\",\"connected\":true|false} when the program opens or closes the port;\n"
               "{\"type\":\"error\",\"line\":...,\"message\":...} for a bad control line.\n");
}

// What the command line asks for, checked.
struct TOpcoes
{
    // Defaults match those declared on the options in LeOpcoes.
    int Com = 41;
    double Rotacao = 2400;
    int PeriodoMs = 1000;
    bool Ruido = false;
    // Also given to the control's DefineSemente, even when noise is off.
    quint64 Semente = 1;
    QString Roteiro;
    TSaida Saida = TSaida::Json;
    bool CrLf = false;
    bool Silencioso = false;
    bool Hid = false;
};

// Reads the options. Nothing when there is nothing to run: after --help (erro empty) or for a bad
// value (its message in erro).
std::optional<TOpcoes> LeOpcoes(const QCoreApplication& app, QString& erro)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated VX520 measuring interface on a pseudo-terminal."));
    // Help is an ordinary option rather than the parser's built-in one, so what gets printed is
    // Ajuda's longer text through Linha.
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption com(QStringLiteral("com"), QStringLiteral("Register the port as COM <n>, 1 to 50; 0 registers nothing (default 41)."), QStringLiteral("n"), QStringLiteral("41"));
    const QCommandLineOption rpm(QStringLiteral("rpm"), QStringLiteral("Speed the rotor runs up to at start; 0 starts at rest (default 2400)."), QStringLiteral("rpm"), QStringLiteral("2400"));
    const QCommandLineOption periodo(QStringLiteral("period"), QStringLiteral("Milliseconds between readings; 0 sends only on \"send\" (default 1000)."), QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption ruido(QStringLiteral("noise"), QStringLiteral("Noise on amplitude, phase and speed."));
    const QCommandLineOption semente(QStringLiteral("seed"), QStringLiteral("Seed of the noise (implies --noise; default 1): the same seed gives the same readings."), QStringLiteral("s"));
    const QCommandLineOption roteiro(QStringLiteral("scenario"), QStringLiteral("Run the control lines of <file> first (then those of stdin)."), QStringLiteral("file"));
    const QCommandLineOption status(QStringLiteral("status"), QStringLiteral("Status output on stdout: json, text or none (default json)."), QStringLiteral("format"), QStringLiteral("json"));
    const QCommandLineOption crlf(QStringLiteral("crlf"), QStringLiteral("End records with CR LF instead of CR."));
    const QCommandLineOption silencioso(QStringLiteral("silent"), QStringLiteral("Start silent: take commands, never answer or send."));
    const QCommandLineOption hid(QStringLiteral("hid"), QStringLiteral("Be a USB HID device (vendor 04D8, product F1A5) through /dev/uhid instead of a serial port; needs write access to /dev/uhid."));
    parser.addOptions({ajuda, com, rpm, periodo, ruido, semente, roteiro, status, crlf, silencioso, hid});
    // process() ends the program itself on an unknown option or a missing value.
    parser.process(app);
    if (parser.isSet(ajuda)) {
        Linha(stdout, Ajuda(parser));
        return std::nullopt;  // with no error: done
    }

    TOpcoes o;
    // Every check overwrites erro, so with several bad values only the last message appears;
    // "--com 99 --status xml" reports the --status one.
    bool ok = false;
    o.Com = parser.value(com).toInt(&ok);
    if (!ok || o.Com < 0 || o.Com > 50)
        erro = QStringLiteral("--com must be 0 to 50");
    o.Rotacao = parser.value(rpm).toDouble(&ok);
    // `!(o.Rotacao >= 0)` also rejects NaN.
    if (!ok || !(o.Rotacao >= 0) || o.Rotacao > 1e6)
        erro = QStringLiteral("--rpm must be a speed from 0 to 1000000");
    o.PeriodoMs = parser.value(periodo).toInt(&ok);
    // 0 is allowed: main then starts no reading timer.
    if (!ok || o.PeriodoMs < 0)
        erro = QStringLiteral("--period must be 0 or more milliseconds");
    // Giving --seed turns noise on even without --noise.
    o.Ruido = parser.isSet(ruido) || parser.isSet(semente);
    if (parser.isSet(semente)) {
        o.Semente = parser.value(semente).toULongLong(&ok);
        if (!ok)
            erro = QStringLiteral("--seed must be a non-negative integer");
    }
    // Anything other than json, text or none is an error; json is the default.
    const QString formato = parser.value(status);
    if (formato == u"text")
        o.Saida = TSaida::Texto;
    else if (formato == u"none")
        o.Saida = TSaida::Nenhuma;
    else if (formato != u"json")
        erro = QStringLiteral("--status must be json, text or none");
    o.Roteiro = parser.value(roteiro);
    o.CrLf = parser.isSet(crlf);
    o.Silencioso = parser.isSet(silencioso);
    o.Hid = parser.isSet(hid);
    // Errors are checked only here, so all values are parsed before giving up.
    if (!erro.isEmpty())
        return std::nullopt;
    return o;
}

int Falha(const QString& texto)
{
    // Messages carry the program name, and the exit code is 1.
    Linha(stderr, QStringLiteral("vx520-sim: %1").arg(texto));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx520-sim"));
    QString erro;
    const auto opcoes = LeOpcoes(app, erro);
    if (!opcoes)
        return erro.isEmpty() ? 0 : Falha(erro);

    TSimuladorPty simulador;
    // Format and silence are set before any port exists, so the first answer already uses them.
    simulador.Protocolo().Formato().FimCrLf = opcoes->CrLf;
    simulador.DefineSilencioso(opcoes->Silencioso);
    if (opcoes->Ruido)
        simulador.Modelo().DefineRuido(TParametrosRuido{}, opcoes->Semente);
    simulador.Modelo().DefineRotacao(opcoes->Rotacao);
    QStringList linhasRoteiro;
    if (!opcoes->Roteiro.isEmpty()) {
        // The scenario is read before any device is opened or registered, so a bad file fails
        // without leaving a portas/ link behind.
        const auto linhas = LeRoteiro(opcoes->Roteiro, erro);
        if (!linhas)
            return Falha(erro);
        linhasRoteiro = *linhas;
    }
    THidVirtual hid;
    if (opcoes->Hid) {
        // Over HID the program never writes: no probe to answer, no port to register.
        if (!hid.Cria(0x04D8, 0xF1A5, QStringLiteral("VX520 (simulado)")))
            return Falha(hid.Erro());
        LigaAoHid(simulador, hid);
    } else {
        // The pseudo-terminal is opened only in this branch; with --hid, Aberto() stays false.
        if (!simulador.Abre())
            return Falha(simulador.Erro());
        // --com 0 skips registration, and the slave path is then reached only through Caminho().
        if (opcoes->Com > 0 && !simulador.RegistraPorta(opcoes->Com))
            return Falha(simulador.Erro());
    }

    TFilaControle fila(simulador);
    fila.Controle().DefineSemente(opcoes->Semente);
    TConsole console(simulador, fila, opcoes->Saida);
    // A queued connection makes quit run from inside the running event loop, even when SairPedido
    // is emitted before exec() starts.
    QObject::connect(&fila, &TFilaControle::SairPedido, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Signals are taken over only once the port is registered; one arriving earlier ends the
    // process with its default action.
    InstalaSinais(app);
    if (opcoes->PeriodoMs > 0)
        simulador.IniciaLeituras(opcoes->PeriodoMs);
    console.Status();
    // The scenario runs once the first status line, which names the port, is out.
    for (const QString& linha : linhasRoteiro)
        fila.Acrescenta(linha);
    // When the loop ends, the locals are destroyed and the simulator's destructor removes the COM
    // link it created.
    return app.exec();
}
