#pragma once

#include <QList>
#include <QStringList>
#include <functional>

// The list of serial ports present, as the port combo boxes show it: "COM %d" texts in increasing
// number order, at most MaximoPortas. It keeps the number of its selected entry across rebuilds.
class TListaPortas
{
public:
    using TPresenca = std::function<bool(int numero)>;

    // The presence test is PortaPresente unless a test narrows it.
    explicit TListaPortas(TPresenca presenca = {});

    // Rebuilds the list from the ports present and reselects the kept number.
    void Atualiza();

    int Count() const { return FNumeros.size(); }
    const QList<int>& Numeros() const { return FNumeros; }
    QStringList Textos() const;

    // Index of the selected entry, -1 when the list is empty.
    int Indice() const { return FIndice; }
    // The kept number: that of the selected entry, 0 when the list is empty.
    int NumeroSelecionado() const { return FNumero; }
    // Selects the entry with this number; when there is none, the first entry and its number;
    // 0 when the list is empty.
    void SetNumeroSelecionado(int numero);
    // Selects entry i (ignored outside the list).
    void SelecionaIndice(int indice);
    // Selects no entry (number 0), also across rebuilds, until a number or an entry is chosen: the
    // list of a port that is stored as 0 shows no port rather than one that is not open.
    void SelecionaNenhuma();

private:
    TPresenca FPresenca;
    QList<int> FNumeros;
    int FIndice = -1;
    int FNumero = 0;
    bool FNenhuma = false;
};
