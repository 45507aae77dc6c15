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
#include <cmath>

namespace {

const int ListaMedias[] = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// A number typed by a person or a script: a point or a comma as the decimal separator.
std::optional<double> Numero(QString texto)
{
    texto = texto.trimmed();
    texto.replace(u',', u'.');
    bool ok = false;
    const double valor = QLocale::c().toDouble(texto, &ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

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
    TMediaRegistros(int medias, float referencia)
        : FMedias(medias), FReferencia(referencia)
    {
    }

    void Registro(const TRegistro& r)
    {
        const auto valor = Numero(r.Conteudo);
        switch (r.Tipo.unicode()) {
        case u'A': if (valor) FP1.Vin.Amp = static_cast<float>(*valor); break;
        case u'B': if (valor) FP1.Vin.Fase = static_cast<float>(*valor); break;
        case u'C': if (valor) FP2.Vin.Amp = static_cast<float>(*valor); break;
        case u'D': if (valor) FP2.Vin.Fase = static_cast<float>(*valor); break;
        case u'E':
            if (Completa() || !valor)
                break;
            if (FReferencia > 0 && !VerificaRotacao(static_cast<float>(*valor), FReferencia).EmFaixa) {
                ++FForaDaFaixa;
                break;
            }
            ++FConta;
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
    TVetor Media(int plano) const { return plano == 1 ? FR1 : FR2; }

private:
    int FMedias;
    float FReferencia;
    TVetorMedio FP1, FP2;
    TVetor FR1, FR2;
    int FConta = 0;
    int FForaDaFaixa = 0;
};

bool LePorta(const TOpcoesCalc& o, TLeitorRegistros& leitor, const TMediaRegistros& media, QString& erro)
{
    const std::optional<double> numero = Numero(QString(o.Porta).remove(QStringLiteral("COM"), Qt::CaseInsensitive));
    if (!numero || *numero < 1 || *numero > 50 || std::floor(*numero) != *numero) {
        erro = QStringLiteral("porta inválida: %1 (use o número da porta COM, 1 a 50)").arg(o.Porta);
        return false;
    }
    TAfComPort porta;
    porta.SetComNumber(static_cast<int>(*numero));
    bool taxaValida = false;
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
    QEventLoop laco;
    QObject::connect(&porta, &TAfComPort::DataRecived, &laco, [&] {
        leitor.Processa(porta.ReadString());
        if (media.Completa())
            laco.quit();
    });
    QObject::connect(&porta, &TAfComPort::PortaPerdida, &laco, &QEventLoop::quit);
    QTimer::singleShot(o.TempoSegundos * 1000, &laco, &QEventLoop::quit);
    laco.exec();
    return true;
}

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
    QStringList linhas = texto.split(u'\r');
    for (QString& linha : linhas)
        linha = linha.trimmed();
    return linhas.join(u' ');
}

QByteArray SaidaTexto(const std::vector<TResultadoPlano>& planos, bool aprovado, const TOpcoesCalc& o)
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
    s += aprovado ? QStringLiteral("Resultado: Aprovado\n") : QStringLiteral("Resultado: Não aprovado\n");
    return s.toUtf8();
}

QByteArray SaidaJson(const std::vector<TResultadoPlano>& planos, bool aprovado, bool miligramas, int leituras)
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
    if (leituras > 0)
        raiz.insert(QStringLiteral("leituras"), leituras);
    return QJsonDocument(raiz).toJson(QJsonDocument::Indented);
}

// The correction of plane p as its meter shows it, with its verdict.
TResultadoPlano Plano(int p, const TResultadoSolucao& solucao, const TValoresCalibracao& v, const TRaiosCorrecao& raios,
                      TEstadoBalanceamento& estado, const TOpcoesCalc& o)
{
    TResultadoPlano r;
    r.Plano = p;
    const long divisoes = std::lround(ValorCampo(p == 1 ? v.NumIODiv1 : v.NumIODiv2));
    r.Divisoes = divisoes >= 3 && divisoes <= 360 ? static_cast<int>(divisoes) : 8;
    TEntradaApresentacao& a = r.Apresentacao;
    a.Arco = o.Arco;
    a.DivisorLigado = o.Divisor;
    a.Miligramas = v.CheckBoxmg;
    a.Amplitude = solucao.Medidor(p).Amplitude;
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
        "Código de saída: 0 aprovado, 1 não aprovado, 2 entrada inválida.\n");
}

