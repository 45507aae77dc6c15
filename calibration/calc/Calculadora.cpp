/*
 * Does from the command line what the calibration window's Finalizar does. LeArgumentos parses the
 * options into TOpcoesCalc. ExecutaCalc then loads and checks the calibration file, and takes the
 * measured vectors from the command line, from a record file or standard input, or from a COM
 * port. It subtracts the initial residual when the file asks for it, solves for the correction and
 * formats the result as text or JSON. Interface records pass through TLinhasLimitadas into the
 * record reader, whose callback feeds TMediaRegistros; reading stops once the averages are
 * complete. Input errors return through Falha.
 */
#include "Calculadora.h"

#include "AfComPort.h"
#include "Apresentacao.h"
#include "ArquivoCalibracao.h"
#include "LeitorRegistros.h"
#include "Localidade.h"
#include "VectormeterCalculo.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimer>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const int ListaMedias[] = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// A station's calibration file is a few kilobytes; anything much larger is not one, and reading it
// whole could take all the memory there is.
constexpr qint64 TamanhoMaximoCalibracao = 1024 * 1024;
// The longest line an interface record can fill ("E1500.25" and the like); a longer one is noise.
constexpr qsizetype ComprimentoMaximoRegistro = 64;
// Input read without a single usable reading after which the source is taken for something other
// than the interface's records (/dev/zero, a binary file).
constexpr qint64 LimiteSemLeitura = 1024 * 1024;

