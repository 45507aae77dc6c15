/*
 * Declares the QtTest slots for the INI reader/writer tests and the settings-file tests. QtTest
 * runs each slot without the _data suffix once per row that its _data slot adds.
 */
#pragma once

#include "TesteBase.h"

class TstSettings : public TTesteBase
{
    Q_OBJECT

private slots:
    // The INI reader/writer (tst_settings.cpp)
    void windows1252_idaEVolta();
    void leitura_semDiferencaDeCaixa_data();
    void leitura_semDiferencaDeCaixa();
    void leitura_inteirosEBooleanos_data();
    void leitura_inteirosEBooleanos();
    void leitura_reais_data();
    void leitura_reais();
    void leitura_linhasComentariosEListas();
    void gravacao_noLugarNoFimDaSecaoENoFimDoArquivo();
    void gravacao_tiposQuebrasDeLinhaEApagar();
    void salva_arquivoNovoERelido();
    void salva_falhaDeixaOAnteriorInteiro_data();
    void salva_falhaDeixaOAnteriorInteiro();

    // The settings file (tst_configuracoes.cpp)
    void primeiraExecucao_padroes();
    void centragem_truncaParaZero_data();
    void centragem_truncaParaZero();
    void estacao_lidaNasEstruturas();
    void estacao_gravadaDeVoltaComOsMesmosBytes();
    void editadoAMao_guardaOQueNaoEhNosso();
    void valoresRuinsESecoesAusentes_dao_padroes();
    void pastaQueNaoPodeSerCriada();
    void salvaConfiguracoes_falhaMantemArquivo();
};
