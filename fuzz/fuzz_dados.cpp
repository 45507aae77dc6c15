// A ".Dados" file of the report window fed to its reader, asking for the fields the file itself
// names and for the values of a section "[Nomes]" taken as names, which is how a template's names
// with "=" or a leading "[" arrive. Each field asked for comes back under its own name, with the file's text or, when the
// file cannot hold such a name, empty and named in the warnings. Then the fields are written into
// a file and read back: a write that succeeds gives every field back under its own name with no
// warning, and a write refused says why and leaves the file as it was.
#include "ApoioFuzz.h"

#include "ArquivoIni.h"
#include "DadosAdicionais.h"
#include "Variaveis.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qsizetype MaximoNomes = 40;

void Grava(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size())
        Falha("temporary file not written", caminho);
}

QByteArray Conteudo(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray("\x01(missing)");
}

// A profile file gives back in one line, trimmed, unquoted and in windows-1252 what was written:
// only a text with none of that is compared.
bool VoltaIgual(const QString& texto)
{
    if (texto.contains(u'\r') || texto.contains(u'\n') || texto.contains(QChar(0)))
        return false;
    if (!texto.isEmpty()) {
        for (const QChar c : {texto.front(), texto.back()})
            if (c == u' ' || c == u'\t' || c == u'"' || c == u'\'')
                return false;
    }
    return DecodificaWindows1252(CodificaWindows1252(texto)) == texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const bool sobreOArquivo = escolhas.Sim();
    const QByteArray bytes = Entrada(dados, tamanho);
    const TArquivoIni ini = TArquivoIni::DeBytes(bytes);

    const QString secaoNomes = QStringLiteral("Nomes");
    QStringList nomes = ini.ReadSection(SecaoDadosAdicionais);
    for (const QString& chave : ini.ReadSection(secaoNomes))
        nomes << ini.ReadString(secaoNomes, chave, {});
    nomes = nomes.mid(0, MaximoNomes);

    QStringList avisos;
    TDadosAdicionais lidos = LeDadosAdicionais(ini, nomes, avisos);
    Exige(avisos == CamposQueOArquivoNaoGuarda(nomes), "the warnings name the fields the file cannot hold");
    Exige(lidos.Campos.size() == nomes.size(), "one field per name asked for");
    const QStringList motivos = MotivosNomesDeCampos(nomes);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const TCampoAdicional& campo = lidos.Campos.at(i);
        Exige(campo.Nome == nomes.at(i), "each field keeps its own name", nomes.at(i));
        const QString esperado =
            motivos.at(i).isEmpty() ? ini.ReadString(SecaoDadosAdicionais, nomes.at(i), {}) : QString();
        Exige(campo.Texto == esperado, "a field holds its text, or nothing when its name is refused", nomes.at(i));
    }
    Exige(lidos.ImagemPeca == ini.ReadString(SecaoDadosFigura, ChaveImagemPeca, {}), "the part's picture is read");

    // Texts of the file or new ones, written over the file read or into a new one.
    for (TCampoAdicional& campo : lidos.Campos) {
        if (escolhas.Sim())
            campo.Texto = DecodificaWindows1252(escolhas.Bytes(24));
    }
    const QString arquivo = QDir(PastaTemporaria().path()).filePath(QStringLiteral("job.Dados"));
    QFile::remove(arquivo);
    if (sobreOArquivo)
        Grava(arquivo, bytes);
    const QByteArray antes = Conteudo(arquivo);
    QString erro;
    if (!GravaDadosAdicionais(arquivo, lidos, erro)) {
        Exige(!erro.isEmpty() && !CamposQueOArquivoNaoGuarda(nomes).isEmpty(),
              "only fields the file cannot hold refuse a write, with the reason", erro);
        Exige(Conteudo(arquivo) == antes, "a refused write leaves the file as it was");
        return 0;
    }

    QStringList avisosRelidos;
    const std::optional<TDadosAdicionais> relidos = LeDadosAdicionais(arquivo, nomes, erro, avisosRelidos);
    Exige(relidos.has_value(), "the file written is read", erro);
    Exige(avisosRelidos.isEmpty(), "a file written reads back without warnings", avisosRelidos.join(u'\n'));
    Exige(relidos->Campos.size() == nomes.size(), "one field per name read back");
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const TCampoAdicional& campo = relidos->Campos.at(i);
        Exige(campo.Nome == nomes.at(i), "each field is read back under its own name", nomes.at(i));
        const QString& escrito = lidos.Campos.at(i).Texto;
        if (VoltaIgual(escrito))
            Exige(campo.Texto == escrito, "each field reads back its text",
                  nomes.at(i) + QStringLiteral(": ") + escrito + QStringLiteral(" -> ") + campo.Texto);
    }
    if (VoltaIgual(lidos.ImagemPeca))
        Exige(relidos->ImagemPeca == lidos.ImagemPeca, "the part's picture reads back", lidos.ImagemPeca);
    return 0;
}
