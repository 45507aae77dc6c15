// vx520-relatorio from end to end: a template, a balancing data file and, when the input has a
// third part, a ".Dados" file (the parts cut at NUL bytes, which none of these files holds). It
// either writes a PDF and ends with 0, or refuses with 2 and the reason; either way the folder
// holds nothing but its inputs and that PDF: no temporary file, no half-written one.
#include "ApoioFuzzGui.h"

#include "RelatorioCli.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace {

QString Grava(const QDir& pasta, const QString& nome, const QByteArray& bytes)
{
    const QString caminho = pasta.filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(bytes) != bytes.size())
        Falha("temporary file not written", caminho);
    return caminho;
}

QSet<QString> Conteudo(const QDir& pasta)
{
    QSet<QString> nomes;
    QDirIterator i(pasta.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDirIterator::Subdirectories);
    while (i.hasNext())
        nomes.insert(pasta.relativeFilePath(i.next()));
    return nomes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    AplicacaoGrafica();
    TEscolhas escolhas(dados, tamanho);
    const QChar separador = escolhas.Sim() ? u',' : u'.';
    const bool quatroCasas = escolhas.Sim();
    const bool saidaDada = escolhas.Sim();
    const QList<QByteArray> partes = Entrada(dados, tamanho).split('\0');

    QDir pasta(QDir(PastaTemporaria().path()).filePath(QStringLiteral("relatorio")));
    pasta.removeRecursively();
    if (!pasta.mkpath(QStringLiteral(".")))
        Falha("temporary folder not made", pasta.path());

    TOpcoesRelatorioCli opcoes;
    opcoes.Modelo = Grava(pasta, QStringLiteral("modelo.fr3"), partes.value(0));
    opcoes.Dados = Grava(pasta, QStringLiteral("job.BalDados"), partes.value(1));
    if (partes.size() > 2)
        opcoes.DadosAdicionais = Grava(pasta, QStringLiteral("job.Dados"), partes.value(2));
    if (saidaDada)
        opcoes.Saida = pasta.filePath(QStringLiteral("saída.pdf"));
    opcoes.QuatroCasas = quatroCasas;
    const QSet<QString> entradas = Conteudo(pasta);

    const TResultadoRelatorioCli r = GeraRelatorio(opcoes, separador);
    QSet<QString> esperado = entradas;
    if (r.Codigo == RelatorioGerado) {
        const QString pdf = saidaDada ? QStringLiteral("saída.pdf") : QStringLiteral("job.pdf");
        Exige(r.Saida == QDir::toNativeSeparators(pasta.filePath(pdf)), "the PDF is where it was asked for", r.Saida);
        QFile arquivo(r.Saida);
        Exige(arquivo.open(QIODevice::ReadOnly) && arquivo.read(5) == "%PDF-", "the report is a PDF", r.Saida);
        esperado.insert(pdf);
    } else {
        Exige(r.Codigo == RelatorioEntradaInvalida, "vx520-relatorio ends with 0 or 2", QString::number(r.Codigo));
        Exige(!r.Erro.isEmpty(), "a refusal says why");
    }
    const QSet<QString> deixados = Conteudo(pasta);
    Exige(deixados == esperado, "nothing but the inputs and the PDF is left in the folder",
          QStringList(deixados.cbegin(), deixados.cend()).join(u' '));
    return 0;
}
