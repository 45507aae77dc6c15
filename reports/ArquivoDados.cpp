/*
 * Writes a balancing job to an INI data file and reads one back into a report. GravaArquivoDados
 * writes the job parameters to Dados, each plane's Inicial, Final and Ideal values to the Gramas,
 * Fase, gmm and ISOG sections, the optional calibration assessment, the dates and the verdicts,
 * then saves. LeArquivoDados reads through LeArquivoPequeno, which checks the path and size before
 * parsing, then rebuilds a TRelatorio while keeping the operator's own fields. Numbers are written
 * with the chosen separator and read with either one; a plane not in use is written empty and read
 * as NaN.
 */
#include "ArquivoDados.h"

#include "ArquivoIni.h"
#include "Localidade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const QString Dados = QStringLiteral("Dados");
// The calibration's assessment; a file of an older station has no such section.
const QString QualidadeCalibracao = QStringLiteral("QualidadeCalibracao");
// Each plane's verdict and the rotor's, as the station drove the relay; "1", "0" or empty.
const QString Veredito = QStringLiteral("Veredito");
// The job's date and time, ISO 8601 with the station's offset from UTC.
const QString DataHora = QStringLiteral("DataHora");

// No verdict is written as an empty text, so the key exists but LeVeredito reads it back as none.
QString TextoVeredito(const std::optional<bool>& aprovado)
{
    return aprovado ? (*aprovado ? QStringLiteral("1") : QStringLiteral("0")) : QString();
}

// "%2.4f": four decimals.
QString QuatroCasas(double valor, QChar separador)
{
    // QString::number always writes a dot, which is then swapped for the separator: 12.34567 with
    // ',' gives "12,3457".
    QString texto = QString::number(valor, 'f', 4);
    texto.replace(u'.', separador);
    return texto;
}

} // namespace

