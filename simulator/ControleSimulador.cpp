/*
 * Parses and runs the simulator's text control lines. InterpretaControle splits a line into words
 * and turns it into a TComandoControle or an error message. LeRoteiro checks every line of a
 * scenario file this way before any of them runs. TControleSimulador::Executa applies a command to
 * the simulator and its rotor model and returns a TResultadoControle telling the caller whether to
 * show status, wait or quit; Status and StatusTexto report the state as JSON and as one line.
 * TFilaControle queues lines, runs them in order, pauses on a wait with a single-shot timer and
 * stops for good after quit.
 */
#include "ControleSimulador.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cmath>
#include <stdexcept>

namespace {

using TAcao = TComandoControle::TAcao;

// A number typed with "." or ",".
std::optional<double> Numero(QString texto)
{
    // The comma becomes a dot, so "1,5" and "1.5" both give 1.5. The finite check rejects
    // infinities and NaN, so only finite values reach the model.
    texto.replace(u',', u'.');
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

// Holds the words of one line, word 0 being the command. Each check writes its message into the
// caller's Erro and returns false, so a chain of && stops at the first failure with that message.
struct TLeitor
{
    QStringList Palavras;
    QString& Erro;

    bool Quantidade(qsizetype minimo, qsizetype maximo, const char* uso)
    {
        // n counts the words after the command: "mass 1 10 0 50" gives 4.
        const qsizetype n = Palavras.size() - 1;
        if (n >= minimo && n <= maximo)
            return true;
        Erro = QStringLiteral("usage: %1").arg(QLatin1String(uso));
        return false;
    }
    bool Plano(qsizetype i, int& plano)
    {
        // Only the exact texts "1" and "2" are planes; "01" or "1.0" are rejected.
        if (Palavras[i] == u"1" || Palavras[i] == u"2") {
            plano = Palavras[i].toInt();
            return true;
        }
        Erro = QStringLiteral("the plane must be 1 or 2: %1").arg(Palavras[i]);
        return false;
    }
    bool Valor(qsizetype i, double& valor, bool naoNegativo)
    {
        // With naoNegativo, values below zero are rejected; zero is allowed.
        const auto numero = Numero(Palavras[i]);
        if (numero && (!naoNegativo || *numero >= 0)) {
            valor = *numero;
            return true;
        }
        Erro = QStringLiteral("not a valid number: %1").arg(Palavras[i]);
        return false;
    }
    bool LigaDesliga(qsizetype i, bool& ligado)
    {
        if (Palavras[i] == u"on" || Palavras[i] == u"off") {
            ligado = Palavras[i] == u"on";
            return true;
        }
        Erro = QStringLiteral("on or off expected: %1").arg(Palavras[i]);
        return false;
    }
    bool Agora(qsizetype i, bool& imediato)
    {
        // A missing optional word is accepted and leaves imediato as it was.
        if (Palavras.size() <= i)
            return true;
        // Any word other than "now" in that place is an error.
        imediato = Palavras[i] == u"now";
        if (!imediato)
            Erro = QStringLiteral("now expected: %1").arg(Palavras[i]);
        return imediato;
    }
};

// Reads a plane and then quantos values from word 2 on. Only the first value must be non-negative:
// "unbalance 1 -5 30" fails, but "unbalance 1 5 -30" passes.
bool LePlanoEValores(TLeitor& l, TComandoControle& c, int quantos, const char* uso)
{
    if (!l.Quantidade(1 + quantos, 1 + quantos, uso) || !l.Plano(1, c.Plano))
        return false;
    for (int i = 0; i < quantos; ++i)
        if (!l.Valor(2 + i, c.Valores[static_cast<std::size_t>(i)], i == 0))
            return false;
    return true;
}

bool LeRuido(TLeitor& l, TComandoControle& c)
{
    if (!l.Quantidade(1, 2, "noise on [SEED] | noise off") || !l.LigaDesliga(1, c.Ligado))
        return false;
    // The seed is optional; "noise on" alone leaves Semente empty, and Executa then uses FSemente.
    if (l.Palavras.size() < 3)
        return true;
    bool ok = false;
    const quint64 semente = l.Palavras[2].toULongLong(&ok);
    // A seed after "off" gets the same error as an unreadable one.
    if (!ok || !c.Ligado) {
        l.Erro = QStringLiteral("not a valid seed: %1").arg(l.Palavras[2]);
        return false;
    }
    c.Semente = semente;
    return true;
}

bool LeSemArgumentos(TLeitor& l, TComandoControle& c)
{
    static const std::pair<const char16_t*, TAcao> comandos[] = {
        {u"calibrate", TAcao::Calibra}, {u"send", TAcao::Envia}, {u"status", TAcao::Status},
        {u"quit", TAcao::Sair},         {u"help", TAcao::Ajuda}};
    // Matching ignores case, as it does for the other commands.
    const QString palavra = l.Palavras[0].toLower();
    for (const auto& [nome, acao] : comandos) {
        if (palavra != QStringView(nome))
            continue;
        c.Acao = acao;
        if (l.Palavras.size() == 1)
            return true;
        l.Erro = QStringLiteral("%1 takes no arguments").arg(palavra);
        return false;
    }
    l.Erro = QStringLiteral("unknown command: %1 (help lists them)").arg(l.Palavras[0]);
    return false;
}

QJsonObject VetorJson(const char* chaveAmp, const char* chaveFase, std::complex<double> v)
{
    // Rounded so that 215 does not show as 214.99999999999997; far below any reading's digits.
    const auto arredonda = [](double x) { return std::round(x * 1e6) / 1e6; };
    // The complex vector is given as amplitude and phase under the two given keys.
    const TVibracaoPlano polar = TModeloRotor::Vetor(v);
    return {{QLatin1String(chaveAmp), arredonda(polar.Amplitude)}, {QLatin1String(chaveFase), arredonda(polar.Fase)}};
}

} // namespace

std::optional<TComandoControle> InterpretaControle(const QString& linha, QString& erro)
{
    // Static, so the pattern is built once.
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    TComandoControle c;
    const QString limpa = linha.trimmed();
    // Blank lines and # comments give the default command rather than an error, so scenario files
    // may contain them.
    if (limpa.isEmpty() || limpa.startsWith(u'#'))
        return c;
    TLeitor l{limpa.split(espacos), erro};
    const QString palavra = l.Palavras[0].toLower();
    bool ok = false;
    if (palavra == u"mass") {
        c.Acao = TAcao::Massa;
        ok = LePlanoEValores(l, c, 3, "mass P GRAMS ANGLE RADIUS");
        // The radius is Valores[2]; it is checked here because LePlanoEValores checks only the
        // first value.
        if (ok && c.Valores[2] < 0) {
            erro = QStringLiteral("the radius cannot be negative");
            ok = false;
        }
    } else if (palavra == u"remove") {
        c.Acao = TAcao::Remove;
        // "remove" alone or "remove all" leaves c.Plano at its TComandoControle default, which
        // Executa passes to RemoveMassas unchanged.
        ok = l.Quantidade(0, 1, "remove [P|all]")
             && (l.Palavras.size() == 1 || l.Palavras[1] == u"all" || l.Plano(1, c.Plano));
    } else if (palavra == u"rpm") {
        c.Acao = TAcao::Rotacao;
        ok = l.Quantidade(1, 2, "rpm N [now]") && l.Valor(1, c.Valores[0], true) && l.Agora(2, c.Imediato);
    } else if (palavra == u"stop") {
        c.Acao = TAcao::Para;
        ok = l.Quantidade(0, 1, "stop [now]") && l.Agora(1, c.Imediato);
    } else if (palavra == u"period" || palavra == u"wait") {
        c.Acao = palavra == u"period" ? TAcao::Periodo : TAcao::Espera;
        // "period 0" is accepted here; Executa treats it as stopping the readings.
        ok = l.Quantidade(1, 1, palavra == u"period" ? "period MS" : "wait MS") && l.Valor(1, c.Valores[0], true);
    } else if (palavra == u"noise") {
        c.Acao = TAcao::Ruido;
        ok = LeRuido(l, c);
    } else if (palavra == u"unbalance") {
        c.Acao = TAcao::Desbalanceamento;
        ok = LePlanoEValores(l, c, 2, "unbalance P GMM ANGLE");
    } else if (palavra == u"runout") {
        c.Acao = TAcao::Batimento;
        ok = LePlanoEValores(l, c, 2, "runout P AMP PHASE");
    } else if (palavra == u"silent") {
        c.Acao = TAcao::Silencioso;
        ok = l.Quantidade(1, 1, "silent on|off") && l.LigaDesliga(1, c.Ligado);
    } else {
        ok = LeSemArgumentos(l, c);
    }
    if (!ok)
        return std::nullopt;
    return c;
}

QString AjudaControle()
{
    return QStringLiteral(
        "Control lines (stdin or --scenario file; numbers with \".\" or \",\"; # starts a comment):\n"
        "  mass P G ANGLE RADIUS   add G grams at ANGLE degrees and RADIUS mm in plane P (1 or 2)\n"
        "  remove [P|all]          remove the masses added to plane P (default: all planes)\n"
        "  rpm N [now]             run up/down to N rpm along the ramp (now: at once, already stable)\n"
        "  stop [now]              run down to rest (the interface then goes silent)\n"
        "  calibrate               send the calibration request record F\n"
        "  send                    send one reading now\n"
        "  period MS               send a reading every MS ms (0: only on \"send\")\n"
        "  noise on [SEED] | off   noise on amplitude, phase and speed, from SEED (default --seed)\n"
        "  unbalance P GMM ANGLE   set the initial unbalance of plane P in g.mm\n"
        "  runout P AMP PHASE      set the run-out of plane P (read at any speed)\n"
        "  silent on|off           take commands but send nothing (no ATT answer, no readings)\n"
        "  status                  print the state\n"
        "  wait MS                 run the following lines MS ms later\n"
        "  quit                    remove the COM registration and exit\n"
        "  help                    this list\n");
}

std::optional<QStringList> LeRoteiro(const QString& arquivo, QString& erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        erro = QStringLiteral("%1: %2").arg(arquivo, f.errorString());
        return std::nullopt;
    }
    // Every line is parsed before any is returned, so one bad line rejects the whole file. The
    // message names the line counted from 1: a bad third line gives "file:3: reason".
    QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        QString motivo;
        if (!InterpretaControle(linhas[i], motivo)) {
            erro = QStringLiteral("%1:%2: %3").arg(arquivo).arg(i + 1).arg(motivo);
            return std::nullopt;
        }
    }
    // The lines come back raw, blanks and comments included; these parse to the do-nothing command
    // when run.
    return linhas;
}

