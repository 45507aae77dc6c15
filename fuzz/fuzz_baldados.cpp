// A balancing data file (.BalDados) fed to the report window's reader, then a job written over it.
// The reader takes only finite numbers; the writer replaces its own keys and keeps every other
// key of the file as it was.
#include "ApoioFuzz.h"

#include "ArquivoDados.h"
#include "ArquivoIni.h"
#include "Localidade.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cmath>

namespace {

// Puts the fuzz input on disk, because the reader and the writer take a path; a short or failed
// write stops the run rather than testing part of a file.
void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size())
        Falha("temporary file not written", caminho);
}

QString Nome(const QString& secao, const QString& chave)
{
    // Lowercases both parts so keys compare without case: section "Dados" with key "DataHora"
    // gives "dados/datahora", which DoEscritor matches.
    return secao.toLower() + u'/' + chave.toLower();
}

QSet<QString> Chaves(const TArquivoIni& ini)
{
    QSet<QString> chaves;
    for (const QString& secao : ini.ReadSections()) {
        for (const QString& chave : ini.ReadSection(secao))
            chaves.insert(Nome(secao, chave));
    }
    return chaves;
}

// A value read is a finite number, or not a number when the job does not have it; never infinite.
bool FinitoOuAusente(float f)
{
    // NaN passes because the reader gives it for a value the job lacks; only infinities fail.
    return std::isfinite(f) || std::isnan(f);
}

void ExigeFinitos(const TValores& valores)
{
    // Planes are indexed 1 and 2, so index 0 of each array is never checked.
    for (int p = 1; p <= 2; ++p) {
        Exige(FinitoOuAusente(valores.Inicial[p]) && FinitoOuAusente(valores.Final[p])
                  && FinitoOuAusente(valores.Ideal[p]),
              "plane values read are finite or absent");
    }
}

QString Texto(float f)
{
    // A missing value (NaN) becomes an empty text, so the job written leaves that field empty.
    return std::isnan(f) ? QString() : QString::number(f);
}

// What the writer owns: sections it removes when the job has nothing for them, and the job's dates.
bool DoEscritor(const QString& nome)
{
    // These keys may change or vanish when the job is rewritten, so the check that other keys are
    // kept skips them.
    return nome.startsWith(QLatin1String("qualidadecalibracao/")) || nome.startsWith(QLatin1String("veredito/"))
        || nome == QLatin1String("dados/datahora") || nome == QLatin1String("dados/datacalibracao");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const bool virgula = escolhas.Sim();
    const bool usouISO = escolhas.Sim();
    const QByteArray arquivo = Entrada(dados, tamanho);
    // The temporary locale lasts the whole run, so reader and writer see the same decimal
    // separator.
    TFormatoLocalTemporario local(virgula ? FormatoPtBR() : FormatoEnUS());
    const QString caminho = QDir(PastaTemporaria().path()).filePath(QStringLiteral("job.BalDados"));
    Grava(caminho, arquivo);

    TRelatorio r;
    QString erro;
    // A refusal must carry a message and come only from a file over the size limit or one without
    // [Dados].
    if (!LeArquivoDados(caminho, r, usouISO, erro)) {
        Exige(!erro.isEmpty()
                  && (arquivo.size() > TamanhoMaximoArquivoDados
                      || !TArquivoIni::DeBytes(arquivo).SectionExists(QStringLiteral("Dados"))),
              "only a file too large or without [Dados] is refused, with a reason");
        return 0;
    }
    for (float f : {r.RPMBalanceamento, r.PesoRotor, r.Raio1, r.Raio2, r.ResidualporPlano, r.ResidualRotorKg,
                    r.RPMTrabalho})
        Exige(FinitoOuAusente(f), "numbers read are finite or absent");
    for (const TValores* v : {&r.gmm, &r.ISOG, &r.Gramas, &r.Fase})
        ExigeFinitos(*v);
    Exige(r.PlanoUsado == 1 || r.PlanoUsado == 2, "the bearing is 1 or 2");

    // The job read, written over the file it came from.
    TDadosBalanceamento job;
    job.PesoRotor = Texto(r.PesoRotor);
    job.RPMTrabalho = Texto(r.RPMTrabalho);
    job.Raio1 = Texto(r.Raio1);
    job.Raio2 = Texto(r.Raio2);
    job.RotacaoReferencia = r.RPMBalanceamento;
    job.ResidualRotorKg = r.ResidualRotorKg;
    job.ResidualPlano = r.ResidualporPlano;
    job.Valores.gmm = r.gmm;
    job.Valores.ISOG = r.ISOG;
    job.Valores.Gramas = r.Gramas;
    job.Valores.Fase = r.Fase;
    job.UmPlano = !r.DoisPlanos;
    // The job holds the bearing as a bool, true for bearing 1; the reread at the end must give the
    // same 1 or 2.
    job.PlanoUsado = r.PlanoUsado == 1;
    job.Miligramas = r.Miligramas;
    // A date the reader took from the file itself is left out of the job.
    if (!r.DataDoArquivo)
        job.DataHora = r.DataHora;
    job.Estacao = r.Estacao;
    job.ArquivoCalibracao = r.ArquivoCalibracao;
    job.DataCalibracao = r.DataCalibracao;
    job.Aprovado[0] = r.Aprovado[0];
    job.Aprovado[1] = r.Aprovado[1];
    // Writing over the file read is what lets the keys it held be checked afterwards.
    Exige(GravaArquivoDados(caminho, job, virgula ? u',' : u'.', erro), "the job is written", erro);

    // The same job in a fresh file shows exactly which keys the writer emits; removing the old
    // file keeps a previous run's keys out.
    const QString vazio = QDir(PastaTemporaria().path()).filePath(QStringLiteral("vazio.BalDados"));
    QFile::remove(vazio);
    Exige(GravaArquivoDados(vazio, job, virgula ? u',' : u'.', erro), "the job is written to a new file", erro);
    const QSet<QString> doEscritor = Chaves(TArquivoIni(vazio));

    const TArquivoIni antes = TArquivoIni::DeBytes(arquivo);
    const TArquivoIni depois(caminho);
    for (const QString& secao : antes.ReadSections()) {
        for (const QString& chave : antes.ReadSection(secao)) {
            if (doEscritor.contains(Nome(secao, chave)) || DoEscritor(Nome(secao, chave)))
                continue;
            // The default "\x01" makes a key the writer dropped differ from any value it had, even
            // an empty one.
            Exige(depois.ReadString(secao, chave, QStringLiteral("\x01")) == antes.ReadString(secao, chave, {}),
                  "a key the writer does not know is kept", Nome(secao, chave));
        }
    }

    TRelatorio relido;
    // The file rewritten must read again, with the same plane count, unit and bearing.
    Exige(LeArquivoDados(caminho, relido, usouISO, erro), "the job written reads back", erro);
    Exige(relido.DoisPlanos == r.DoisPlanos && relido.Miligramas == r.Miligramas && relido.PlanoUsado == r.PlanoUsado,
          "the job's choices read back");
    return 0;
}
