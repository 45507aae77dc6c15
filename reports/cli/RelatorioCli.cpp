/*
 * Turns command-line arguments into a PDF report. LeArgumentosRelatorio separates the options from
 * the two positional paths. GeraRelatorio then opens the template, reads the balancing data, fills
 * the additional fields, builds the variables with MontaPreview, prepares the document and exports
 * it. SaidaPadrao names the PDF when "-o" is absent. Each failure in GeraRelatorio returns
 * RelatorioEntradaInvalida with its reason, while pictures and fields that are left out only add
 * lines to Avisos.
 */
#include "RelatorioCli.h"

#include "ArquivoDados.h"
#include "ArquivoIni.h"
#include "ArquivoModelo.h"
#include "DadosAdicionais.h"
#include "ExportaDocumento.h"
#include "MontaPreview.h"
#include "Preparacao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString ExtensaoDados = QStringLiteral(".BalDados");

// Canonical paths resolve links and "..", so two spellings of one file compare equal. Both files
// must exist, so an output PDF that is not there yet never clashes with an input.
bool MesmoArquivo(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    return ia.exists() && ib.exists() && ia.canonicalFilePath() == ib.canonicalFilePath();
}

} // namespace

QString TextoDeUsoRelatorio()
{
    return QStringLiteral(
        "Uso: vx520-relatorio MODELO.fr3 DADOS.BalDados [-o SAIDA.pdf] [--dados ADICIONAIS.Dados]\n"
        "                       [--figura FIGURA] [--4casas]\n"
        "\n"
        "Gera em PDF o relatório de um balanceamento, como o botão \"Gerar Relatório\" da janela de\n"
        "relatórios, sem abrir janela.\n"
        "\n"
        "  MODELO.fr3               modelo de relatório\n"
        "  DADOS.BalDados           arquivo de dados de balanceamento\n"
        "  -o SAIDA.pdf             arquivo gerado (padrão: o arquivo de dados com a extensão .pdf)\n"
        "  --dados ADICIONAIS.Dados dados adicionais (Cliente, Peça, ...) e figura da peça\n"
        "  --figura FIGURA          figura da peça (substitui a do arquivo .Dados)\n"
        "  --4casas                 resultados com 4 casas decimais\n"
        "  --ajuda                  mostra este texto\n"
        "\n"
        "Os números usam o separador decimal do sistema. Sai com 0 e o nome do PDF gerado; com 2 e o\n"
        "motivo quando o modelo, os dados, os argumentos ou a gravação do PDF falham.\n");
}

std::optional<TOpcoesRelatorioCli> LeArgumentosRelatorio(const QStringList& argumentos, QString& erro)
{
    TOpcoesRelatorioCli opcoes;
    QStringList posicionais;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos.at(i);
        // The three options that take a file point valor at their own field, so one branch checks
        // and stores all of them.
        QString* valor = nullptr;
        if (a == QLatin1String("-o"))
            valor = &opcoes.Saida;
        else if (a == QLatin1String("--dados"))
            valor = &opcoes.DadosAdicionais;
        else if (a == QLatin1String("--figura"))
            valor = &opcoes.Figura;
        if (valor) {
            // An empty following argument counts as missing, so `-o ""` fails here instead of
            // leaving Saida empty.
            if (i + 1 >= argumentos.size() || argumentos.at(i + 1).isEmpty()) {
                erro = QStringLiteral("falta o arquivo depois de %1.").arg(a);
                return std::nullopt;
            }
            // Empty values are refused above, so a field that is already filled means the option
            // was given before.
            if (!valor->isEmpty()) {
                erro = QStringLiteral("%1 foi dado mais de uma vez.").arg(a);
                return std::nullopt;
            }
            *valor = argumentos.at(++i);
        } else if (a == QLatin1String("--4casas")) {
            opcoes.QuatroCasas = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            erro = QStringLiteral("opção desconhecida: %1").arg(a);
            return std::nullopt;
        } else {
            posicionais.append(a);
        }
    }
    // The first positional is always the template and the second the data file, wherever the
    // options fall between them, e.g. "m.fr3 --4casas d.BalDados".
    if (posicionais.size() < 2) {
        erro = posicionais.isEmpty() ? QStringLiteral("faltam o modelo e o arquivo de dados.")
                                     : QStringLiteral("falta o arquivo de dados.");
        return std::nullopt;
    }
    if (posicionais.size() > 2) {
        erro = QStringLiteral("argumentos demais: %1").arg(posicionais.mid(2).join(u' '));
        return std::nullopt;
    }
    if (posicionais.at(0).isEmpty() || posicionais.at(1).isEmpty()) {
        erro = QStringLiteral("o modelo e o arquivo de dados não podem ser vazios.");
        return std::nullopt;
    }
    opcoes.Modelo = posicionais.at(0);
    opcoes.Dados = posicionais.at(1);
    return opcoes;
}

