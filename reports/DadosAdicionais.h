#pragma once

#include "ArquivoDados.h"

#include "MontaPreview.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TArquivoIni;

// The additional-data file (".Dados") of the report window, read the same way by the window and by
// vx520-relatorio: a profile file with the fields under "Dados Adicionais", each keyed by its name,
// and the picture of the part as "ImagemPeca" under "Dados".

inline const QString SecaoDadosAdicionais = QStringLiteral("Dados Adicionais");
inline const QString SecaoDadosFigura = QStringLiteral("Dados");
inline const QString ChaveImagemPeca = QStringLiteral("ImagemPeca");

// A ".Dados" file is a few hundred bytes; a larger one is not what it claims to be.
inline constexpr qint64 TamanhoMaximoDadosAdicionais = TamanhoMaximoArquivoDados;

struct TDadosAdicionais
{
    QList<TCampoAdicional> Campos;
    QString ImagemPeca;
};

// Why each of these field names would not come back from the file under its own key, one line per
// field: a name MotivoNomeRecusado refuses, or two names the file takes for one (letter case does
// not count in profile files). Empty when every field survives.
QStringList CamposQueOArquivoNaoGuarda(const QStringList& nomes);

// Writes the fields and the picture path into the file, keeping whatever else it holds. Refuses,
// writing nothing, when a field could not be read back (erro names the fields) or the save fails.
bool GravaDadosAdicionais(const QString& arquivo, const TDadosAdicionais& dados, QString& erro);

// The text stored for each name (empty when missing) and the picture path. Fields whose name the
// file cannot hold stay empty and are named in avisos. Nothing, with erro, for a file that is
// missing, not a file, larger than TamanhoMaximoDadosAdicionais or unreadable.
std::optional<TDadosAdicionais> LeDadosAdicionais(const QString& arquivo, const QStringList& nomes, QString& erro,
                                                  QStringList& avisos);

// The same from a file already in memory.
TDadosAdicionais LeDadosAdicionais(const TArquivoIni& ini, const QStringList& nomes, QStringList& avisos);
