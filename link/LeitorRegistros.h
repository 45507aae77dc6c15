#pragma once

#include "EstadoLink.h"
#include "LinhaLog.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>

// One accepted record of the interface: the kind letter A to G and its payload (the record without
// the letter, with the locale's decimal separator; exactly "F" for a bare F record).
struct TRegistro
{
    QChar Tipo;
    QString Conteudo;
};

// What differs between the transports that carry the records: which characters join the record
// (CR always ends it and never joins) and the log suffix of a G record.
struct TRegrasLeitor
{
    // A plain function: it is asked once for every character of the link.
    bool (*Aceita)(QChar caractere, QChar separadorDecimal) = nullptr;
    QString SufixoG;

    // Serial link: every character but CR and LF joins.
    static TRegrasLeitor Serial();
    // HID reports: only digits, the codes 'A' to 'z' and the decimal separator join.
    static TRegrasLeitor Hid();
};

// Assembles the interface's text records from chunks of any size, normalises the decimal separator,
// recognises the identification answer, logs every record of a known kind and hands each accepted
// record on. Needs no widget: the main window wires the handlers.
class TLeitorRegistros
{
public:
    explicit TLeitorRegistros(TEstadoLink& estado, TRegrasLeitor regras = TRegrasLeitor::Serial());

    std::function<void(const TRegistro&)> AoRegistro; // the reading intake (ProcessaLeitura)
    std::function<void(const TLinhaLog&)> AoLog;      // the diagnostics log
    std::function<void()> AoResponder;                // an identification answer set Respondeu
    std::function<QDateTime()> Relogio;               // the log's clock; the system's by default

    // Scans one chunk. A record may span any number of chunks; the result never depends on how
    // the characters were cut into chunks.
    void Processa(QStringView trecho);
    // The 8-bit text as the ports deliver it.
    void Processa(const QByteArray& bytes);

private:
    template <typename Caractere>
    void ProcessaTexto(const Caractere* inicio, const Caractere* fim);
    template <typename Caractere, typename Regra>
    void ProcessaTexto(const Caractere* inicio, const Caractere* fim, Regra aceita);
    // final: the record's characters from the chunk that brought its CR.
    void FechaRegistro(QStringView final);
    void RegistraProtegido(QStringView registro);
    void Registra(QStringView registro);

    TEstadoLink& FEstado;
    TRegrasLeitor FRegras;
    // Storage of earlier records, handed back and forth so that a record at the link's pace
    // costs no allocation; a call made from inside a handler simply finds it taken.
    QString FReservaRegistro;
    QString FReservaConteudo;
};

// The log suffix and colour of a kind letter; false for a letter outside A to G.
bool EstiloDoTipo(QChar tipo, const QString& sufixoG, QString& sufixo, qint32& cor);
