/*
 * Keeps the numbers that pass the presence test, plus a selection that follows a number rather
 * than an index, so Atualiza rebuilds the list and reselects the same port. FNenhuma keeps "no
 * port" across rebuilds.
 */
#include "ListaPortas.h"

#include "MapaPortas.h"

TListaPortas::TListaPortas(TPresenca presenca)
    : FPresenca(presenca ? std::move(presenca) : TPresenca(PortaPresente))
{
}

void TListaPortas::Atualiza()
{
    FNumeros.clear();
    for (int numero = 1; numero <= MaximoPortas; ++numero) {
        if (FPresenca(numero))
            FNumeros << numero;
    }
    if (!FNenhuma)
        SetNumeroSelecionado(FNumero);
}

QStringList TListaPortas::Textos() const
{
    QStringList textos;
    for (int numero : FNumeros)
        textos << QStringLiteral("COM %1").arg(numero);
    return textos;
}

void TListaPortas::SetNumeroSelecionado(int numero)
{
    FNenhuma = false;
    FIndice = FNumeros.indexOf(numero);
    // A number no longer present falls back to the first entry, e.g. kept 5 with ports 1 and 3
    // selects 1.
    if (FIndice < 0 && !FNumeros.isEmpty())
        FIndice = 0;
    FNumero = FIndice < 0 ? 0 : FNumeros.at(FIndice);
}

void TListaPortas::SelecionaIndice(int indice)
{
    if (indice < 0 || indice >= FNumeros.size())
        return;
    FNenhuma = false;
    FIndice = indice;
    FNumero = FNumeros.at(indice);
}

void TListaPortas::SelecionaNenhuma()
{
    FNenhuma = true;
    FIndice = -1;
    FNumero = 0;
}
