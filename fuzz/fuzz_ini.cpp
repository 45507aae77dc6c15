// The profile (INI) reader and writer fed any file. Readers never fail; a file read and written
// again reads the same; a value written, saved and read back is the value written (in one line,
// trimmed and unquoted, as documented), and every other key keeps its value.
#include "ApoioFuzz.h"

#include "ArquivoIni.h"
#include "Windows1252.h"

#include <QMap>
#include <QPair>

#include <cmath>
#include <limits>

namespace {

using TChave = QPair<QString, QString>;

QString Apara(QString texto)
{
    while (!texto.isEmpty() && (texto.front() == u' ' || texto.front() == u'\t'))
        texto.remove(0, 1);
    while (!texto.isEmpty() && (texto.back() == u' ' || texto.back() == u'\t'))
        texto.chop(1);
    return texto;
}

// What a reader gets back for a value written: line breaks become spaces, blanks around it go,
// and a pair of surrounding quotes is dropped.
QString ComoLido(QString valor)
{
    valor.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    valor.replace(u'\r', u' ');
    valor.replace(u'\n', u' ');
    valor = Apara(valor);
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        valor = valor.sliced(1, valor.size() - 2);
    return valor;
}

QMap<TChave, QString> Valores(const TArquivoIni& ini)
{
    QMap<TChave, QString> valores;
    for (const QString& secao : ini.ReadSections()) {
        for (const QString& chave : ini.ReadSection(secao))
            valores.insert({secao.toLower(), chave.toLower()}, ini.ReadString(secao, chave, QStringLiteral("\x01")));
    }
    return valores;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const QChar separador = escolhas.Sim() ? u',' : u'.';
    const auto escolhaSecao = static_cast<std::size_t>(escolhas.Entre(0, 15));
    const auto escolhaChave = static_cast<std::size_t>(escolhas.Entre(0, 15));
    const auto inteiro = static_cast<qint32>(escolhas.Proximo());
    const double real = escolhas.Real();
    const QString valor = DecodificaWindows1252(escolhas.Bytes(24));
    const QByteArray arquivo = Entrada(dados, tamanho);

    const TArquivoIni ini = TArquivoIni::DeBytes(arquivo);
    const QStringList secoes = ini.ReadSections();
    for (const QString& secao : secoes) {
        Exige(ini.SectionExists(secao), "a listed section exists", secao);
        for (const QString& chave : ini.ReadSection(secao)) {
            Exige(ini.ValueExists(secao, chave), "a listed key exists", chave);
            (void)ini.ReadInteger(secao, chave, 0);
            (void)ini.ReadBool(secao, chave, false);
            const double lido = ini.ReadFloat(secao, chave, 0, separador);
            Exige(std::isfinite(lido), "a number read is finite", ini.ReadString(secao, chave, {}));
        }
    }

    // Read, written, read again: the same bytes.
    const QByteArray conteudo = ini.Conteudo();
    Exige(TArquivoIni::DeBytes(conteudo).Conteudo() == conteudo, "written again unchanged");

    // A key of the file or a new one, in a section of the file or a new one.
    const QString secao = escolhaSecao < std::size_t(secoes.size()) ? secoes[qsizetype(escolhaSecao)]
                                                                     : QStringLiteral("Balanceamento");
    const QStringList chaves = ini.ReadSection(secao);
    const QString chave = escolhaChave < std::size_t(chaves.size()) ? chaves[qsizetype(escolhaChave)]
                                                                     : QStringLiteral("Chave Nova");
    QMap<TChave, QString> esperado = Valores(ini);
    TArquivoIni escrito = ini;
    escrito.WriteString(secao, chave, valor);
    escrito.WriteInteger(QStringLiteral("Números"), QStringLiteral("Inteiro"), inteiro);
    escrito.WriteFloat(QStringLiteral("Números"), QStringLiteral("Real"), real, separador);
    // A section without a name can be read but is never written to.
    const bool gravavel = !secao.isEmpty();
    if (gravavel)
        esperado.insert({secao.toLower(), chave.toLower()}, ComoLido(valor));
    esperado.insert({QStringLiteral("números"), QStringLiteral("inteiro")}, QString::number(inteiro));
    esperado.insert({QStringLiteral("números"), QStringLiteral("real")}, RealParaTexto(real, separador));

    const TArquivoIni relido = TArquivoIni::DeBytes(escrito.Conteudo());
    const QMap<TChave, QString> obtido = Valores(relido);
    for (auto i = esperado.cbegin(); i != esperado.cend(); ++i) {
        Exige(obtido.value(i.key(), QStringLiteral("\x02")) == i.value(), "saved and read back",
              i.key().first + u'/' + i.key().second + QStringLiteral(": ") + i.value() + QStringLiteral(" -> ")
                  + obtido.value(i.key(), QStringLiteral("(missing)")));
    }
    if (gravavel)
        Exige(relido.ReadString(secao, chave, QStringLiteral("\x02")) == ComoLido(valor), "the value written is read",
              valor);
    Exige(relido.ReadInteger(QStringLiteral("Números"), QStringLiteral("Inteiro"), ~inteiro) == inteiro,
          "an integer written is read", QString::number(inteiro));
    // Near the largest double, 15 digits round beyond it and the text no longer reads back.
    if (std::abs(real) <= 1e308) {
        const double lido = relido.ReadFloat(QStringLiteral("Números"), QStringLiteral("Real"),
                                             std::numeric_limits<double>::quiet_NaN(), separador);
        Exige(std::abs(lido - real) <= 1e-14 * std::abs(real), "a real written is read to 15 digits",
              RealParaTexto(real, separador));
    }
    return 0;
}