std::optional<TOpcoesCalc> LeArgumentos(const QStringList& argumentos, QString& erro)
{
    TOpcoesCalc o;
    QStringList livres;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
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
            if (!r || *r <= 0) {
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
    std::optional<TFormatoLocalTemporario> formato;
    if (o.Separador) {
        TFormatoLocal f = FormatoLocal();
        f.DecimalSeparator = *o.Separador;
        f.ThousandSeparator = *o.Separador == u',' ? u'.' : u',';
        formato.emplace(f);
    }

    const QFileInfo info(o.ArquivoCalibracao);
    if (!info.isFile() || !info.isReadable())
        return Falha(QStringLiteral("arquivo de calibração não encontrado ou ilegível: %1").arg(o.ArquivoCalibracao));

    TValoresCalibracao v;
    TExtrasCalibracao extras;
    TEstadoBalanceamento estado;
    TRaiosCorrecao raios;
    LeArquivoCalibracao(o.ArquivoCalibracao, v, extras, estado, raios);
    // The file keeps only "Mancal1": a one-plane calibration without bearing 1 was made on bearing 2.
    if (!v.RadioButtonDoisPlanos && !v.RadioButtonMancal1 && !v.RadioButtonMancal2)
        v.SelecionaMancal(2);
    if (o.Raio1)
        raios.RaioC1 = static_cast<float>(*o.Raio1);
    if (o.Raio2)
        raios.RaioC2 = static_cast<float>(*o.Raio2);

    if (const auto falta = ConfereDadosPlanos(v, TUnidadeResultado::Gramas))
        return Falha(QStringLiteral("calibração incompleta: ") + UmaLinha(falta->Mensagem));
    const TCalculoFim fim = CalculaFim(v, estado, raios);
    if (fim.Degenerada || fim.Solucao.Status == TStatusSolucao::VetoresIncoerentes)
        return Falha(QStringLiteral("Verifique se os valores dos vetores estão coerentes!"));

    // The measured vectors.
    std::array<TVetor, 2> medidos;
    int leituras = 0;
    const int emUso = v.DoisPlanos() ? 0 : (v.RadioButtonMancal2 ? 2 : 1);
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
        for (std::size_t i = 0; i + 1 < numeros.size(); i += 2) {
            const TVetor vetor{static_cast<float>(numeros[i]), static_cast<float>(numeros[i + 1])};
            if (vetor.Amp < 0 || vetor.Fase < -360 || vetor.Fase > 360)
                return Falha(QStringLiteral("vetor inválido: amplitude não negativa, fase de -360 a 360"));
            medidos[emUso == 0 ? i / 2 : static_cast<std::size_t>(emUso - 1)] = vetor;
        }
    } else {
        const int indice = std::clamp(extras.IndiceMedias, 0, 14);
        TMediaRegistros media(o.Medias.value_or(ListaMedias[indice]), estado.RotacaoReferencia);
        TEstadoLink estadoLink;
        TLeitorRegistros leitor(estadoLink);
        leitor.AoRegistro = [&](const TRegistro& r) { media.Registro(r); };
        if (!o.ArquivoRegistros.isEmpty()) {
            QFile arquivo(o.ArquivoRegistros);
            const bool aberto = o.ArquivoRegistros == QStringLiteral("-") ? arquivo.open(stdin, QIODevice::ReadOnly)
                                                                           : arquivo.open(QIODevice::ReadOnly);
            if (!aberto)
                return Falha(QStringLiteral("não foi possível ler %1: %2").arg(o.ArquivoRegistros, arquivo.errorString()));
            leitor.Processa(arquivo.readAll());
            leitor.Processa(QByteArray("\r"));
        } else {
            QString erro;
            if (!LePorta(o, leitor, media, erro))
                return Falha(erro);
        }
        if (media.Conta() == 0)
            return Falha(media.ForaDaFaixa() > 0
                             ? QStringLiteral("nenhuma leitura na faixa da rotação de referência")
                             : QStringLiteral("nenhuma leitura completa (registros A a D seguidos de E)"));
        leituras = media.Conta();
        medidos = {media.Media(1), media.Media(2)};
    }
    if (extras.UsarResidualInicial) {
        medidos[0] = SubtraiVetor(medidos[0], {static_cast<float>(ValorCampo(v.NumIOA1RI)), static_cast<float>(ValorCampo(v.NumIOF1RI))});
        medidos[1] = SubtraiVetor(medidos[1], {static_cast<float>(ValorCampo(v.NumIOA2RI)), static_cast<float>(ValorCampo(v.NumIOF2RI))});
    }

    TDadosCalibracao dados = DadosDaCalibracao(v);
    dados.RaioC1 = raios.RaioC1;
    dados.RaioC2 = raios.RaioC2;
    const TResultadoSolucao solucao =
        emUso == 0 ? CorrecaoDoisPlanos(estado.Coeficientes, medidos[0], medidos[1], dados, estado.Valores, estado.ISO1940)
                   : CorrecaoUmPlano(estado.EfeitoUmPlano, medidos[static_cast<std::size_t>(emUso - 1)], dados,
                                     estado.Valores, estado.ISO1940);
    if (solucao.Status != TStatusSolucao::Ok)
        return Falha(QStringLiteral("Verifique se os valores dos vetores estão coerentes!"));

    std::vector<TResultadoPlano> planos;
    for (int p = 1; p <= 2; ++p)
        if (v.PlanoEmUso(p))
            planos.push_back(Plano(p, solucao, v, raios, estado, o));
    const bool aprovado = Aprovado(ModoPlanos(v), estado.Valores);

    TSaidaCalc saida;
    saida.Codigo = aprovado ? CalcAprovado : CalcReprovado;
    saida.Saida = o.Json ? SaidaJson(planos, aprovado, v.CheckBoxmg, leituras) : SaidaTexto(planos, aprovado, o);
    return saida;
}
