#pragma once

#include "Solucao.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The pages of the calibration window, in their order.
enum class TPaginaCalibra { TabSheetCliente, TabISO, TabRI, TabBal2SM, TabBAl2PM1, TabBAl2PM2 };

// The calibration window's controls as plain values: every numeric field's text as shown, the
// radio buttons and check box, the active page, the read button and the captions the procedure
// changes. The window copies its controls to and from this struct around each call.
struct TValoresCalibracao
{
    // Quality target. Radio buttons are kept one by one: a calibration file can unselect one
    // without selecting another.
    bool RadioButtonIso = true;
    bool RadioButtonGramas = false;
    bool RadioButtonGmm = false;
    bool CheckBoxmg = false;
    QString ComboBoxISO = QStringLiteral("6,3");
    QString NumIOGramas1;
    QString NumIOGramas2;

    // Planes and bearing.
    bool RadioButtonDoisPlanos = true;
    bool RadioButtonUmPlano = false;
    bool RadioButtonMancal1 = true;
    bool RadioButtonMancal2 = false;

    // Rotor and standard weight.
    QString NumIOPesoRotor;
    QString NumIORPMTrabalho;
    QString NumIOPesoPadrao = QStringLiteral("1");

    // Measured vectors: initial residual, without trial mass, trial mass in plane 1, in plane 2.
    QString NumIOA1RI = QStringLiteral("0"), NumIOF1RI = QStringLiteral("0");
    QString NumIOA2RI = QStringLiteral("0"), NumIOF2RI = QStringLiteral("0");
    QString NumIOA1SM = QStringLiteral("0"), NumIOF1SM = QStringLiteral("0");
    QString NumIOA2SM = QStringLiteral("0"), NumIOF2SM = QStringLiteral("0");
    QString NumIOA1M1 = QStringLiteral("0"), NumIOF1M1 = QStringLiteral("0");
    QString NumIOA2M1 = QStringLiteral("0"), NumIOF2M1 = QStringLiteral("0");
    QString NumIOA1M2 = QStringLiteral("0"), NumIOF1M2 = QStringLiteral("0");
    QString NumIOA2M2 = QStringLiteral("0"), NumIOF2M2 = QStringLiteral("0");

    // Trial masses: mass, angle, radius and blade positions of plane 1 and plane 2.
    QString NumIOPesoM1, NumIOAnguloM1, NumIORaioM1, NumIODiv1 = QStringLiteral("8");
    QString NumIOPesoM2, NumIOAnguloM2, NumIORaioM2, NumIODiv2 = QStringLiteral("8");

    // Client page; these travel only through the calibration file.
    QString lbledtCliente;
    QString lbledtPeca;
    QString lbledtOperador;
    QString mmObs;
    QString FiguraRotor;
    std::array<QString, 8> CamposExtrasTexto;
    std::array<QString, 8> CamposExtrasTitulo = {
        QStringLiteral("Campo 1"), QStringLiteral("Campo 2"), QStringLiteral("Campo 3"), QStringLiteral("Campo 4"),
        QStringLiteral("Campo 5"), QStringLiteral("Campo 6"), QStringLiteral("Campo 7"), QStringLiteral("Campo 8")};

    // Captions the unit switch and the suggestion change.
    QString RadioButtonGramasCaption = QStringLiteral("Gramas");
    QString LabelGramaMP1 = QStringLiteral("Peso (g)");
    QString LabelGramaMP2 = QStringLiteral("Peso (g)");
    QString LabelPesoSugeridoP1 = QStringLiteral("Peso Sugerido");
    QString LabelPesoSugeridoP2 = QStringLiteral("Peso Sugerido");
    // Entries 0 and 2 of the options window's "Valores em:" list, which follow the unit switch.
    QString ItemResultadoGramas = QStringLiteral("Gramas");
    QString ItemResultadoGmm = QStringLiteral("g.mm");

    // Read button, page, status pane, speed bar position, and the field that has the focus.
    bool SpeedButtonLerEnabled = false;
    bool SpeedButtonLerDown = false;
    QString SpeedButtonLerCaption = QStringLiteral("Iniciar Leitura");
    QString SpeedButtonLerHint = QStringLiteral("Ler Vetores");
    TPaginaCalibra Pagina = TPaginaCalibra::TabISO;
    QString StatusPaneCalibra;
    int AdvTrackBarPosition = 0;
    QString Foco;

    bool DoisPlanos() const { return RadioButtonDoisPlanos; }
    // The bearing of a one-plane balance: 1 when "1" is selected, else 2. A calibration file keeps
    // only "Mancal1", so this one rule decides the bearing wherever it matters.
    int Mancal() const { return RadioButtonMancal1 ? 1 : 2; }
    // Plane p takes part: two planes, or one plane on bearing p.
    bool PlanoEmUso(int plano) const;

    // The text of a numeric field by its control name ("NumIOA1SM"); nullptr for an unknown name.
    QString* Campo(const QString& nome);
    const QString* Campo(const QString& nome) const;
    // The control names Campo knows, in the window's order.
    static const QStringList& NomesDosCampos();

    // Selecting a radio button unselects the others of its group, as the window's groups do.
    void SelecionaQualidade(bool iso, bool gramas, bool gmm);
    void SelecionaMancal(int mancal);
};

// The number a numeric field reports for its text (the field's GetValue): a point or a comma as
// the decimal separator, an optional exponent, "$" hexadecimal, "%" binary and "&" octal; 0 when
// the text is not a number.
double ValorCampo(const QString& texto);

// What a numeric field of a calibration may hold: a number from Minimo to Maximo. Outside these
// no station works, and the arithmetic, in 4-byte floats, would overflow or lose the value.
struct TFaixaCampo
{
    double Minimo = 0;
    double Maximo = 0;
};

inline constexpr TFaixaCampo FaixaAmplitude{1e-6, 1e6};
inline constexpr TFaixaCampo FaixaAngulo{-360, 360};
inline constexpr TFaixaCampo FaixaGrau{0.01, 4000};   // ISO 1940 runs from G 0.4 to G 4000

// The range of a field by its control name ("NumIOA1SM"); the initial residual's amplitudes may
// be 0.
TFaixaCampo FaixaDoCampo(const QString& nome);

// The field's number when its text is one and lies in the range; nothing for an empty or blank
// text, a text that is not a number ("abc", "nan") or one out of range ("1e300").
std::optional<double> NumeroNaFaixa(const QString& texto, TFaixaCampo faixa);

// The grade G of the grade box. Stations write it with their own separator ("6,3" or "6.3") and
// the list holds no thousands, so a comma and a point are both the decimal separator; nothing
// when the text is not one number in the range of the grades.
std::optional<double> GrauDoTexto(const QString& texto);

// The calibration values as the solvers read them (the correction radii are not part of the
// window; they stay 0 here). The bearing follows Mancal().
TDadosCalibracao DadosDaCalibracao(const TValoresCalibracao& v);
