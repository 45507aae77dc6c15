// A calibration file (.CalBal) fed to both of its readers: the calibration window's (the values,
// the speed bars and the radii it leaves) and vx520-calc's, which finishes the calibration and
// judges vectors typed on its command line or interface records from a file. Whatever the file,
// they must not crash, and vx520-calc ends with one of its three exit codes. An input holding a
// NUL byte is a calibration file, the NUL, and the interface records for --registros.
#include "ApoioFuzz.h"

#include "ArquivoCalibracao.h"
#include "ArquivoIni.h"
#include "Calculadora.h"
#include "EstadoBalanceamento.h"
#include "Localidade.h"
#include "ValoresCalibracao.h"

#include <QDir>
#include <QFile>

namespace {

QString Grava(const QString& nome, const QByteArray& bytes)
{
    const QString caminho = QDir(PastaTemporaria().path()).filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size())
        Falha("temporary file not written", caminho);
    return caminho;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const bool virgula = escolhas.Sim();
    const auto opcoes = static_cast<std::uint8_t>(escolhas.Proximo());
    QStringList vetores;
    for (int i = 0; i < ((opcoes & 0x40) ? 2 : 4); ++i)
        vetores << QString::number(static_cast<double>(escolhas.Entre(-100, 100000)) / 100.0, 'f', 2);
    const QByteArray bytes = Entrada(dados, tamanho);
    const qsizetype nulo = bytes.indexOf('\0');
    const QByteArray calibracao = nulo < 0 ? bytes : bytes.first(nulo);

    TFormatoLocalTemporario local(virgula ? FormatoPtBR() : FormatoEnUS());

    // The calibration window's reader.
    {
        TValoresCalibracao v;
        TExtrasCalibracao extras;
        TEstadoBalanceamento estado;
        TRaiosCorrecao raios;
        (void)LeCalibracao(TArquivoIni::DeBytes(calibracao), v, extras, estado, raios);
    }

    // vx520-calc.
    QStringList argumentos;
    if (opcoes & 0x01)
        argumentos << QStringLiteral("--json");
    if (opcoes & 0x02)
        argumentos << QStringLiteral("--divisor");
    if (opcoes & 0x04)
        argumentos << QStringLiteral("--arco");
    if (opcoes & 0x08)
        argumentos << QStringLiteral("--separador") << (virgula ? QStringLiteral(",") : QStringLiteral("."));
    if (opcoes & 0x10)
        argumentos << QStringLiteral("--raio1") << QStringLiteral("120") << QStringLiteral("--raio2")
                   << QStringLiteral("80");
    const QString arquivo = Grava(QStringLiteral("rotor.CalBal"), calibracao);
    if (nulo >= 0)
        argumentos << QStringLiteral("--registros") << Grava(QStringLiteral("registros.txt"), bytes.sliced(nulo + 1))
                   << arquivo;
    else
        argumentos << arquivo << vetores;
    QString erro;
    const std::optional<TOpcoesCalc> lidas = LeArgumentos(argumentos, erro);
    Exige(lidas.has_value(), "the command line is understood", erro);
    const TSaidaCalc saida = ExecutaCalc(*lidas);
    Exige(saida.Codigo == CalcAprovado || saida.Codigo == CalcReprovado || saida.Codigo == CalcEntradaInvalida,
          "vx520-calc ends with 0, 1 or 2", QString::number(saida.Codigo));
    Exige(saida.Codigo == CalcEntradaInvalida || !saida.Saida.isEmpty(), "a verdict is printed",
          QString::fromUtf8(saida.Erro));
    return 0;
}
