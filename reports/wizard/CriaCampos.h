#pragma once

#include "EscolhasWizard.h"
#include "ModeloRelatorio.h"

#include <QList>
#include <QString>

// The template skeleton the report wizard hands to the designer.

inline const QString NomeLogotipo = QStringLiteral("Logotipo");
inline const QString NomeDesenho = QStringLiteral("Desenho");
inline const QString CategoriaDadosAdicionais = QStringLiteral("Dados Adicionais");
inline const QString CategoriaBalanceamento = QStringLiteral("Balanceamento");

// The variables the choices declare, in order: the additional fields under "Dados Adicionais" (names
// cleaned by LimpaNomeVariavel; empty ones and repeated ones left out, since a variable is declared
// once), then under
// "Balanceamento" each value whose box is ticked, per plane where it has one — planes 1 and 2 for
// a two-plane template, otherwise only the chosen bearing. Every value is the text literal of one
// blank, so a template prepared before the report window fills it shows empty cells.
QList<TDeclaracaoVariavel> VariaveisDoWizard(const TEscolhasWizard& escolhas);

// A new template: one portrait page with default settings; the pictures "Logotipo" and "Desenho"
// when their files exist and can be read; and every variable placed as a caption memo and a value
// memo "[Nome]" in a two-column table below the pictures, grouped as additional fields, rotor data
// and one group per plane. Nothing crosses the page margins; a table that does not fit continues on
// a second page.
TModeloRelatorio CreateFields(const TEscolhasWizard& escolhas);