TResultadoControle TControleSimulador::Executa(const QString& linha)
{
    QString erro;
    const auto comando = InterpretaControle(linha, erro);
    if (!comando) {
        TResultadoControle r;
        r.Ok = false;
        r.Erro = erro;
        return r;
    }
    return Executa(*comando);
}

TResultadoControle TControleSimulador::Executa(const TComandoControle& c)
{
    TResultadoControle r;
    // Status is shown by default. Help, the empty command, wait, quit and errors clear the flag
    // below.
    r.MostraStatus = true;
    TModeloRotor& modelo = FSimulador.Modelo();
    try {
        switch (c.Acao) {
        case TAcao::Nada:
        case TAcao::Ajuda:
            r.MostraStatus = false;
            break;
        case TAcao::Massa:
            modelo.AdicionaMassa(c.Plano, c.Valores[0], c.Valores[1], c.Valores[2]);
            break;
        case TAcao::Remove:
            modelo.RemoveMassas(c.Plano);
            break;
        case TAcao::Rotacao:
            c.Imediato ? modelo.FixaRotacao(c.Valores[0]) : modelo.DefineRotacao(c.Valores[0]);
            break;
        case TAcao::Para:
            c.Imediato ? modelo.FixaRotacao(0) : modelo.Para();
            break;
        case TAcao::Calibra:
            FSimulador.EnviaCalibrar();
            break;
        case TAcao::Envia:
            FSimulador.EnviaLeitura();
            break;
        case TAcao::Periodo:
            // Values below 1, such as 0 or 0.5, stop the periodic readings. Larger ones are capped
            // at 3600000 and truncated to whole ms: 250.7 gives 250.
            if (c.Valores[0] >= 1)
                FSimulador.IniciaLeituras(static_cast<int>(std::min(c.Valores[0], 3600000.0)));
            else
                FSimulador.ParaLeituras();
            break;
        case TAcao::Ruido:
            if (c.Ligado)
                modelo.DefineRuido(TParametrosRuido{}, c.Semente.value_or(FSemente));
            else
                modelo.DesligaRuido();
            break;
        case TAcao::Desbalanceamento:
            modelo.DefineDesbalanceamento(c.Plano, c.Valores[0], c.Valores[1]);
            break;
        case TAcao::Batimento:
            modelo.DefineBatimento(c.Plano, c.Valores[0], c.Valores[1]);
            break;
        case TAcao::Silencioso:
            FSimulador.DefineSilencioso(c.Ligado);
            break;
        case TAcao::Status:
            break;
        case TAcao::Espera:
            // The wait is capped at 86400000 ms before the conversion, which keeps it within int.
            r.EsperaMs = static_cast<int>(std::min(c.Valores[0], 86400000.0));
            r.MostraStatus = false;
            break;
        case TAcao::Sair:
            r.Sair = true;
            r.MostraStatus = false;
            break;
        }
    } catch (const std::invalid_argument& e) {
        r.Ok = false;
        r.Erro = QString::fromUtf8(e.what());
        r.MostraStatus = false;
    }
    return r;
}

