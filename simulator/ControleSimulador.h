#pragma once

#include "SimuladorPty.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <optional>

// One control line of vx520-sim, checked and with its numbers read.
struct TComandoControle
{
    enum class TAcao {
        Nada, Massa, Remove, Rotacao, Para, Calibra, Envia, Periodo, Ruido, Desbalanceamento,
        Batimento, Silencioso, Status, Espera, Sair, Ajuda
    };
    TAcao Acao = TAcao::Nada;
    int Plano = 0;                      // 0: both planes (remove)
    std::array<double, 3> Valores{};    // the line's numbers after the plane, in order
    bool Imediato = false;              // "rpm N now", "stop now"
    bool Ligado = false;                // "noise on", "silent on"
    std::optional<quint64> Semente;     // "noise on SEED"
};

// Reads a control line. Empty lines and lines starting with "#" give TAcao::Nada. On a bad line
// returns nothing and puts the reason in erro.
std::optional<TComandoControle> InterpretaControle(const QString& linha, QString& erro);

// The control lines, as --help lists them.
QString AjudaControle();

// Reads a scenario file: control lines as on stdin, all checked before any runs. Nothing, with
// the file, line number and reason in erro, when the file cannot be read or a line is wrong.
std::optional<QStringList> LeRoteiro(const QString& arquivo, QString& erro);

// What running a control line did.
struct TResultadoControle
{
    bool Ok = true;
    QString Erro;
    bool Sair = false;
    int EsperaMs = 0;
    bool MostraStatus = false;  // the line changed or asked for the state
};

// Applies control lines to a simulator and describes its state.
class TControleSimulador
{
public:
    explicit TControleSimulador(TSimuladorPty& simulador) : FSimulador(simulador) {}

    TResultadoControle Executa(const TComandoControle& comando);
    TResultadoControle Executa(const QString& linha);

    // The machine-readable state: speed, readings without noise, unbalance left in each plane
    // (initial unbalance plus the masses added), masses, relay, commands received.
    QJsonObject Status() const;
    // The same on one line of "key=value" words, for a person at a terminal.
    QString StatusTexto() const;

    // Seed of "noise on" without a seed of its own.
    void DefineSemente(quint64 semente) { FSemente = semente; }

private:
    TSimuladorPty& FSimulador;
    quint64 FSemente = 1;
};

// Runs control lines in order, from the scenario file and from stdin alike, honouring "wait":
// the lines after a wait run when it has passed.
class TFilaControle : public QObject
{
    Q_OBJECT

public:
    explicit TFilaControle(TSimuladorPty& simulador, QObject* parent = nullptr);

    void Acrescenta(const QString& linha);
    bool Ocupada() const { return !FLinhas.isEmpty() || FEspera.isActive(); }
    TControleSimulador& Controle() { return FControle; }

signals:
    void Executada(const QString& linha, const TResultadoControle& resultado);
    void SairPedido();

private:
    void Continua();

    TControleSimulador FControle;
    QStringList FLinhas;
    QTimer FEspera;
    bool FExecutando = false;  // a line's signal may queue more lines; they wait their turn
    bool FSaindo = false;
};