bool GravaArquivoDados(const QString& caminho, const TDadosBalanceamento& d, QChar separador, QString& erro)
{
    TArquivoIni ini(caminho);
    ini.WriteString(Dados, QStringLiteral("PesoRotor"), d.PesoRotor);
    ini.WriteString(Dados, QStringLiteral("ClasseISOG"), d.ClasseISOG);
    ini.WriteString(Dados, QStringLiteral("RPMTrabalho"), d.RPMTrabalho);
    ini.WriteString(Dados, QStringLiteral("RPMBalanceamento"), TextoFormatado(d.RotacaoReferencia, separador));
    ini.WriteString(Dados, QStringLiteral("Raio1"), d.Raio1);
    ini.WriteString(Dados, QStringLiteral("Raio2"), d.Raio2);
    ini.WriteString(Dados, QStringLiteral("ResidualRotorKg"), TextoFormatado(d.ResidualRotorKg, separador));
    ini.WriteString(Dados, QStringLiteral("ResidualPlano"), TextoFormatado(d.ResidualPlano, separador));

    // NaN and infinity are written as empty text. QuatroCasas chooses fixed four decimals instead
    // of FormataValor's magnitude-based count.
    const auto numero = [&](float valor) {
        if (!std::isfinite(valor))
            return QString();
        return d.QuatroCasas ? QuatroCasas(valor, separador) : TextoFormatado(valor, separador);
    };
    const TValoresBalanceamento& v = d.Valores;
    for (int p = 1; p <= 2; ++p) {
        const auto chave = [p](const char* nome) { return QLatin1String(nome) + QString::number(p); };
        // A plane the job does not balance holds whatever an earlier job left in it.
        const bool emUso = PlanoEmUso(d.UmPlano, d.PlanoUsado, p);
        // Empties every key of a plane that is not in use, and also the Inicial keys when the job
        // had no initial reading of that kind. massa governs Gramas and Fase; gmm governs gmm and
        // ISOG; Final and Ideal are written whenever the plane is in use.
        const auto valor = [&](float f, bool tem = true) { return emUso && tem ? numero(f) : QString(); };
        const bool massa = d.TemInicialMassa[p - 1];
        const bool gmm = d.TemInicialGmm[p - 1];
        // Value arrays are indexed by plane number, 1 or 2, while the Tem... flags and Aprovado
        // are indexed from 0.
        ini.WriteString(QStringLiteral("Gramas"), chave("Inicial"), valor(v.Gramas.Inicial[p], massa));
        ini.WriteString(QStringLiteral("Fase"), chave("Inicial"), valor(v.Fase.Inicial[p], massa));
        ini.WriteString(QStringLiteral("gmm"), chave("Inicial"), valor(v.gmm.Inicial[p], gmm));
        ini.WriteString(QStringLiteral("ISOG"), chave("Inicial"), valor(v.ISOG.Inicial[p], gmm));
        ini.WriteString(QStringLiteral("Gramas"), chave("Final"), valor(v.Gramas.Final[p]));
        ini.WriteString(QStringLiteral("Fase"), chave("Final"), valor(v.Fase.Final[p]));
        ini.WriteString(QStringLiteral("ISOG"), chave("Final"), valor(v.ISOG.Final[p]));
        ini.WriteString(QStringLiteral("gmm"), chave("Final"), valor(v.gmm.Final[p]));
        ini.WriteString(QStringLiteral("Gramas"), chave("Ideal"), valor(v.Gramas.Ideal[p]));
        ini.WriteString(QStringLiteral("gmm"), chave("Ideal"), valor(v.gmm.Ideal[p]));
        ini.WriteString(QStringLiteral("ISOG"), chave("Ideal"), valor(v.ISOG.Ideal[p]));
    }
    // PlanoUsado true is read back as plane 1 and false as plane 2; UmPlano is read back as the
    // negation of DoisPlanos.
    ini.WriteBool(Dados, QStringLiteral("UmPlano"), d.UmPlano);
    ini.WriteBool(Dados, QStringLiteral("PlanoUsado"), d.PlanoUsado);
    ini.WriteBool(Dados, QStringLiteral("Miligramas"), d.Miligramas);

    if (d.Qualidade.Valida) {
        const TQualidadeCalibracao& q = d.Qualidade;
        // Percentages to a tenth, cut like the calibration's own texts (29.97 % is not 30 %).
        const auto decimo = [&](double valor) {
            // The value is bounded to -1000 through 1000000, then floored to a tenth: 29.97
            // becomes 299.7, then 299, then 29.9. Negative values move away from zero: -0.05
            // becomes -0.1.
            const double cortado = std::floor(std::clamp(valor, -1000.0, 1.0e6) * 10) / 10;
            return QString::number(cortado, 'f', 1).replace(u'.', separador);
        };
        ini.WriteString(QualidadeCalibracao, QStringLiteral("ReducaoEsperada"), decimo(q.UrrEsperado));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("ReducaoP5"), decimo(q.UrrP5));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("ChanceReducaoBaixa"), decimo(q.ChanceUrrBaixa));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("EfeitoProva1"), decimo(q.EfeitoProva[0]));
        ini.WriteString(QualidadeCalibracao, QStringLiteral("EfeitoProva2"), decimo(q.EfeitoProva[1]));
        ini.WriteBool(QualidadeCalibracao, QStringLiteral("Aviso"), q.Aviso);
    } else {
        // Removes any such section already in the file, so the reader finds no ReducaoEsperada and
        // sets no assessment.
        ini.EraseSection(QualidadeCalibracao);
    }

    // Converting to a fixed offset equal to the date's own keeps that offset in the ISO text. An
    // invalid date deletes the key; on reading, a missing DataHora falls back to the file's
    // modification time.
    const auto data = [&](const QString& chave, const QDateTime& quando) {
        if (quando.isValid())
            ini.WriteString(Dados, chave, quando.toOffsetFromUtc(quando.offsetFromUtc()).toString(Qt::ISODate));
        else
            ini.DeleteKey(Dados, chave);
    };
    data(DataHora, d.DataHora);
    ini.WriteString(Dados, QStringLiteral("Estacao"), d.Estacao);
    ini.WriteString(Dados, QStringLiteral("ArquivoCalibracao"), d.ArquivoCalibracao);
    data(QStringLiteral("DataCalibracao"), d.DataCalibracao);

    // The rotor passes when every plane in use passes; a plane without a verdict leaves none.
    std::optional<bool> rotor = true;
    for (int p = 1; p <= 2; ++p) {
        const bool emUso = PlanoEmUso(d.UmPlano, d.PlanoUsado, p);
        const std::optional<bool> plano = emUso ? d.Aprovado[p - 1] : std::nullopt;
        if (emUso && rotor)
            rotor = plano ? std::optional<bool>(*rotor && *plano) : std::nullopt;
        ini.WriteString(Veredito, QStringLiteral("Plano%1").arg(p), TextoVeredito(plano));
    }
    ini.WriteString(Veredito, QStringLiteral("Rotor"), TextoVeredito(rotor));

    // On failure, erro takes the INI object's message; on success it is cleared, so no earlier
    // message is left in it.
    if (!ini.Salva()) {
        erro = ini.Erro();
        return false;
    }
    erro.clear();
    return true;
}