QJsonObject TControleSimulador::Status() const
{
    const TModeloRotor& modelo = FSimulador.Modelo();
    const TLeituraRotor leitura = modelo.LeituraIdeal();
    QJsonArray planos;
    // Each plane object merges the vibration's amp and phase with the unbalance keys.
    for (int p = 1; p <= 2; ++p) {
        QJsonObject plano = VetorJson("amp", "phase", modelo.Vibracao(p));
        const QJsonObject desb = VetorJson("unbalance_gmm", "unbalance_angle", modelo.Desbalanceamento(p));
        for (auto i = desb.begin(); i != desb.end(); ++i)
            plano.insert(i.key(), i.value());
        planos.append(plano);
    }
    QJsonArray massas;
    for (const TMassaRotor& m : modelo.Massas())
        massas.append(QJsonObject{{"plane", m.Plano}, {"grams", m.Gramas}, {"angle", m.AnguloGraus}, {"radius", m.RaioMm}});
    QJsonArray comandos;
    for (const QByteArray& comando : FSimulador.ComandosRecebidos())
        comandos.append(QString::fromLatin1(comando));
    // The relay is optional: null when unset, otherwise 1 or 0.
    const auto rele = FSimulador.Protocolo().Rele();
    return {
        {"type", "status"},
        {"com", FSimulador.Com()},
        {"port", FSimulador.Caminho()},
        {"registration", FSimulador.CaminhoRegistro()},
        {"connected", FSimulador.ProgramaConectado()},
        {"rpm", leitura.Rotacao},
        {"target_rpm", modelo.RotacaoAlvo()},
        {"stable", leitura.Estavel},
        {"planes", planos},
        {"masses", massas},
        {"noise", modelo.RuidoLigado()},
        {"silent", FSimulador.Silencioso()},
        {"period_ms", FSimulador.EnviandoLeituras() ? FSimulador.Periodo() : 0},
        {"readings_sent", FSimulador.LeiturasEnviadas()},
        {"identifications", FSimulador.Protocolo().PedidosIdentificacao()},
        {"relay", rele ? QJsonValue(*rele ? 1 : 0) : QJsonValue()},
        {"commands", comandos},
    };
}

