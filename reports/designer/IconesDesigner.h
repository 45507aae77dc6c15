#pragma once

#include <QIcon>

// The designer's button images, drawn at run time: the object tools, the text styles and
// alignments, the frame and the alignment palette. Drawn rather than shipped, they stay sharp at
// any screen density.
enum class TIconeDesigner {
    idSelecionar, idMemo, idFigura, idLinha, idRetangulo, idGraficoPolar,
    idNegrito, idItalico, idTextoEsquerda, idTextoCentro, idTextoDireita, idTextoJustificado,
    idMoldura, idSemMoldura,
    idAlinhaEsquerdas, idAlinhaCentrosH, idAlinhaDireitas, idAlinhaTopos, idAlinhaCentrosV, idAlinhaBases,
    idMesmaLargura, idMesmaAltura, idDistribuiH, idDistribuiV,
    idRecortar, idCopiar, idColar, idProcurar, idFrente, idTras, idAgrupar, idDesagrupar, idNovaPagina, idSelecionarTudo
};

QIcon IconeDesigner(TIconeDesigner icone);
