/*
 * Keeps the report window's additional fields and part picture in a profile file and reads them
 * back. Before writing, every field name goes through MotivosNomesDeCampos, and any refusal stops
 * the whole write, so no field is stored under a key it could not be found by. Reading applies the
 * same check: refused names come back empty and are listed in avisos. The file is loaded through
 * LeArquivoPequeno, under the same size and type limits as a data file.
 */
#include "DadosAdicionais.h"

#include "ArquivoDados.h"
#include "ArquivoIni.h"
#include "Variaveis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList CamposQueOArquivoNaoGuarda(const QStringList& nomes)
{
    QStringList problemas;
    const QStringList motivos = MotivosNomesDeCampos(nomes);
    // Reasons are indexed like the names, so each problem line names the field its reason belongs
    // to.
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        if (!motivos.at(i).isEmpty())
            problemas << QStringLiteral("campo \"%1\": %2").arg(nomes.at(i), motivos.at(i));
    }
    return problemas;
}

bool GravaDadosAdicionais(const QString& arquivo, const TDadosAdicionais& dados, QString& erro)
{
    QStringList nomes;
    for (const TCampoAdicional& campo : dados.Campos)
        nomes << campo.Nome;
    // A field written under a key it cannot be found by again would be lost without a word.
    const QStringList problemas = CamposQueOArquivoNaoGuarda(nomes);
    if (!problemas.isEmpty()) {
        erro = QStringLiteral("Nada foi gravado: um arquivo de dados adicionais não guarda estes campos "
                              "(renomeie-os no editor de relatórios):\n")
               + problemas.join(u'\n');
        return false;
    }
    TArquivoIni ini(arquivo);
    for (const TCampoAdicional& campo : dados.Campos)
        ini.WriteString(SecaoDadosAdicionais, campo.Nome, campo.Texto);
    ini.WriteString(SecaoDadosFigura, ChaveImagemPeca, dados.ImagemPeca);
    if (!ini.Salva()) {
        erro = ini.Erro();
        return false;
    }
    // Cleared on success so a reused error string holds no earlier reason.
    erro.clear();
    return true;
}

TDadosAdicionais LeDadosAdicionais(const TArquivoIni& ini, const QStringList& nomes, QStringList& avisos)
{
    avisos = CamposQueOArquivoNaoGuarda(nomes);
    const QStringList motivos = MotivosNomesDeCampos(nomes);
    TDadosAdicionais dados;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString& nome = nomes.at(i);
        // A refused name reads nothing, so a name the file merges with another never shows that
        // other field's text.
        dados.Campos.append(
            {nome, motivos.at(i).isEmpty() ? ini.ReadString(SecaoDadosAdicionais, nome, QString()) : QString()});
    }
    dados.ImagemPeca = ini.ReadString(SecaoDadosFigura, ChaveImagemPeca, QString());
    return dados;
}

std::optional<TDadosAdicionais> LeDadosAdicionais(const QString& arquivo, const QStringList& nomes, QString& erro,
                                                  QStringList& avisos)
{
    // The same reading rule as a data file: a regular file of a few hundred bytes, never a pipe.
    const std::optional<TArquivoIni> ini =
        LeArquivoPequeno(arquivo, QStringLiteral("O arquivo de dados adicionais"), erro);
    if (!ini)
        return std::nullopt;
    // The file was read; from here only avisos can carry remarks.
    erro.clear();
    return LeDadosAdicionais(*ini, nomes, avisos);
}