QString TControleSimulador::StatusTexto() const
{
    const QJsonObject s = Status();
    // The text is built from Status, so the line and the JSON always agree.
    QStringList partes{QStringLiteral("COM%1").arg(s["com"].toInt()), s["port"].toString(),
                       s["connected"].toBool() ? QStringLiteral("connected") : QStringLiteral("not-connected"),
                       QStringLiteral("rpm=%1/%2").arg(s["rpm"].toDouble(), 0, 'f', 0).arg(s["target_rpm"].toDouble(), 0, 'f', 0),
                       s["stable"].toBool() ? QStringLiteral("stable") : QStringLiteral("settling")};
    int p = 1;
    for (const QJsonValue& plano : s["planes"].toArray())
        partes << QStringLiteral("p%1=%2@%3 (%4 g.mm@%5)")
                      .arg(p++)
                      .arg(plano["amp"].toDouble(), 0, 'f', 3)
                      .arg(plano["phase"].toDouble(), 0, 'f', 1)
                      .arg(plano["unbalance_gmm"].toDouble(), 0, 'f', 1)
                      .arg(plano["unbalance_angle"].toDouble(), 0, 'f', 1);
    partes << QStringLiteral("masses=%1").arg(s["masses"].toArray().size())
           << QStringLiteral("relay=%1").arg(s["relay"].isNull() ? QStringLiteral("-") : QString::number(s["relay"].toInt()))
           << QStringLiteral("readings=%1").arg(s["readings_sent"].toInt());
    return partes.join(u' ');
}

TFilaControle::TFilaControle(TSimuladorPty& simulador, QObject* parent)
    : QObject(parent)
    , FControle(simulador)
{
    // Single shot, so each wait delays only the lines after it, once.
    FEspera.setSingleShot(true);
    connect(&FEspera, &QTimer::timeout, this, &TFilaControle::Continua);
}

void TFilaControle::Acrescenta(const QString& linha)
{
    FLinhas.append(linha);
    // Lines added during a wait, or while Continua runs (for instance from an Executada handler),
    // are only queued, and the loop reaches them in order.
    if (!FEspera.isActive() && !FExecutando)
        Continua();
}

void TFilaControle::Continua()
{
    FExecutando = true;
    // The guard clears FExecutando on every way out, exceptions included.
    const auto fim = qScopeGuard([this] { FExecutando = false; });
    // After quit FSaindo stays set, so lines added later are queued but never run.
    while (!FLinhas.isEmpty() && !FSaindo) {
        const QString linha = FLinhas.takeFirst();
        const TResultadoControle resultado = FControle.Executa(linha);
        emit Executada(linha, resultado);
        if (resultado.Sair) {
            FSaindo = true;
            FLinhas.clear();
            emit SairPedido();
            return;
        }
        // A wait ends this pass, and the timer's timeout calls Continua again. "wait 500" followed
        // by "send" sends 500 ms later.
        if (resultado.EsperaMs > 0) {
            FEspera.start(resultado.EsperaMs);
            return;
        }
    }
}