// tipo opens each message and is lower-cased where it falls mid-sentence. The checks run in order:
// existence, regular file, size, open, read. The first that fails sets erro and returns nothing.
std::optional<TArquivoIni> LeArquivoPequeno(const QString& caminho, const QString& tipo, QString& erro)
{
    const QFileInfo info(caminho);
    const QString nome = QDir::toNativeSeparators(caminho);
    if (!info.exists()) {
        erro = QStringLiteral("%1 \"%2\" não existe.").arg(tipo, nome);
        return std::nullopt;
    }
    // A folder, a device or a pipe is never opened: reading a pipe would wait for ever.
    if (!info.isFile()) {
        erro = info.isDir() ? QStringLiteral("%1 \"%2\" é uma pasta, não um arquivo.").arg(tipo, nome)
                            : QStringLiteral("%1 \"%2\" não é um arquivo comum.").arg(tipo, nome);
        return std::nullopt;
    }
    if (info.size() > TamanhoMaximoArquivoDados) {
        erro = QStringLiteral("%1 \"%2\" tem %3 bytes, mais do que um arquivo desse tipo pode ter.")
                   .arg(tipo, nome)
                   .arg(info.size());
        return std::nullopt;
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro = QStringLiteral("Não foi possível ler %1 \"%2\" (%3).").arg(tipo.toLower(), nome, arquivo.errorString());
        return std::nullopt;
    }
    // Reading one byte past the limit catches a file that grew after the size check; more than
    // TamanhoMaximoArquivoDados bytes read is refused.
    const QByteArray bytes = arquivo.read(TamanhoMaximoArquivoDados + 1);
    if (arquivo.error() != QFileDevice::NoError || bytes.size() > TamanhoMaximoArquivoDados) {
        erro = QStringLiteral("Não foi possível ler %1 \"%2\" (%3).").arg(tipo.toLower(), nome, arquivo.errorString());
        return std::nullopt;
    }
    return TArquivoIni::DeBytes(bytes, caminho);
}

namespace {

// A number written with either separator; not a number when the key is missing, empty or does not
// parse.
float LeNumero(const TArquivoIni& ini, const QString& secao, const QString& chave)
{
    // Dots become commas and the text is parsed with a comma separator, so "1.5" and "1,5" both
    // give 1.5. Values outside float's range give NaN, not infinity.
    QString texto = ini.ReadString(secao, chave, QString()).trimmed();
    texto.replace(u'.', u',');
    double valor = 0;
    if (texto.isEmpty() || !TextoParaReal(texto, u',', valor) || !std::isfinite(valor) || std::fabs(valor) > FLT_MAX)
        return NAN;
    return static_cast<float>(valor);
}

// "1" or "0" (any non-zero integer passes); none for an empty, missing or unreadable value.
std::optional<bool> LeVeredito(const TArquivoIni& ini, const QString& chave)
{
    bool ok = false;
    // Text that toInt cannot read, such as a word, gives no verdict.
    const int valor = ini.ReadString(Veredito, chave, QString()).trimmed().toInt(&ok);
    return ok ? std::optional<bool>(valor != 0) : std::nullopt;
}

} // namespace

