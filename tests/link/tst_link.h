/*
 * Declares the TstLink suite, a TTesteBase subclass whose private slots QtTest runs as test
 * functions. Each slot ending in _data supplies the rows for the slot of the same name without
 * that suffix, and QtTest calls that slot once per row.
 */
#pragma once

#include "TesteBase.h"

class TstLink : public TTesteBase
{
    Q_OBJECT

private slots:
    // record parser
    void leitor_data();
    void leitor();
    void leitor_independeDoCorte_data();
    void leitor_independeDoCorte();
    void leitor_linhaDeLog();
    void leitor_dataHoraDoLog();
    void leitor_erroNoTratadorNaoPerdeOProximo();

    // result output port
    void montaMensagem_data();
    void montaMensagem();
    void montaMensagem_modeloLongoFalha();
    void comandosSaida_data();
    void comandosSaida();

    // ports, mapping and list
    void mapaPortas_tabelaELinks();
    void listaPortas_selecao();
    void taxas();
    void comPort_erros();
    void comPort_recebeEEscreve();
    void comPort_pararDoParFechaAPorta();

    // port search
    void busca_semPortas_data();
    void busca_semPortas();
    void busca_duasPortasSegundaResponde();
    void busca_nenhumaResponde();
    void sonda_escolhaDoOperador();
};
