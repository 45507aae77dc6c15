/*
 * Reads and writes the report wizard's choices in the wizard section of an ini file in the
 * configuration folder, and lists the additional field names that get refused. Reading clamps the
 * field count, cleans each field name and falls back to TEscolhasWizard's defaults key by key. The
 * boxes go through one table of keys and member pointers, so reading and writing share a single
 * list. The forms that open the file themselves create the folder first.
 */
#include "EscolhasWizard.h"

#include "ArquivoIni.h"
#include "PastasEspeciais.h"
#include "Variaveis.h"

#include <QDir>

#include <algorithm>

namespace {

// The boxes' keys in the order the wizard writes them, after the texts and the fields and before
// "QualMancal"; the defaults are those of TEscolhasWizard.
struct TChaveCaixa
{
    const char16_t* Chave;
    // This is a pointer to a bool member, applied to an object with .*.
    bool TEscolhasWizard::*Campo;
};

constexpr TChaveCaixa ChavesCaixas[] = {
    {u"MostrarRaio", &TEscolhasWizard::MostrarRaio},
    {u"MostrarRPMTrabalho", &TEscolhasWizard::MostrarRPMTrabalho},
    {u"MostrarRPMBalanceamento", &TEscolhasWizard::MostrarRPMBalanceamento},
    {u"MostrarGMM", &TEscolhasWizard::MostrarGMM},
    {u"MostrarGramas", &TEscolhasWizard::MostrarGramas},
    {u"MostrarISOG", &TEscolhasWizard::MostrarISOG},
    {u"PesoRotor", &TEscolhasWizard::PesoRotor},
    {u"DoisPlanos", &TEscolhasWizard::DoisPlanos},
    {u"Residual Rotor", &TEscolhasWizard::ResidualRotor},
    {u"ResidualporPlano", &TEscolhasWizard::ResidualPlano},
};

const QString ChaveLogotipo = QStringLiteral("Logotipo");
const QString ChaveDesenho = QStringLiteral("Desenho");
const QString ChaveNumeroCampos = QStringLiteral("NumeroCampos");
const QString ChaveQualMancal = QStringLiteral("QualMancal");

// Field numbers start at 1, giving "Campo1", "Campo2" and so on.
QString ChaveCampo(int k)
{
    return QStringLiteral("Campo") + QString::number(k);
}

bool CriaPasta()
{
    // mkpath also returns true when the folder already exists.
    return QDir().mkpath(PastaDeConfiguracao());
}

} // namespace

QString ArquivoDoWizard()
{
    return PastaDeConfiguracao() + QStringLiteral("Relatório.ini");
}

// Empty names, and repeats after cleaning, are skipped before the check. So each refusal carries
// the number of the first field with that name; if fields 1 and 3 both clean to "X", only field 1
// is checked.
QStringList CamposRecusados(const TEscolhasWizard& escolhas)
{
    QStringList nomes;
    QList<int> linhas;
    for (int k = 1; k <= escolhas.NumeroCampos; ++k) {
        const QString nome = LimpaNomeVariavel(escolhas.Campo(k));
        if (!nome.isEmpty() && !nomes.contains(nome)) {
            nomes << nome;
            linhas << k;
        }
    }
    QStringList recusados;
    const QStringList motivos = MotivosNomesDeCampos(nomes);
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        if (!motivos.at(i).isEmpty())
            recusados << QStringLiteral("Campo %1, \"%2\": %3").arg(linhas.at(i)).arg(nomes.at(i), motivos.at(i));
    }
    return recusados;
}

TEscolhasWizard LeEscolhasWizard(const TArquivoIni& ini)
{
    const TEscolhasWizard padrao;
    TEscolhasWizard e;
    e.Logotipo = ini.ReadString(SecaoWizard, ChaveLogotipo, padrao.Logotipo);
    e.Desenho = ini.ReadString(SecaoWizard, ChaveDesenho, padrao.Desenho);
    // Only the clamped number of fields is read, so keys numbered above it are ignored.
    e.NumeroCampos = std::clamp(ini.ReadInteger(SecaoWizard, ChaveNumeroCampos, padrao.NumeroCampos),
                                TEscolhasWizard::MinimoCampos, TEscolhasWizard::MaximoCampos);
    for (int k = 1; k <= e.NumeroCampos; ++k)
        e.Campos << LimpaNomeVariavel(ini.ReadString(SecaoWizard, ChaveCampo(k), QString()));
    for (const TChaveCaixa& c : ChavesCaixas)
        e.*c.Campo = ini.ReadBool(SecaoWizard, QString::fromUtf16(c.Chave), padrao.*c.Campo);
    // The bearing list has two entries; any other number would select none.
    e.QualMancal = ini.ReadInteger(SecaoWizard, ChaveQualMancal, padrao.QualMancal) == 2 ? 2 : 1;
    return e;
}

TEscolhasWizard LeEscolhasWizard()
{
    // When the folder cannot be made, the choices are read from a TArquivoIni built without a file
    // name.
    if (!CriaPasta())
        return LeEscolhasWizard(TArquivoIni());
    return LeEscolhasWizard(TArquivoIni(ArquivoDoWizard()));
}

// Keys are written in the order they are read. Field keys above NumeroCampos are not written.
void GravaEscolhasWizard(TArquivoIni& ini, const TEscolhasWizard& e)
{
    ini.WriteString(SecaoWizard, ChaveLogotipo, e.Logotipo);
    ini.WriteString(SecaoWizard, ChaveDesenho, e.Desenho);
    ini.WriteInteger(SecaoWizard, ChaveNumeroCampos, e.NumeroCampos);
    for (int k = 1; k <= e.NumeroCampos; ++k)
        ini.WriteString(SecaoWizard, ChaveCampo(k), e.Campo(k));
    for (const TChaveCaixa& c : ChavesCaixas)
        ini.WriteBool(SecaoWizard, QString::fromUtf16(c.Chave), e.*c.Campo);
    // QualMancal is stored as it is; on reading, any value other than 2 becomes 1.
    ini.WriteInteger(SecaoWizard, ChaveQualMancal, e.QualMancal);
}

bool GravaEscolhasWizard(const TEscolhasWizard& escolhas, QString& erro)
{
    if (!CriaPasta()) {
        erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(PastaDeConfiguracao()));
        return false;
    }
    TArquivoIni ini(ArquivoDoWizard());
    GravaEscolhasWizard(ini, escolhas);
    // Nothing reaches the disk before Salva. On failure erro takes the file's error text, and on
    // success it is cleared.
    if (!ini.Salva()) {
        erro = ini.Erro();
        return false;
    }
    erro.clear();
    return true;
}
