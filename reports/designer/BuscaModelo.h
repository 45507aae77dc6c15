#pragma once

#include "ModeloRelatorio.h"

#include <QString>

#include <optional>

// Find and replace over the texts of the memos of all pages, in page order and, on a page, in
// drawing order.

struct TOpcoesBusca
{
    bool DiferenciaMaiusculas = false;
    bool PalavraInteira = false;
    // Occurrences inside a "[Nome]" reference count only when asked: replacing there renames what
    // the report fills, and the reference then prints as written.
    bool NasVariaveis = false;
};

struct TOcorrencia
{
    int Pagina = -1;                 // -1: before the first memo
    int Objeto = 0;
    int Inicio = 0;                  // in the memo's text
    int Tamanho = 0;

    bool operator==(const TOcorrencia&) const = default;
};

// The first occurrence after depois (an occurrence found before, or the default to start from the
// top), going on from the start when the end is reached; nothing when the text occurs nowhere.
std::optional<TOcorrencia> ProcuraProxima(const TModeloRelatorio& modelo, const QString& texto,
                                          const TOpcoesBusca& opcoes, const TOcorrencia& depois = {});

// The text with every occurrence replaced; numero receives how many there were.
QString SubstituiTodas(const QString& emTexto, const QString& texto, const QString& troca,
                       const TOpcoesBusca& opcoes, int& numero);