QString SaidaPadrao(const QString& dados)
{
    // The extension test ignores case: "C:/x/job.baldados" gives "C:/x/job.pdf", and "job.txt"
    // gives "job.txt.pdf".
    if (dados.endsWith(ExtensaoDados, Qt::CaseInsensitive))
        return dados.left(dados.size() - ExtensaoDados.size()) + QStringLiteral(".pdf");
    return dados + QStringLiteral(".pdf");
}

TResultadoRelatorioCli GeraRelatorio(const TOpcoesRelatorioCli& opcoes, QChar separadorDecimal)
{
    TResultadoRelatorioCli r;
    // Returns a copy of r, so warnings gathered before the failure go out with the error.
    const auto falha = [&r](const QString& erro) {
        r.Codigo = RelatorioEntradaInvalida;
        r.Erro = erro;
        return r;
    };

    TModeloRelatorio modelo;
    QString erro;
    QStringList avisos;
    if (!AbreModelo(opcoes.Modelo, modelo, erro, avisos))
        return falha(erro);
    for (const QString& aviso : avisos)
        r.Avisos.append(QStringLiteral("modelo \"%1\": %2").arg(QDir::toNativeSeparators(opcoes.Modelo), aviso));
    modelo.Nome = TituloDoRelatorio(modelo, opcoes.Modelo);

    TRelatorio relatorio;
    if (!LeArquivoDados(opcoes.Dados, relatorio, false, erro))
        return falha(erro);

    QString figura;
    // Every field of the template, empty when the file has no value for it, as the report window
    // fills its fields from an opened ".Dados" file.
    const QStringList nomes = NomesDadosAdicionais(modelo);
    // With no ".Dados" file, each template field is present with an empty text.
    QList<TCampoAdicional> campos;
    for (const QString& nome : nomes)
        campos.append({nome, QString()});
    if (!opcoes.DadosAdicionais.isEmpty()) {
        QStringList naoLidos;
        const auto adicionais = LeDadosAdicionais(opcoes.DadosAdicionais, nomes, erro, naoLidos);
        if (!adicionais)
            return falha(erro);
        // A ".Dados" file replaces the whole list of fields and supplies the part's picture.
        campos = adicionais->Campos;
        figura = adicionais->ImagemPeca;
        for (const QString& aviso : naoLidos)
            r.Avisos.append(QStringLiteral("dados adicionais \"%1\": %2, o campo sai vazio.")
                                .arg(QDir::toNativeSeparators(opcoes.DadosAdicionais), aviso));
    }
    if (!opcoes.Figura.isEmpty())
        figura = opcoes.Figura;
    // The record keeps at most 255 characters of the picture path and 50 of each field's name and
    // text. MontaPreview still receives the untruncated campos, and CarregaFiguraPeca the full
    // path.
    relatorio.ImagemPeca = figura.left(255);
    for (const TCampoAdicional& campo : campos) {
        relatorio.NomeCampo.append(campo.Nome.left(50));
        relatorio.Campos.append(campo.Texto.left(50));
    }

    TVariaveisRelatorio variaveis;
    // Today's date becomes "Data Impressão", and also the job date when the record has none.
    MontaPreview(variaveis, relatorio, opcoes.QuatroCasas, separadorDecimal, campos, QDate::currentDate());
    const TDocumentoPreparado documento = Prepara(modelo, variaveis, separadorDecimal, CarregaFiguraPeca(figura));
    // Each picture left out (the part's, or one of the template's) and why; the report goes without it.
    for (const QString& aviso : documento.Avisos)
        r.Avisos.append(aviso + QStringLiteral(" O relatório sai sem ela."));

    r.Saida = opcoes.Saida.isEmpty() ? SaidaPadrao(opcoes.Dados) : opcoes.Saida;
    // A slip in the arguments must not replace the job's own files with the report.
    for (const QString& entrada : {opcoes.Modelo, opcoes.Dados, opcoes.DadosAdicionais, figura}) {
        if (!entrada.isEmpty() && MesmoArquivo(entrada, r.Saida))
            return falha(QStringLiteral("o PDF não pode ser gravado sobre \"%1\", que é uma das entradas.")
                             .arg(QDir::toNativeSeparators(entrada)));
    }
    // The export runs only after every input has been checked against the output path.
    if (!ExportaDocumento(r.Saida, documento, erro))
        return falha(erro);
    // Converted to native separators only after success, so main prints and links the path in the
    // platform's form.
    r.Saida = QDir::toNativeSeparators(r.Saida);
    return r;
}
