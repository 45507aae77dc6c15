// The report wizard's "Relatório.ini" fed to its reader, and the template skeleton built from the
// choices read. The choices are within what the wizard's controls take; the skeleton declares the
// wizard's variables, keeps inside the page margins, is saved and read back the same with no
// warning, and when the wizard refuses none of the field names, a ".Dados" file keeps every one.
#include "ApoioFuzzGui.h"

#include "ArquivoIni.h"
#include "ArquivoModelo.h"
#include "CriaCampos.h"
#include "DadosAdicionais.h"
#include "EscolhasWizard.h"
#include "MontaPreview.h"
#include "Variaveis.h"

#include <algorithm>

namespace {

void ExigeDentroDasMargens(const TModeloRelatorio& modelo)
{
    for (const TPaginaRelatorio& pagina : modelo.Paginas) {
        const QSize papel = TamanhoPapel(pagina);
        for (const TObjetoRelatorio& o : pagina.Objetos) {
            const QRect& g = o.Geometria;
            const int direita = g.x() + g.width();
            const int base = g.y() + g.height();
            Exige(std::min(g.x(), direita) >= pagina.MargemEsquerda && std::min(g.y(), base) >= pagina.MargemSuperior
                      && std::max(g.x(), direita) <= papel.width() - pagina.MargemDireita
                      && std::max(g.y(), base) <= papel.height() - pagina.MargemInferior,
                  "the skeleton keeps inside the page margins", o.Nome);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    AplicacaoGrafica();
    TEscolhas escolhas(dados, tamanho);
    const bool logotipo = escolhas.Sim();
    const bool desenho = escolhas.Sim();

    TEscolhasWizard e = LeEscolhasWizard(TArquivoIni::DeBytes(Entrada(dados, tamanho)));
    Exige(e.NumeroCampos >= TEscolhasWizard::MinimoCampos && e.NumeroCampos <= TEscolhasWizard::MaximoCampos
              && e.Campos.size() == e.NumeroCampos,
          "the number of fields is one the wizard offers", QString::number(e.NumeroCampos));
    Exige(e.QualMancal == 1 || e.QualMancal == 2, "the bearing is 1 or 2");
    for (const QString& campo : e.Campos)
        Exige(LimpaNomeVariavel(campo) == campo, "field names come cleaned", campo);
    // The pictures named are seldom files here; a real one now and then, so the skeleton places it.
    if (logotipo)
        e.Logotipo = FiguraDeExemplo();
    if (desenho)
        e.Desenho = FiguraDeExemplo();

    const QStringList recusados = CamposRecusados(e);
    Exige(recusados.size() <= e.NumeroCampos, "at most one refusal per field");

    const TModeloRelatorio modelo = CreateFields(e);
    Exige(modelo.Variaveis == VariaveisDoWizard(e), "the skeleton declares the wizard's variables");
    Exige(!modelo.Paginas.isEmpty(), "the skeleton has a page");
    ExigeDentroDasMargens(modelo);
    if (logotipo)
        Exige(std::any_of(modelo.Paginas[0].Objetos.cbegin(), modelo.Paginas[0].Objetos.cend(),
                          [](const TObjetoRelatorio& o) { return o.Nome == NomeLogotipo && !o.FiguraPng.isEmpty(); }),
              "a logo that is a picture is placed and embedded");

    TModeloRelatorio relido;
    QString motivo;
    QStringList avisos;
    Exige(LeModelo(EscreveModelo(modelo), relido, motivo, avisos), "the skeleton saved reads back", motivo);
    Exige(avisos.isEmpty(), "the skeleton saved reads back without warnings", avisos.join(u'\n'));
    Exige(relido == modelo, "the skeleton saved reads back the same");

    const QStringList nomes = NomesDadosAdicionais(modelo);
    for (const QString& nome : nomes)
        Exige(e.Campos.contains(nome), "the additional fields are the wizard's", nome);
    if (recusados.isEmpty()) {
        const QStringList perdidos = CamposQueOArquivoNaoGuarda(nomes);
        Exige(perdidos.isEmpty(), "a field the wizard takes survives a .Dados file", perdidos.join(u'\n'));
    }
    return 0;
}