// Copies Obs, NomeCampo, Campos, ImagemPeca and Resultados into a default-built report; every
// other field, the job data included, takes TRelatorio's defaults.
TRelatorio SemTrabalho(const TRelatorio& relatorio)
{
    TRelatorio r;
    r.Obs = relatorio.Obs;
    r.NomeCampo = relatorio.NomeCampo;
    r.Campos = relatorio.Campos;
    r.ImagemPeca = relatorio.ImagemPeca;
    r.Resultados = relatorio.Resultados;
    return r;
}

// relatorio is replaced only on success; on any failure it is left as it was and erro says why.
// usouISO is not read from the file but copied as given.
bool LeArquivoDados(const QString& caminho, TRelatorio& relatorio, bool usouISO, QString& erro)
{
    const std::optional<TArquivoIni> lido = LeArquivoPequeno(caminho, QStringLiteral("O arquivo de dados"), erro);
    if (!lido)
        return false;
    const TArquivoIni& ini = *lido;
    if (!ini.SectionExists(Dados)) {
        erro = QStringLiteral("\"%1\" não é um arquivo de dados de balanceamento: falta a seção [Dados].")
                   .arg(QDir::toNativeSeparators(caminho));
        return false;
    }

    // Everything of the job starts absent; what the operator typed in the window stays.
    TRelatorio r = SemTrabalho(relatorio);

    // Texts are trimmed and cut to at most 20, 60 or 260 characters.
    r.ClasseISOG = ini.ReadString(Dados, QStringLiteral("ClasseISOG"), QString()).trimmed().left(20);
    r.PesoRotor = LeNumero(ini, Dados, QStringLiteral("PesoRotor"));
    r.RPMTrabalho = LeNumero(ini, Dados, QStringLiteral("RPMTrabalho"));
    r.RPMBalanceamento = LeNumero(ini, Dados, QStringLiteral("RPMBalanceamento"));
    r.Raio1 = LeNumero(ini, Dados, QStringLiteral("Raio1"));
    r.Raio2 = LeNumero(ini, Dados, QStringLiteral("Raio2"));
    r.ResidualRotorKg = LeNumero(ini, Dados, QStringLiteral("ResidualRotorKg"));
    r.ResidualporPlano = LeNumero(ini, Dados, QStringLiteral("ResidualPlano"));

    r.UsouISO = usouISO;
    // A missing UmPlano means a two-plane job, and a missing PlanoUsado means plane 1.
    r.DoisPlanos = !ini.ReadBool(Dados, QStringLiteral("UmPlano"), false);
    r.Miligramas = ini.ReadBool(Dados, QStringLiteral("Miligramas"), false);
    r.PlanoUsado = ini.ReadBool(Dados, QStringLiteral("PlanoUsado"), true) ? 1 : 2;

    const bool temVeredito = ini.SectionExists(Veredito);
    for (int p = 1; p <= 2; ++p) {
        // All four tables start as NaN for the plane, so a plane that is not in use, or a key
        // missing from the file, reads as absent.
        TValores* todos[] = {&r.Gramas, &r.Fase, &r.gmm, &r.ISOG};
        for (TValores* v : todos)
            v->Inicial[p] = v->Final[p] = v->Ideal[p] = NAN;
        // An older station wrote both planes of a one-plane job; the other plane is an earlier job's.
        if (!PlanoEmUso(!r.DoisPlanos, r.PlanoUsado == 1, p))
            continue;
        const QString inicial = QStringLiteral("Inicial%1").arg(p);
        const QString ideal = QStringLiteral("Ideal%1").arg(p);
        const QString final = QStringLiteral("Final%1").arg(p);
        r.Gramas.Inicial[p] = LeNumero(ini, QStringLiteral("Gramas"), inicial);
        r.Fase.Inicial[p] = LeNumero(ini, QStringLiteral("Fase"), inicial);
        r.gmm.Inicial[p] = LeNumero(ini, QStringLiteral("gmm"), inicial);
        r.ISOG.Inicial[p] = LeNumero(ini, QStringLiteral("ISOG"), inicial);
        r.Gramas.Ideal[p] = LeNumero(ini, QStringLiteral("Gramas"), ideal);
        r.gmm.Ideal[p] = LeNumero(ini, QStringLiteral("gmm"), ideal);
        r.ISOG.Ideal[p] = LeNumero(ini, QStringLiteral("ISOG"), ideal);
        r.Gramas.Final[p] = LeNumero(ini, QStringLiteral("Gramas"), final);
        r.Fase.Final[p] = LeNumero(ini, QStringLiteral("Fase"), final);
        r.gmm.Final[p] = LeNumero(ini, QStringLiteral("gmm"), final);
        r.ISOG.Final[p] = LeNumero(ini, QStringLiteral("ISOG"), final);

        // The station's verdict is made on unrounded masses; working it out again from the
        // rounded ones is for files written before it was kept, and can differ at the limit.
        if (temVeredito) {
            r.Aprovado[p - 1] = LeVeredito(ini, QStringLiteral("Plano%1").arg(p));
        } else {
            // Without a Veredito section, a plane passes when its final mass is below the ideal
            // limit: Final 1.8 with Ideal 2.0 passes. A missing or non-positive limit leaves no
            // verdict. With the section present, an empty key gives none.
            const float final_ = r.Gramas.Final[p];
            const float limite = r.Gramas.Ideal[p];
            if (std::isfinite(final_) && std::isfinite(limite) && limite > 0)
                r.Aprovado[p - 1] = final_ < limite;
        }
    }

    const QString data = ini.ReadString(Dados, DataHora, QString()).trimmed();
    r.DataHora = QDateTime::fromString(data, Qt::ISODate);
    r.Estacao = ini.ReadString(Dados, QStringLiteral("Estacao"), QString()).trimmed().left(60);
    r.ArquivoCalibracao = ini.ReadString(Dados, QStringLiteral("ArquivoCalibracao"), QString()).trimmed().left(260);
    r.DataCalibracao = QDateTime::fromString(ini.ReadString(Dados, QStringLiteral("DataCalibracao"), QString()).trimmed(),
                                             Qt::ISODate);
    // A missing or unreadable DataHora is replaced by the file's modification time, and
    // DataDoArquivo marks that; an unreadable DataCalibracao simply stays invalid.
    if (!r.DataHora.isValid()) {
        r.DataHora = QFileInfo(caminho).lastModified();
        r.DataDoArquivo = true;
    }

    // The calibration's assessment, when the job had one.
    const float reducao = LeNumero(ini, QualidadeCalibracao, QStringLiteral("ReducaoEsperada"));
    // The assessment counts as present only when ReducaoEsperada parses; the other figures may
    // still be NaN.
    if (std::isfinite(reducao)) {
        r.TemQualidade = true;
        r.ReducaoEsperada = reducao;
        r.ReducaoP5 = LeNumero(ini, QualidadeCalibracao, QStringLiteral("ReducaoP5"));
        r.ChanceReducaoBaixa = LeNumero(ini, QualidadeCalibracao, QStringLiteral("ChanceReducaoBaixa"));
        r.EfeitoProva1 = LeNumero(ini, QualidadeCalibracao, QStringLiteral("EfeitoProva1"));
        r.EfeitoProva2 = LeNumero(ini, QualidadeCalibracao, QStringLiteral("EfeitoProva2"));
        r.AvisoCalibracao = ini.ReadBool(QualidadeCalibracao, QStringLiteral("Aviso"), false);
    }

    relatorio = std::move(r);
    erro.clear();
    return true;
}
