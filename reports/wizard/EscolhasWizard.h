#pragma once

#include <QString>
#include <QStringList>

class TArquivoIni;

// The report wizard's choices, remembered between runs in "Relatório.ini" in the settings folder.
struct TEscolhasWizard
{
    static constexpr int MinimoCampos = 1;
    static constexpr int MaximoCampos = 8;

    QString Logotipo;                // path of the company logo picture
    QString Desenho;                 // path of the part drawing
    int NumeroCampos = MaximoCampos;
    QStringList Campos;              // names of the additional fields; only the first NumeroCampos count

    bool MostrarRaio = false;
    bool MostrarRPMTrabalho = false;
    bool MostrarRPMBalanceamento = false;
    bool MostrarGMM = false;
    bool MostrarGramas = false;
    bool MostrarISOG = false;
    bool PesoRotor = false;
    bool DoisPlanos = true;
    bool ResidualRotor = false;
    bool ResidualPlano = false;
    int QualMancal = 1;              // bearing of a one-plane template, 1 or 2

    // Name of field k (1-based); empty beyond the names given.
    QString Campo(int k) const { return Campos.value(k - 1); }

    bool operator==(const TEscolhasWizard&) const = default;
};

// Why some of the field names cannot name a template's additional fields, one line per field
// ("Campo 3, \"Obs=1\": ..."); empty when all can. Names are taken cleaned (LimpaNomeVariavel);
// empty ones are skipped and one repeated exactly counts once, as CreateFields takes them.
QStringList CamposRecusados(const TEscolhasWizard& escolhas);

inline const QString SecaoWizard = QStringLiteral("Relatório");

// The wizard's file: PastaDeConfiguracao() + "Relatório.ini".
QString ArquivoDoWizard();

// The choices from an INI file, with the defaults for what is missing or unreadable: 8 empty fields,
// no box ticked, "2 Planos", "Mancal 1". Field names come cleaned (LimpaNomeVariavel). The number of fields is kept within 1 to 8 and a bearing other
// than 2 reads as 1, as the wizard's controls would take them.
TEscolhasWizard LeEscolhasWizard(const TArquivoIni& ini);
// From the wizard's file; the settings folder is created when missing, and when it cannot be, the
// defaults.
TEscolhasWizard LeEscolhasWizard();

// Writes every key of the section in the wizard's order into ini (nothing is saved yet). Only
// "Campo1" to "Campo" + NumeroCampos are written: names of an earlier, longer list stay in the file
// and are ignored when read.
void GravaEscolhasWizard(TArquivoIni& ini, const TEscolhasWizard& escolhas);
// Saves into the wizard's file, keeping whatever else it holds. False when the settings folder
// cannot be created or the save fails (erro says why); the old file then stays whole.
bool GravaEscolhasWizard(const TEscolhasWizard& escolhas, QString& erro);
