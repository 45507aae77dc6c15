#include "EstacaoModbus.h"

#include "Main.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>
#include <algorithm>

namespace {

TVereditoModbus Veredito(bool aprovado)
{
    return aprovado ? TVereditoModbus::Aprovado : TVereditoModbus::Reprovado;
}

} // namespace

TLeituraEstacao LeituraDaEstacao(TfrmMain& principal)
{
    const TEstadoBalanceamento& e = principal.Estado();
    const TEntradasOperacao entradas = principal.Entradas();
    TLeituraEstacao l;
    // A port opened from the settings delivers readings before any search has answered.
    l.InterfaceEncontrada = principal.EstadoLink().PortaEncontrada || principal.ComPort().Active();
    l.RotacaoNaFaixa = ::VerificaRotacao(e.Rotacao, e.RotacaoReferencia).EmFaixa;
    l.Estabilizado = e.EstabOk;
    l.Calibrado = e.DataCalibracao.isValid();
    l.Rele = e.Rele;
    l.AvisoCalibracao = e.Qualidade.Valida && e.Qualidade.Aviso;
    l.Miligramas = entradas.Miligramas;
    l.MediaConcluida = e.Contadores.MediaConcluida;
    l.Calibrando = entradas.Calibrando;
    l.Rotacao = e.Rotacao;
    l.ContaLeituras = e.LeiturasProcessadas;
    l.ContaTrabalhos = e.TrabalhosFinalizados;
    l.Medias = e.Medias;
    // At start-up the count stands beyond the average so nothing is averaged before a reset.
    l.ContaMedias = std::clamp(e.Contadores.ContaMedias, 0, int(e.Medias));
    l.Modo = entradas.Modo == TModoPlanos::DoisPlanos ? 0 : MancalUsado(entradas.Modo);

    for (int p = 1; p <= 2; ++p) {
        IMedidor& m = principal.Medidor(p);
        TPlanoLeitura& plano = l.Planos[p - 1];
        plano.Massa = m.Amplitude();
        plano.Angulo = m.Phase();
        plano.Raio = m.FRaioC();
        const bool emUso = entradas.Modo == TModoPlanos::DoisPlanos || p == MancalUsado(entradas.Modo);
        // The residual panel's scale: the masses at the correction radius instead of the trial radius.
        if (m.FRaioC() > 0) {
            const double c = entradas.Calibracao.RaioM(p) / m.FRaioC();
            plano.Permissivel = float(e.Valores.Gramas.Ideal[p] * c);
            plano.Atual = float(e.Valores.Gramas.Final[p] * c);
        }
        // What the meter's panel says, never a verdict worked out here: before the first reading
        // the zero correction would pass any limit.
        if (emUso && e.AprovadoNaTela[p - 1])
            plano.Veredito = Veredito(*e.AprovadoNaTela[p - 1]);
    }
    if (e.TrabalhosFinalizados > 0) {
        bool todos = true;
        for (int i = 0; i < 2; ++i) {
            if (!e.UltimoEmUso[i])
                continue;
            l.UltimoTrabalho[i] = Veredito(e.UltimoAprovado[i]);
            todos = todos && e.UltimoAprovado[i];
        }
        l.UltimoTrabalhoGeral = Veredito(todos);
    }
    return l;
}

QString ArquivoDoTrabalho(const QString& pastaDados, const QString& numeroSerie)
{
    const QString nome = NomeArquivoDoNumeroSerie(numeroSerie);
    // No data folder set: the job would land wherever the program was started from.
    if (nome.isEmpty() || pastaDados.trimmed().isEmpty())
        return QString();
    const QDir pasta(pastaDados);
    for (int n = 1; n <= 999; ++n) {
        const QString arquivo = pasta.filePath(n == 1 ? nome + QStringLiteral(".BalDados")
                                                      : QStringLiteral("%1_%2.BalDados").arg(nome).arg(n));
        if (!QFileInfo::exists(arquivo))
            return arquivo;
    }
    return QString();
}

TResultadoComando ExecutaComando(TfrmMain& principal, const TComandoModbus& comando, const QString& pastaDados)
{
    TResultadoComando resultado = TResultadoComando::Executado;
    switch (comando.Tipo) {
    case TTipoComando::ValorInicial:
        principal.Operacao().DefineValorInicial(principal.Entradas());
        break;
    case TTipoComando::ValorFinal: {
        if (NomeArquivoDoNumeroSerie(comando.NumeroSerie).isEmpty())
            return TResultadoComando::SemNumeroSerie;
        const QString arquivo = ArquivoDoTrabalho(pastaDados, comando.NumeroSerie);
        QString erro;
        if (arquivo.isEmpty() || !principal.Operacao().GravaValorFinal(arquivo, principal.Entradas(), erro))
            resultado = TResultadoComando::FalhaGravacao;
        break;
    }
    case TTipoComando::Medias: {
        const int posicao = principal.cmbxMedia->findText(QString::number(comando.Medias));
        if (posicao < 0)
            return TResultadoComando::FalhaGravacao;
        principal.cmbxMedia->setCurrentIndex(posicao);
        break;
    }
    }
    // The counts and the last job reach the registers at once, not at the next reading.
    principal.AtualizaTela();
    return resultado;
}

TConfigModbus ConfigModbus(const TConfigOpcoes& o)
{
    TConfigModbus c;
    c.Ativo = o.ModbusAtivo;
    c.Endereco = o.ModbusEndereco;
    c.Porta = o.ModbusPorta;
    c.Unidade = o.ModbusUnidade;
    c.AceitaComandos = o.ModbusAceitaComandos;
    c.HostsPermitidos = o.ModbusHostsPermitidos;
    return c;
}
