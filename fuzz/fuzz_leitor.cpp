// The interface's record parser fed the bytes of a serial line or HID reports. Besides surviving
// anything, it must hand on the same records, log lines and identification answers whatever way
// the bytes are cut into chunks, and only records of a known kind with a numeric payload.
#include "ApoioFuzz.h"

#include "LeitorRegistros.h"
#include "Localidade.h"

#include <QStringList>

#include <vector>

namespace {

struct TSaida
{
    QStringList Registros;
    QStringList Log;
    int Respostas = 0;
    QString Pendente;

    bool operator==(const TSaida&) const = default;
};

TSaida Le(const QByteArray& fluxo, const std::vector<qsizetype>& cortes, bool hid)
{
    TEstadoLink estado;
    TLeitorRegistros leitor(estado, hid ? TRegrasLeitor::Hid() : TRegrasLeitor::Serial());
    TSaida saida;
    const QChar separador = FormatoLocal().DecimalSeparator;
    leitor.AoRegistro = [&](const TRegistro& r) {
        Exige(r.Tipo >= u'A' && r.Tipo <= u'G', "a record of a known kind", r.Conteudo);
        if (r.Tipo != u'F' || r.Conteudo != QLatin1String("F")) {
            for (QChar c : r.Conteudo)
                Exige((c >= u'0' && c <= u'9') || c == separador, "a numeric payload", r.Conteudo);
        }
        saida.Registros << QString(r.Tipo) + u'|' + r.Conteudo;
    };
    leitor.AoLog = [&](const TLinhaLog& l) { saida.Log << l.Registro + l.Sufixo; };
    leitor.AoResponder = [&] { ++saida.Respostas; };
    leitor.Relogio = [] { return QDateTime(); };
    qsizetype i = 0;
    for (std::size_t k = 0; i < fluxo.size(); ++k) {
        const qsizetype tamanho = cortes.empty() ? fluxo.size() : cortes[k % cortes.size()];
        const QByteArray trecho = fluxo.mid(i, tamanho);
        // The serial port hands over text, the HID reports bytes: both ways, alternately.
        if (k % 2 == 0)
            leitor.Processa(trecho);
        else
            leitor.Processa(QStringView(QString::fromLatin1(trecho)));
        i += tamanho;
    }
    saida.Pendente = estado.BufferRegistro;
    return saida;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    TEscolhas escolhas(dados, tamanho);
    const bool virgula = escolhas.Sim();
    const bool hid = escolhas.Sim();
    std::vector<qsizetype> cortes(static_cast<std::size_t>(escolhas.Entre(1, 8)));
    for (qsizetype& c : cortes)
        c = escolhas.Entre(1, 40);
    const QByteArray fluxo = Entrada(dados, tamanho);

    TFormatoLocalTemporario local(virgula ? FormatoPtBR() : FormatoEnUS());
    const TSaida inteiro = Le(fluxo, {}, hid);
    const TSaida picado = Le(fluxo, cortes, hid);
    Exige(inteiro == picado, "the same records whatever the chunks",
          inteiro.Registros.join(u' ') + QStringLiteral(" / ") + picado.Registros.join(u' '));
    return 0;
}