// A number typed by a person or a script: a point or a comma as the decimal separator.
std::optional<double> Numero(QString texto)
{
    // Commas become points and the C locale parses, so 1,5 and 1.5 both give 1.5. A text with both
    // separators, such as 1.000,5, becomes 1.000.5 and fails. Non-finite results are refused.
    texto = texto.trimmed();
    texto.replace(u',', u'.');
    bool ok = false;
    const double valor = QLocale::c().toDouble(texto, &ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

// Every error of ExecutaCalc ends here: the invalid-input code, plus one UTF-8 line in Erro that
// carries the tool's prefix and a trailing newline.
TSaidaCalc Falha(const QString& mensagem)
{
    TSaidaCalc saida;
    saida.Codigo = CalcEntradaInvalida;
    saida.Erro = (QStringLiteral("vx520-calc: ") + mensagem + u'\n').toUtf8();
    return saida;
}

// The averages of the interface's readings, as the intake builds them in normal mode: each E
// record closes a reading, used only within the speed band of the reference when there is one.
class TMediaRegistros
{
public:
    // medias is the number of readings one average needs. A referencia of 0 or less turns the
    // speed-band check off.
    TMediaRegistros(int medias, float referencia)
        : FMedias(medias), FReferencia(referencia)
    {
    }

    // A record whose number no station sends (an amplitude beyond the range of the fields, a phase
    // beyond a turn, a speed beyond RotacaoMaxima) is dropped like a malformed one, before any of
    // it reaches the averages or an integer.
    void Registro(const TRegistro& r)
    {
        // A record text that does not parse, exceeds the amplitude or angle maximum, or is not a
        // valid speed is emptied here. A to D then keep the plane's previous value, and E closes
        // no reading.
        auto valor = Numero(r.Conteudo);
        const bool amplitude = r.Tipo == u'A' || r.Tipo == u'C';
        const bool fase = r.Tipo == u'B' || r.Tipo == u'D';
        if (valor && ((amplitude && *valor > FaixaAmplitude.Maximo) || (fase && *valor > FaixaAngulo.Maximo)
                      || ((r.Tipo == u'E' || r.Tipo == u'G') && !RotacaoValida(*valor))))
            valor.reset();
        switch (r.Tipo.unicode()) {
        // A to D only store the latest amplitude and phase of each plane; nothing is averaged
        // until E arrives. So several A records before one E leave just the last of them.
        case u'A': if (valor) FP1.Vin.Amp = static_cast<float>(*valor); break;
        case u'B': if (valor) FP1.Vin.Fase = static_cast<float>(*valor); break;
        case u'C': if (valor) FP2.Vin.Amp = static_cast<float>(*valor); break;
        case u'D': if (valor) FP2.Vin.Fase = static_cast<float>(*valor); break;
        case u'E':
            // Once the wanted count is reached, later E records are ignored and the means stay
            // frozen.
            if (Completa() || !valor)
                break;
            // With a reference speed set, a reading outside its band is counted in FForaDaFaixa
            // but not averaged. This lets ExecutaCalc tell a wrong speed apart from no data at
            // all.
            if (FReferencia > 0 && !VerificaRotacao(static_cast<float>(*valor), FReferencia).EmFaixa) {
                ++FForaDaFaixa;
                break;
            }
            ++FConta;
            // Both planes are accumulated on every counted reading, even in a one-plane
            // calibration. If AcumulaMedia throws EErroMedia, that plane's accumulator restarts
            // empty, and its FR keeps the mean it last got.
            for (TVetorMedio* m : {&FP1, &FP2}) {
                try {
                    (m == &FP1 ? FR1 : FR2) = AcumulaMedia(*m, FConta);
                } catch (const EErroMedia&) {
                    *m = TVetorMedio{};
                }
            }
            break;
        default:
            break;
        }
    }

    bool Completa() const { return FConta >= FMedias; }
    int Conta() const { return FConta; }
    int ForaDaFaixa() const { return FForaDaFaixa; }
    // Any plane number other than 1 returns plane 2's mean.
    TVetor Media(int plano) const { return plano == 1 ? FR1 : FR2; }

private:
    int FMedias;
    float FReferencia;
    // FP1 and FP2 receive A to D and are passed to AcumulaMedia; FR1 and FR2 hold the means it
    // last returned.
    TVetorMedio FP1, FP2;
    TVetor FR1, FR2;
    int FConta = 0;
    int FForaDaFaixa = 0;
};

// Hands the reader whole lines of at most ComprimentoMaximoRegistro characters. A longer line
// cannot be a record: it is dropped up to its CR, so memory stays bounded whatever arrives.
class TLinhasLimitadas
{
public:
    explicit TLinhasLimitadas(TLeitorRegistros& leitor)
        : FLeitor(leitor)
    {
    }

    // Works one character at a time, so a record split across two reads is joined: FLinha carries
    // the partial line to the next call.
    void Processa(QStringView trecho)
    {
        for (const QChar c : trecho) {
            if (c == u'\r') {
                // Each kept line is handed on with its CR put back, since the CR closes a record
                // for the reader. A line being discarded is dropped at its CR, and the state then
                // resets.
                if (!FDescartando)
                    FLeitor.Processa(FLinha + u'\r');
                FLinha.clear();
                FDescartando = false;
            } else if (c == u'\n' || FDescartando) {
                // the reader drops line feeds anyway; a dropped line waits for its end
            } else if (FLinha.size() >= ComprimentoMaximoRegistro) {
                FLinha.clear();
                FDescartando = true;
            } else {
                FLinha += c;
            }
        }
    }

    // The end of the input closes a last record without its CR.
    void Fim() { Processa(u"\r"); }

private:
    TLeitorRegistros& FLeitor;
    QString FLinha;
    bool FDescartando = false;
};

// Reads the records of a file or of standard input ("-") as they arrive, in pieces, until the
// readings needed are in, the input ends, or LimiteSemLeitura bytes brought no reading.
bool LeRegistros(const QString& nome, TLinhasLimitadas& linhas, const TMediaRegistros& media, bool& semLeituras,
                 QString& erro)
{
    // For "-" the QFile is never opened and the descriptor is stdin's. For a file, its handle is
    // read directly rather than through QFile's buffer.
    QFile arquivo(nome);
    if (nome != QStringLiteral("-") && !arquivo.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("não foi possível ler %1: %2").arg(nome, arquivo.errorString());
        return false;
    }
    const int fd = nome == QStringLiteral("-") ? fileno(stdin) : arquivo.handle();
    char pedaco[4096];
    qint64 semLeitura = 0;
    // conta remembers the readings count before each chunk, so semLeitura can add up the bytes
    // that brought no new reading.
    int conta = media.Conta();
    semLeituras = false;
    // Completion is checked before each read, so reading stops as soon as the averages are full,
    // possibly leaving input unread.
    while (!media.Completa()) {
#ifdef Q_OS_WIN
        const qint64 lidos = _read(fd, pedaco, sizeof pedaco);
#else
        // One read() returns what a pipe or terminal has now, so a live source is handled as its
        // records come rather than when a buffer fills.
        const qint64 lidos = ::read(fd, pedaco, sizeof pedaco);
#endif
        // A read interrupted by a signal is retried rather than reported as an error.
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos < 0) {
            erro = QStringLiteral("não foi possível ler %1: %2").arg(nome, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (lidos == 0)
            break;
        // Bytes are decoded as Latin-1, one character per byte, so a chunk boundary can never
        // split a character.
        linhas.Processa(QString::fromLatin1(pedaco, static_cast<qsizetype>(lidos)));
        // Any chunk that adds a reading resets the sum. Without one, full 4096-byte chunks add up
        // until the sum passes 1048576 bytes, at the 257th chunk.
        semLeitura = media.Conta() == conta ? semLeitura + lidos : 0;
        conta = media.Conta();
        if (semLeitura > LimiteSemLeitura) {
            semLeituras = true;
            // Returning here skips Fim, so a partial last line is not closed. The caller turns a
            // zero count with semLeituras set into its own message.
            return true;
        }
    }
    // At the end of input the last line is closed as if by a CR. When the averages are already
    // complete, that extra record adds nothing, because E is ignored then.
    linhas.Fim();
    return true;
}

bool LePorta(const TOpcoesCalc& o, TLinhasLimitadas& leitor, const TMediaRegistros& media, QString& erro)
{
    // The text "COM" is removed in any case, and what remains must be a whole number from 1 to 50.
    // COM3 and 3 pass; COM0, 3.5 and COMX fail.
    const std::optional<double> numero = Numero(QString(o.Porta).remove(QStringLiteral("COM"), Qt::CaseInsensitive));
    if (!numero || *numero < 1 || *numero > 50 || std::floor(*numero) != *numero) {
        erro = QStringLiteral("porta inválida: %1 (use o número da porta COM, 1 a 50)").arg(o.Porta);
        return false;
    }
    TAfComPort porta;
    porta.SetComNumber(static_cast<int>(*numero));
    bool taxaValida = false;
    // Every supported rate is scanned, and the one whose bits per second equal --baud is set. No
    // match means an invalid speed.
    for (int i = 0; i < QuantidadeTaxas; ++i) {
        TBaudRate taxa;
        if (TaxaDoIndice(i, taxa) && BitsPorSegundo(taxa) == o.Baud) {
            porta.SetBaudRate(taxa);
            taxaValida = true;
        }
    }
    if (!taxaValida) {
        erro = QStringLiteral("velocidade inválida: %1").arg(o.Baud);
        return false;
    }
    try {
        porta.Open();
    } catch (const EComPort& e) {
        erro = e.Mensagem();
        return false;
    }
    // A local event loop runs until the averages are complete, the port is lost, or the --tempo
    // timeout fires. A timeout is not an error here; ExecutaCalc fails only when no reading came.
    QEventLoop laco;
    QObject::connect(&porta, &TAfComPort::DataRecived, &laco, [&] {
        leitor.Processa(QString::fromLatin1(porta.ReadString()));
        if (media.Completa())
            laco.quit();
    });
    QObject::connect(&porta, &TAfComPort::PortaPerdida, &laco, &QEventLoop::quit);
    // LeArgumentos bounds --tempo to 3600 seconds, so the milliseconds fit an int.
    QTimer::singleShot(o.TempoSegundos * 1000, &laco, &QEventLoop::quit);
    laco.exec();
    return true;
}

// One plane's result: the input and texts of its meter display, its verdict, the allowed value
// reported as "permitido", and the number of blade positions used.
struct TResultadoPlano
{
    int Plano = 1;
    TEntradaApresentacao Apresentacao;
    TTextosResultado Textos;
    TVereditoPlano Veredito;
    float Limite = 0;
    int Divisoes = 8;
};

// A panel's lines as one line, for messages and JSON.
QString UmaLinha(const QString& texto)
{
    // Panels separate lines with CR. Each line is trimmed and the lines are joined with spaces, so
    // "a\r b " gives "a b".
    QStringList linhas = texto.split(u'\r');
    for (QString& linha : linhas)
        linha = linha.trimmed();
    return linhas.join(u' ');
}

// Planes of the calibration in use, in the order of the output's planes.
std::vector<int> PlanosDaQualidade(const TQualidadeCalibracao& q)
{
    // With one plane, that plane is the bearing number, so the quality arrays below are indexed p
    // - 1, within 0..1.
    return q.DoisPlanos ? std::vector<int>{1, 2} : std::vector<int>{q.Mancal};
}

const char* CodigoMotivo(TMotivoAviso motivo)
{
    switch (motivo) {
    case TMotivoAviso::EfeitoPequeno: return "efeito_pequeno";
    case TMotivoAviso::PlanosParecidos: return "planos_parecidos";
    case TMotivoAviso::EfeitoIncerto: return "efeito_incerto";
    case TMotivoAviso::Nenhum: break;
    }
    // Nenhum maps to an empty code, which is what JSON's "motivo" holds when there is no warning.
    return "";
}

// One line on the calibration's quality; "Finalizar" would ask before using it when it ends with
// the warning.
QString LinhaQualidade(const TQualidadeCalibracao& q)
{
    QStringList efeitos;
    for (const int p : PlanosDaQualidade(q))
        efeitos << QStringLiteral("%1 no plano %2").arg(TextoPorcento(q.EfeitoProva[static_cast<std::size_t>(p - 1)])).arg(p);
    QString linha = QStringLiteral("Calibração: redução esperada %1 (5º percentil %2; abaixo de 90 % em %3 dos casos), "
                                   "efeito do peso de prova %4")
                        .arg(TextoPorcento(q.UrrEsperado), TextoPorcento(q.UrrP5), TextoPorcento(q.ChanceUrrBaixa),
                             efeitos.join(QStringLiteral(" e ")));
    if (q.Aviso) {
        // A PlanoFraco of 0 names both planes; any other value names the weak plane.
        const QString plano = q.PlanoFraco == 0 ? QStringLiteral("planos 1 e 2") : QStringLiteral("plano %1").arg(q.PlanoFraco);
        switch (q.Motivo) {
        case TMotivoAviso::EfeitoPequeno:
            linha += QStringLiteral("; aviso: efeito do peso de prova abaixo de 30 % no %1").arg(plano);
            break;
        case TMotivoAviso::PlanosParecidos:
            linha += QStringLiteral("; aviso: os planos 1 e 2 mal se distinguem");
            break;
        case TMotivoAviso::EfeitoIncerto:
        // Nenhum with Aviso set falls to the uncertain-effect wording, so every warning still gets
        // a reason.
        case TMotivoAviso::Nenhum:
            linha += QStringLiteral("; aviso: efeito do peso de prova incerto no %1").arg(plano);
            break;
        }
    }
    return linha + u'\n';
}

QJsonObject JsonQualidade(const TQualidadeCalibracao& q)
{
    // Cut to a tenth like the text line, so both say the same.
    const auto decimo = [](double v) { return std::floor(v * 10) / 10; };
    QJsonArray efeitos, pesos;
    for (const int p : PlanosDaQualidade(q)) {
        efeitos.append(decimo(q.EfeitoProva[static_cast<std::size_t>(p - 1)]));
        // Suggested weights and the conditioning are rounded to hundredths (2.567 gives 2.57),
        // whereas the percentages are cut to a tenth.
        pesos.append(std::round(q.PesoSugerido[static_cast<std::size_t>(p - 1)] * 100) / 100);
    }
    return QJsonObject{
        {QStringLiteral("urr_esperado"), decimo(q.UrrEsperado)},
        {QStringLiteral("urr_p5"), decimo(q.UrrP5)},
        {QStringLiteral("chance_urr_baixa"), decimo(q.ChanceUrrBaixa)},
        {QStringLiteral("efeito_prova"), efeitos},
        {QStringLiteral("peso_sugerido"), pesos},
        {QStringLiteral("condicionamento"), std::round(q.Condicionamento * 100) / 100},
        {QStringLiteral("aviso"), q.Aviso},
        {QStringLiteral("motivo"), QString::fromLatin1(CodigoMotivo(q.Motivo))},
        {QStringLiteral("plano_fraco"), q.PlanoFraco},
    };
}

// Prints each plane's result lines indented, the divisor lines only with --divisor, and the
// residual lines as they come, followed by the quality line and the overall result.
QByteArray SaidaTexto(const std::vector<TResultadoPlano>& planos, bool aprovado, const TOpcoesCalc& o,
                      const TQualidadeCalibracao& qualidade)
{
    QString s;
    for (const TResultadoPlano& p : planos) {
        s += QStringLiteral("Plano %1:\n").arg(p.Plano);
        for (const QString& linha : p.Textos.Resultado.split(u'\r'))
            s += QStringLiteral("  ") + linha.trimmed() + u'\n';
        if (o.Divisor)
            for (const QString& linha : p.Textos.Divisor.split(u'\r'))
                s += QStringLiteral("  Divisão: ") + linha.trimmed() + u'\n';
        for (const QString& linha : p.Veredito.TextoResidual.split(u'\r'))
            s += QStringLiteral("  ") + linha + u'\n';
        s += p.Veredito.Aprovado ? QStringLiteral("  Aprovado\n") : QStringLiteral("  Não aprovado\n");
    }
    s += LinhaQualidade(qualidade);
    s += aprovado ? QStringLiteral("Resultado: Aprovado\n") : QStringLiteral("Resultado: Não aprovado\n");
    return s.toUtf8();
}

QByteArray SaidaJson(const std::vector<TResultadoPlano>& planos, bool aprovado, bool miligramas, int leituras,
                     const TQualidadeCalibracao& qualidade)
{
    QJsonArray lista;
    for (const TResultadoPlano& p : planos) {
        const TEntradaApresentacao& a = p.Apresentacao;
        QJsonObject plano{
            {QStringLiteral("plano"), p.Plano},
            {QStringLiteral("massa"), static_cast<double>(a.Amplitude)},
            {QStringLiteral("unidade"), miligramas ? QStringLiteral("mg") : QStringLiteral("g")},
            {QStringLiteral("angulo"), static_cast<double>(a.Phase)},
            {QStringLiteral("posicao"), static_cast<double>(a.Arc)},
            {QStringLiteral("divisoes"), p.Divisoes},
            {QStringLiteral("raio"), static_cast<double>(a.RaioC)},
            {QStringLiteral("permitido"), static_cast<double>(p.Limite)},
            {QStringLiteral("aprovado"), p.Veredito.Aprovado},
            {QStringLiteral("texto"), UmaLinha(p.Textos.Resultado)},
        };
        // The "divisao" array appears only when the divisor is on, and holds the mass, angle and
        // position of the two neighbouring positions.
        if (a.DivisorLigado)
            plano.insert(QStringLiteral("divisao"), QJsonArray{
                QJsonObject{{QStringLiteral("massa"), static_cast<double>(a.Mass1)},
                            {QStringLiteral("angulo"), static_cast<double>(a.Angle1)},
                            {QStringLiteral("posicao"), a.Arc1}},
                QJsonObject{{QStringLiteral("massa"), static_cast<double>(a.Mass2)},
                            {QStringLiteral("angulo"), static_cast<double>(a.Angle2)},
                            {QStringLiteral("posicao"), a.Arc2}}});
        lista.append(plano);
    }
    QJsonObject raiz{{QStringLiteral("aprovado"), aprovado}, {QStringLiteral("planos"), lista}};
    // "leituras" is left out when the vectors came from the command line, where the count stays 0.
    if (leituras > 0)
        raiz.insert(QStringLiteral("leituras"), leituras);
    raiz.insert(QStringLiteral("qualidade"), JsonQualidade(qualidade));
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// The correction of plane p as its meter shows it, with its verdict.
TResultadoPlano Plano(int p, const TResultadoSolucao& solucao, const TValoresCalibracao& v, const TRaiosCorrecao& raios,
                      TEstadoBalanceamento& estado, const TOpcoesCalc& o)
{
    TResultadoPlano r;
    r.Plano = p;
    // The number of positions comes from the plane's trial-mass field. A value that rounds outside
    // 3..360, or a text that is not a number (read as 0), falls back to 8.
    const long divisoes = std::lround(ValorCampo(p == 1 ? v.NumIODiv1 : v.NumIODiv2));
    r.Divisoes = divisoes >= 3 && divisoes <= 360 ? static_cast<int>(divisoes) : 8;
    TEntradaApresentacao& a = r.Apresentacao;
    a.Arco = o.Arco;
    a.DivisorLigado = o.Divisor;
    a.Miligramas = v.CheckBoxmg;
    a.Amplitude = solucao.Medidor(p).Amplitude;
    // The phase is rounded to a whole degree before the position and the split are worked out, so
    // the text, the arc position and the divided masses agree.
    a.Phase = std::nearbyint(solucao.Medidor(p).Phase);
    a.Arc = PosicaoArco(a.Phase, r.Divisoes);
    const TDivisaoMassa d = DivideMassa(BuildAngles(r.Divisoes), a.Amplitude, a.Phase);
    a.Mass1 = d.m1;
    a.Mass2 = d.m2;
    a.Angle1 = std::nearbyint(d.a1);
    a.Angle2 = std::nearbyint(d.a2);
    a.Arc1 = d.Arc1;
    a.Arc2 = d.Arc2;
    a.RaioC = raios[p];
    a.Unit = o.Arco ? QStringLiteral(" arco") : QStringLiteral(" graus");
    a.Separador = FormatoLocal().DecimalSeparator;
    r.Textos = MontaTextosResultado(a);

    TEntradaVeredito e;
    e.Plano = p;
    e.RaioC = raios[p];
    e.RaioProva = ValorCampo(p == 1 ? v.NumIORaioM1 : v.NumIORaioM2);
    e.Miligramas = v.CheckBoxmg;
    e.Separador = FormatoLocal().DecimalSeparator;
    bool converter = false;
    // CompareNorma supplies the residual text and the target, but its approval is replaced: a
    // plane passes only when its final value in grams is strictly below its ideal.
    r.Veredito = CompareNorma(e, estado.Valores, converter);
    r.Veredito.Aprovado = estado.Valores.Gramas.Final[p] < estado.Valores.Gramas.Ideal[p];
    r.Limite = r.Veredito.TargetValue;
    return r;
}

} // namespace

QString TextoDeUso()
{
    return QStringLiteral(
        "Uso: vx520-calc [opções] ARQUIVO.CalBal [A1 F1 [A2 F2]]\n"
        "Termina a calibração do arquivo como \"Finalizar\" e mostra, por plano, a correção dos vetores\n"
        "medidos, o valor permitido e o veredito. Dois planos: A1 F1 A2 F2; um plano: A F do mancal.\n"
        "  --registros ARQ   registros da interface de um arquivo (\"-\": entrada padrão)\n"
        "  --porta N         registros da interface na porta COM N\n"
        "  --baud N          velocidade da porta (9600)\n"
        "  --tempo S         espera máxima pelas leituras da porta, em segundos (30)\n"
        "  --medias N        leituras por média (a do arquivo)\n"
        "  --raio1 R, --raio2 R   raio de correção em mm (o raio do peso de prova)\n"
        "  --divisor         divide a massa nas duas posições vizinhas\n"
        "  --arco            posições em número de divisão em vez de graus\n"
        "  --separador C     separador decimal da saída ('.' ou ','; o do sistema)\n"
        "  --json            saída em JSON\n"
        "A linha \"Calibração:\" (em JSON, \"qualidade\") avalia a calibração do arquivo: redução esperada\n"
        "do desbalanceamento na primeira correção, seu 5º percentil e a chance de ficar abaixo de 90 %,\n"
        "o efeito de cada peso de prova e o aviso que \"Finalizar\" daria; o arquivo não guarda a\n"
        "dispersão das leituras, só a resolução conta.\n"
        "Código de saída: 0 aprovado, 1 não aprovado, 2 entrada inválida.\n");
}

std::optional<TOpcoesCalc> LeArgumentos(const QStringList& argumentos, QString& erro)
{
    TOpcoesCalc o;
    QStringList livres;
    // Options may come in any order, mixed with positional arguments. The first positional
    // argument is the calibration file and the rest become Vetores. A repeated option overwrites
    // the earlier value.
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // valor takes the next argument by advancing i, so an option's value is never read as an
        // option. At the end of the list it records the error instead.
        const auto valor = [&]() -> std::optional<QString> {
            if (i + 1 >= argumentos.size()) {
                erro = QStringLiteral("falta o valor de %1").arg(a);
                return std::nullopt;
            }
            return argumentos[++i];
        };
        const auto inteiro = [&](int minimo, int maximo) -> std::optional<int> {
            const auto texto = valor();
            if (!texto)
                return std::nullopt;
            bool ok = false;
            // toInt takes only a plain integer, so 9600.0 or 1e4 is refused.
            const int n = texto->toInt(&ok);
            if (!ok || n < minimo || n > maximo) {
                erro = QStringLiteral("valor inválido para %1: %2").arg(a, *texto);
                return std::nullopt;
            }
            return n;
        };
        const auto raio = [&]() -> std::optional<double> {
            const auto texto = valor();
            if (!texto)
                return std::nullopt;
            const auto r = Numero(*texto);
            // Correction radii share the trial radius's range, 1e-3 to 1e6 mm.
            const TFaixaCampo faixa = FaixaDoCampo(QStringLiteral("NumIORaioM1"));
            if (!r || *r < faixa.Minimo || *r > faixa.Maximo) {
                erro = QStringLiteral("raio inválido: %1").arg(*texto);
                return std::nullopt;
            }
            return r;
        };
        if (a == QStringLiteral("--json")) {
            o.Json = true;
        } else if (a == QStringLiteral("--divisor")) {
            o.Divisor = true;
        } else if (a == QStringLiteral("--arco")) {
            o.Arco = true;
        } else if (a == QStringLiteral("--registros")) {
            const auto t = valor();
            if (!t)
                return std::nullopt;
            o.ArquivoRegistros = *t;
        } else if (a == QStringLiteral("--porta")) {
            const auto t = valor();
            if (!t)
                return std::nullopt;
            o.Porta = *t;
        } else if (a == QStringLiteral("--baud")) {
            const auto n = inteiro(1, 10000000);
            if (!n)
                return std::nullopt;
            o.Baud = *n;
        } else if (a == QStringLiteral("--tempo")) {
            const auto n = inteiro(1, 3600);
            if (!n)
                return std::nullopt;
            o.TempoSegundos = *n;
        } else if (a == QStringLiteral("--medias")) {
            const auto n = inteiro(1, 100);
            if (!n)
                return std::nullopt;
            o.Medias = *n;
        } else if (a == QStringLiteral("--raio1") || a == QStringLiteral("--raio2")) {
            const auto r = raio();
            if (!r)
                return std::nullopt;
            (a.endsWith(u'1') ? o.Raio1 : o.Raio2) = *r;
        } else if (a == QStringLiteral("--separador")) {
            const auto t = valor();
            if (!t)
                return std::nullopt;
            if (*t != QStringLiteral(".") && *t != QStringLiteral(",")) {
                erro = QStringLiteral("separador inválido: %1 (use '.' ou ',')").arg(*t);
                return std::nullopt;
            }
            o.Separador = t->at(0);
        } else if (a.startsWith(QStringLiteral("--"))) {
            erro = QStringLiteral("opção desconhecida: %1").arg(a);
            return std::nullopt;
        } else {
            livres << a;
        }
    }
    if (livres.isEmpty()) {
        erro = QStringLiteral("falta o arquivo de calibração");
        return std::nullopt;
    }
    o.ArquivoCalibracao = livres.takeFirst();
    o.Vetores = livres;
    // Exactly one source of vectors must be given; positional numbers together with --porta, for
    // example, are refused.
    const int fontes = (o.Vetores.isEmpty() ? 0 : 1) + (o.ArquivoRegistros.isEmpty() ? 0 : 1) + (o.Porta.isEmpty() ? 0 : 1);
    if (fontes != 1) {
        erro = fontes == 0 ? QStringLiteral("faltam os vetores medidos (na linha de comando, --registros ou --porta)")
                           : QStringLiteral("dê os vetores medidos de uma só fonte");
        return std::nullopt;
    }
    return o;
}

TSaidaCalc ExecutaCalc(const TOpcoesCalc& o)
{
    // With --separador, a temporary local format lasts until formato is destroyed at return. The
    // thousands separator is set to the other character so that the two never coincide.
    std::optional<TFormatoLocalTemporario> formato;
    if (o.Separador) {
        TFormatoLocal f = FormatoLocal();
        f.DecimalSeparator = *o.Separador;
        f.ThousandSeparator = *o.Separador == u',' ? u'.' : u',';
        formato.emplace(f);
    }

    const QFileInfo info(o.ArquivoCalibracao);
    // The path is checked for being a readable regular file of at most 1 MiB before
    // LeArquivoCalibracao reads it.
    if (!info.isFile() || !info.isReadable())
        return Falha(QStringLiteral("arquivo de calibração não encontrado ou ilegível: %1").arg(o.ArquivoCalibracao));
    if (info.size() > TamanhoMaximoCalibracao)
        return Falha(QStringLiteral("arquivo grande demais para uma calibração (%1 bytes; o limite é 1 MiB): %2")
                         .arg(info.size()).arg(o.ArquivoCalibracao));

    TValoresCalibracao v;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    const TLeituraCalibracao leitura = LeArquivoCalibracao(o.ArquivoCalibracao, v, extras, estado, raios);
    if (!leitura.ErroRotacaoReferencia.isEmpty())
        return Falha(leitura.ErroRotacaoReferencia);
    // Command-line radii replace the file's radii before CalculaFim, so they count in the finished
    // calibration as well as in the correction.
    if (o.Raio1)
        raios.RaioC1 = static_cast<float>(*o.Raio1);
    if (o.Raio2)
        raios.RaioC2 = static_cast<float>(*o.Raio2);

    // The check is made in grams whatever the file's unit. A missing field stops the run, with the
    // window's message flattened to one line.
    if (const auto falta = ConfereDadosPlanos(v, TUnidadeResultado::Gramas))
        return Falha(QStringLiteral("calibração incompleta: ") + UmaLinha(falta->Mensagem));
    // A degenerate or incoherent calibration stops here, before any vectors are read or a port is
    // opened.
    const TCalculoFim fim = CalculaFim(v, estado, raios);
    if (fim.Degenerada || fim.Solucao.Status == TStatusSolucao::VetoresIncoerentes)
        return Falha(QStringLiteral("Verifique se os valores dos vetores estão coerentes!"));
    // A calibration file keeps the mean vectors but not the spread of their readings: the
    // assessment counts the resolution of its fields alone.
    const TQualidadeCalibracao qualidade = AvaliaQualidade(v, TIncertezasCalibracao{});

    // The measured vectors.
    std::array<TVetor, 2> medidos;
    int leituras = 0;
    // emUso is 0 for two planes, otherwise the single plane's number. It decides how many numbers
    // are expected and which slot of medidos is filled.
    const int emUso = v.DoisPlanos() ? 0 : v.Mancal();
    if (!o.Vetores.isEmpty()) {
        const qsizetype esperados = emUso == 0 ? 4 : 2;
        if (o.Vetores.size() != esperados)
            return Falha(QStringLiteral("são esperados %1 números (amplitude e fase %2)")
                             .arg(esperados).arg(emUso == 0 ? QStringLiteral("dos planos 1 e 2")
                                                            : QStringLiteral("do plano %1").arg(emUso)));
        std::vector<double> numeros;
        for (const QString& t : o.Vetores) {
            const auto n = Numero(t);
            if (!n)
                return Falha(QStringLiteral("número inválido: %1").arg(t));
            numeros.push_back(*n);
        }
        // Numbers are taken in pairs of amplitude and phase. With one plane, the single pair goes
        // into slot Mancal - 1, so bearing 2 fills medidos[1].
        for (std::size_t i = 0; i + 1 < numeros.size(); i += 2) {
            const TVetor vetor{static_cast<float>(numeros[i]), static_cast<float>(numeros[i + 1])};
            // An amplitude of 0 is allowed here, below FaixaAmplitude's minimum. The phase is
            // checked after conversion to float.
            if (numeros[i] < 0 || numeros[i] > FaixaAmplitude.Maximo || vetor.Fase < -360 || vetor.Fase > 360)
                return Falha(QStringLiteral("vetor inválido: amplitude de 0 a %1, fase de -360 a 360")
                                 .arg(TextoValor(FaixaAmplitude.Maximo)));
            medidos[emUso == 0 ? i / 2 : static_cast<std::size_t>(emUso - 1)] = vetor;
        }
    } else {
        // The averages count comes from --medias when given, otherwise from the file's list index
        // clamped into ListaMedias.
        const int indice = std::clamp(extras.IndiceMedias, 0, 14);
        TMediaRegistros media(o.Medias.value_or(ListaMedias[indice]), estado.RotacaoReferencia);
        TEstadoLink estadoLink;
        TLeitorRegistros leitor(estadoLink);
        // Each record the reader recognises feeds the averages. The limiter sits in front of the
        // reader, so no line over 64 characters reaches it.
        leitor.AoRegistro = [&](const TRegistro& r) { media.Registro(r); };
        TLinhasLimitadas linhas(leitor);
        QString erro;
        bool semLeituras = false;
        if (!o.ArquivoRegistros.isEmpty()) {
            if (!LeRegistros(o.ArquivoRegistros, linhas, media, semLeituras, erro))
                return Falha(erro);
        } else if (!LePorta(o, linhas, media, erro)) {
            return Falha(erro);
        }
        // No reading at all is an error, and the message says whether readings came but all fell
        // outside the speed band, or 1 MiB passed without one. Fewer readings than asked, after an
        // early end of input or a port timeout, are still used.
        if (media.Conta() == 0)
            return Falha(media.ForaDaFaixa() > 0
                             ? QStringLiteral("nenhuma leitura na faixa da rotação de referência")
                         : semLeituras
                             ? QStringLiteral("nenhuma leitura completa em 1 MiB de entrada (registros A a D seguidos de E)")
                             : QStringLiteral("nenhuma leitura completa (registros A a D seguidos de E)"));
        leituras = media.Conta();
        // The means of both planes are taken; with one plane, the solver uses only the bearing's.
        medidos = {media.Media(1), media.Media(2)};
    }
    // The initial residual is read with its own range, in which amplitudes may be 0, and
    // subtracted as a vector from both planes before solving.
    if (extras.UsarResidualInicial) {
        std::array<float, 4> residual{};
        const QString nomes[] = {QStringLiteral("NumIOA1RI"), QStringLiteral("NumIOF1RI"), QStringLiteral("NumIOA2RI"),
                                 QStringLiteral("NumIOF2RI")};
        for (std::size_t i = 0; i < residual.size(); ++i) {
            // Campo cannot return nullptr here, since all four names are in the table.
            const auto n = NumeroNaFaixa(*v.Campo(nomes[i]), FaixaDoCampo(nomes[i]));
            if (!n)
                return Falha(QStringLiteral("residual inicial inválido: %1=%2").arg(nomes[i], *v.Campo(nomes[i])));
            residual[i] = static_cast<float>(*n);
        }
        medidos[0] = SubtraiVetor(medidos[0], {residual[0], residual[1]});
        medidos[1] = SubtraiVetor(medidos[1], {residual[2], residual[3]});
    }

    TDadosCalibracao dados = DadosDaCalibracao(v);
    dados.RaioC1 = raios.RaioC1;
    dados.RaioC2 = raios.RaioC2;
    // Two planes use the influence coefficients; one plane uses the single-plane effect with the
    // bearing's measured vector.
    const TResultadoSolucao solucao =
        emUso == 0 ? CorrecaoDoisPlanos(estado.Coeficientes, medidos[0], medidos[1], dados, estado.Valores, estado.ISO1940)
                   : CorrecaoUmPlano(estado.EfeitoUmPlano, medidos[static_cast<std::size_t>(emUso - 1)], dados,
                                     estado.Valores, estado.ISO1940);
    if (solucao.Status != TStatusSolucao::Ok)
        return Falha(QStringLiteral("Verifique se os valores dos vetores estão coerentes!"));

    // Only the planes in use are reported, plane 1 before plane 2.
    std::vector<TResultadoPlano> planos;
    for (int p = 1; p <= 2; ++p)
        if (v.PlanoEmUso(p))
            planos.push_back(Plano(p, solucao, v, raios, estado, o));
    // The overall verdict comes from Aprovado, applied to the plane mode and the values left in
    // estado, not from the planes' own flags.
    const bool aprovado = Aprovado(ModoPlanos(v), estado.Valores);

    TSaidaCalc saida;
    // The exit code follows the overall verdict, and the output format follows --json.
    saida.Codigo = aprovado ? CalcAprovado : CalcReprovado;
    saida.Saida = o.Json ? SaidaJson(planos, aprovado, v.CheckBoxmg, leituras, qualidade)
                         : SaidaTexto(planos, aprovado, o, qualidade);
    return saida;
}
