// Initial and final values of a balancing job.
#include "Operacao.h"

#include "ArquivoDados.h"
#include "Dialogos.h"
#include "Localidade.h"

#include <QDateTime>
#include <QDir>

// Declining the confirmation copies nothing, so the initial values and their flags stay as they
// were.
void TOperacao::tlbtnValorInicialClick(const TEntradasOperacao& entradas)
{
    if (Dialogos().MessageBox(Dono, QStringLiteral("Confirmação"), QStringLiteral("Definir este valor como inicial?"),
                              TIconeMensagem::Pergunta, TBotaoMensagem::Sim | TBotaoMensagem::Nao)
        != TBotaoMensagem::Sim)
        return;
    DefineValorInicial(entradas);
}

void TOperacao::DefineValorInicial(const TEntradasOperacao& entradas)
{
    TValoresBalanceamento& v = FEstado.Valores;
    for (int p = 1; p <= 2; ++p) {
        // Two planes copy both planes; one plane copies only the bearing MancalUsado gives. For
        // example, Mancal2 gives p = 2 only, so plane 1 keeps its earlier initial values and
        // flags.
        const bool emUso = entradas.Modo == TModoPlanos::DoisPlanos || p == MancalUsado(entradas.Modo);
        if (!emUso)
            continue;
        // The current Final reading of all four value sets becomes the baseline. The value arrays
        // are indexed by plane number (1 or 2), while the flags below use p - 1.
        for (TValores* valores : {&v.Gramas, &v.Fase, &v.gmm, &v.ISOG})
            valores->Inicial[p] = valores->Final[p];
        FEstado.TemInicialMassa[p - 1] = true;
        FEstado.TemInicialGmm[p - 1] = true;
    }
}

void TOperacao::tlbtnValorFinalClick(const TEntradasOperacao& entradas)
{
    TOpcoesArquivo opcoes;
    opcoes.Filtro = QStringLiteral("Arquivo de Dados VX580|*.BalDados");
    opcoes.ExtensaoPadrao = QStringLiteral(".BalDados");
    opcoes.NomeInicial = QStringLiteral("*.BalDados");
    opcoes.PastaInicial = entradas.PastaDados;
    opcoes.ConfirmaSobrescrever = true;
    const auto arquivo = Dialogos().SalvarArquivo(Dono, opcoes);
    // A cancelled save dialog writes no file and changes no state.
    if (!arquivo)
        return;
    QString erro;
    if (!GravaValorFinal(*arquivo, entradas, erro)) {
        // The previous file, if any, is still whole; the operator learns which file and why.
        Dialogos().MessageBox(Dono, QStringLiteral("Informação"),
                              QStringLiteral("Não foi possível gravar o arquivo de dados \"%1\".\n%2")
                                  .arg(QDir::toNativeSeparators(*arquivo), erro),
                              TIconeMensagem::Erro, TBotaoMensagem::Ok);
    }
}

// Copies the operator's entries and the current state into one record and writes it. Only after a
// successful write does it count the job, record the last verdicts and call the callbacks, so a
// failed write leaves all of them untouched.
bool TOperacao::GravaValorFinal(const QString& arquivo, const TEntradasOperacao& entradas, QString& erro)
{
    TDadosBalanceamento d;
    d.PesoRotor = entradas.TextoPesoRotor;
    d.ClasseISOG = entradas.TextoClasseISO;
    d.RPMTrabalho = entradas.TextoRPMTrabalho;
    d.Raio1 = entradas.TextoRaioM1;
    d.Raio2 = entradas.TextoRaioM2;
    d.RotacaoReferencia = FEstado.RotacaoReferencia;
    d.ResidualRotorKg = FEstado.ISO1940.ResidualRotorGmmKg();
    d.ResidualPlano = FEstado.ISO1940.ResidualPlanoPorPlanoGmm();
    d.Valores = FEstado.Valores;
    d.UmPlano = entradas.Modo != TModoPlanos::DoisPlanos;
    d.PlanoUsado = MancalUsado(entradas.Modo) == 1;
    d.Miligramas = entradas.Miligramas;
    d.QuatroCasas = entradas.QuatroCasasDecimais;
    d.Qualidade = FEstado.Qualidade;
    // The time of the write, not of the measurement.
    d.DataHora = QDateTime::currentDateTime();
    d.Estacao = entradas.Estacao;
    d.ArquivoCalibracao = FEstado.ArquivoCalibracao;
    d.DataCalibracao = FEstado.DataCalibracao;
    for (int p = 1; p <= 2; ++p) {
        d.TemInicialMassa[p - 1] = FEstado.TemInicialMassa[p - 1];
        d.TemInicialGmm[p - 1] = FEstado.TemInicialGmm[p - 1];
        // The same comparison that switched the relay, on the unrounded masses.
        d.Aprovado[p - 1] = FEstado.Valores.Gramas.Final[p] < FEstado.Valores.Gramas.Ideal[p];
    }

    // Numbers are written with the locale's decimal separator.
    if (!GravaArquivoDados(arquivo, d, FormatoLocal().DecimalSeparator, erro))
        return false;
    ++FEstado.TrabalhosFinalizados;
    for (int p = 1; p <= 2; ++p) {
        // A verdict is stored for both planes; UltimoEmUso says which of them counts for this job.
        FEstado.UltimoEmUso[p - 1] = entradas.Modo == TModoPlanos::DoisPlanos || p == MancalUsado(entradas.Modo);
        FEstado.UltimoAprovado[p - 1] = d.Aprovado[p - 1].value_or(false);
    }
    if (AoGravarDados)
        AoGravarDados();
    // Called last, with the path of the file that now exists on disk; either callback is skipped
    // when unset.
    if (AoRegistrarTrabalho)
        AoRegistrarTrabalho(arquivo);
    return true;
}
