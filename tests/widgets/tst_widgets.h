/*
 * Declares the widget test suite. QtTest runs its private slots as test functions in the order
 * declared, and each slot ending in _data supplies the table rows for the slot of the same name.
 * The slots fall into groups for the numeric input field's text functions, the field widget
 * itself, the vector meter model and the vector meter drawing.
 */
#pragma once

#include "TesteBase.h"

class TstWidgets : public TTesteBase
{
    Q_OBJECT

private slots:
    // Numeric input field: scanners and text builders.
    void parseText_data();
    void parseText();
    void scanFloat_paraNoCaractereQueEncerra_data();
    void scanFloat_paraNoCaractereQueEncerra();
    void getValue_data();
    void getValue();
    void textoDoValor_data();
    void textoDoValor();
    void digitos_limitesDeQuantidade();
    // Numeric input field: the widget.
    void numio_edicaoRecusadaVoltaTextoECursor();
    void numio_esvaziarForaDaFaixaERecusado();
    void numio_ordemDosLimites();
    void numio_campoNovoSoAceitaZero();
    void numio_mudancaDeRegraReverificaTexto();
    void numio_onChangeSoParaTextoAceito();
    void numio_setValueEAssign();

    // Vector meter model.
    void nextScaleStep_data();
    void nextScaleStep();
    void buildAngles();
    void escalaAutomatica_data();
    void escalaAutomatica();
    void eventosDosSetters();
    void phase_arredondaEInverte_data();
    void phase_arredondaEInverte();
    void invertAngle_giraOsDoisAngulos();
    void limitesDeDivisoesECirculos();
    void ghostAmplitude_defineGhostScaleSemAutoScale();
    void divisaoDeMassa_data();
    void divisaoDeMassa();
    void marcadores_semDivisorEComGhost();

    // Vector meter drawing.
    void geometria_dial480x559();
    void geometria_rotulosEMarcadores();
    void geometria_alvo_data();
    void geometria_alvo();
    void layout_data();
    void layout();
    void vectormeter_aplicaLayoutEQuadra();
    void vectormeter_pixelsDoAlvoEDoGhost();
    void vectormeter_rotulosEmArco();
    void vectormeter_repinteParcialIgualAoCompleto();
    void galeria();
};
