#pragma once

#include "Configuracoes.h"
#include "HistoricoServidor.h"

// The plant server as the options window stored it. For the program and the tools that read the
// settings file (they link the settings; the history itself does not).
inline TServidorHistorico ServidorDasOpcoes(const TConfigOpcoes& c)
{
    TServidorHistorico s;
    s.Servidor = c.HistServidor;
    s.Porta = c.HistPorta;
    s.Banco = c.HistBanco;
    s.Usuario = c.HistUsuario;
    s.Servico = c.HistServico;
    s.ModoTls = c.HistModoTLS;
    return s;
}
