/*
 * Reads and writes a balancing calibration as INI sections: Qualidade, Balanceamento, Cliente,
 * Campo1 to Campo8, Residual, Vetores and Massa. Most text fields go through small tables that
 * pair a section and key with a member of TValoresCalibracao and a default, so Escreve and Le walk
 * the same list in both directions. The radio choices, the average index, the reference speed, the
 * notes and the extra fields are handled one by one. Reading also runs the unit switch, checks the
 * reference speed and re-suggests weights, and returns what the windows must show as a
 * TLeituraCalibracao.
 */
#include "ArquivoCalibracao.h"

#include "ArquivoIni.h"
#include "Localidade.h"

#include <QFileInfo>

namespace {

// Section names of the calibration INI; the key tables below point at these, so each section is
// spelled once for both writing and reading.
const QString Qualidade = QStringLiteral("Qualidade");
const QString Balanceamento = QStringLiteral("Balanceamento");
const QString Cliente = QStringLiteral("Cliente");
const QString Residual = QStringLiteral("Residual");
const QString Vetores = QStringLiteral("Vetores");
const QString Massa = QStringLiteral("Massa");

// The notes are a memo, but an INI value holds one line. "Obs" keeps what a Windows station can
// read (each line break as a space, as our writer stores any value), and "ObsLinhas" the exact
// text with backslash escapes (\\ \r \n \t, and \s for a blank at either end, which a reader would
// trim). A one-line note is written as before and "ObsLinhas" removed, so such files stay byte for
// byte what a Windows station writes. On reading, "ObsLinhas" counts only while it still matches
// "Obs": a note edited on a Windows station wins over a stale exact copy.
const QString ChaveObsLinhas = QStringLiteral("ObsLinhas");

// True when the text has neither CR nor LF; such a note is stored in "Obs" alone.
bool UmaLinha(const QString& texto)
{
    return !texto.contains(u'\r') && !texto.contains(u'\n');
}

// Folds line breaks into spaces so the note fits one INI line: "\r\n" becomes one space rather
// than two, and the result is trimmed, so "a\r\nb\n" gives "a b". Reading compares "Obs" with this
// same form of the exact copy, so writer and reader depend on it together.
QString ComoUmaLinha(const QString& texto)
{
    QString resultado = texto;
    resultado.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    resultado.replace(u'\r', u' ');
    resultado.replace(u'\n', u' ');
    return resultado.trimmed();
}

// Escapes the note for "ObsLinhas". A space is escaped only as the first or last character, so a
// note " x y " is stored as \sx y\s with its inner space left literal.
QString Escapa(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // ponta marks the first and the last position; in a one-character text that character is
        // both.
        const bool ponta = i == 0 || i == texto.size() - 1;
        if (c == u'\\')
            r += QStringLiteral("\\\\");
        else if (c == u'\r')
            r += QStringLiteral("\\r");
        else if (c == u'\n')
            r += QStringLiteral("\\n");
        else if (c == u'\t')
            r += QStringLiteral("\\t");
        else if (c == u' ' && ponta)
            r += QStringLiteral("\\s");
        else
            r += c;
    }
    return r;
}

// Reverses Escapa. A backslash followed by any other character yields that character, which is how
// a doubled backslash gives one; a backslash as the very last character is kept as it is. An
// absent key reads as empty and stays empty here.
QString Desescapa(const QString& texto)
{
    QString r;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'\\' || i + 1 == texto.size()) {
            r += texto[i];
            continue;
        }
        // i is moved onto the escaped character here, so the loop's ++i then steps past it.
        switch (texto[++i].unicode()) {
        case u'r': r += u'\r'; break;
        case u'n': r += u'\n'; break;
        case u't': r += u'\t'; break;
        case u's': r += u' '; break;
        default: r += texto[i]; break;
        }
    }
    return r;
}

struct TChaveTexto
{
    const QString* Secao;
    QString Chave;
    QString TValoresCalibracao::*Membro;
    // Padrao is UTF-8 text converted on each read; an empty default gives an empty field when the
    // key is absent.
    const char* Padrao;
};

// One table per section, built once on first call. Its order is both the order of the keys written
// to the file and the order in which Le assigns the members.
const std::vector<TChaveTexto>& TextosQualidade()
{
    static const std::vector<TChaveTexto> Tabela = {
        {&Qualidade, QStringLiteral("PesoRotor"), &TValoresCalibracao::NumIOPesoRotor, ""},
        {&Qualidade, QStringLiteral("RPMRotor"), &TValoresCalibracao::NumIORPMTrabalho, ""},
        {&Qualidade, QStringLiteral("IsoG"), &TValoresCalibracao::ComboBoxISO, "6,3"},
        {&Qualidade, QStringLiteral("PesoGramaP1"), &TValoresCalibracao::NumIOGramas1, ""},
        {&Qualidade, QStringLiteral("PesoGramaP2"), &TValoresCalibracao::NumIOGramas2, ""},
    };
    return Tabela;
}

const std::vector<TChaveTexto>& TextosCliente()
{
    static const std::vector<TChaveTexto> Tabela = {
        {&Cliente, QStringLiteral("Nome"), &TValoresCalibracao::lbledtCliente, ""},
        {&Cliente, QStringLiteral("Peça"), &TValoresCalibracao::lbledtPeca, ""},
        {&Cliente, QStringLiteral("Operador"), &TValoresCalibracao::lbledtOperador, ""},
    };
    return Tabela;
}

const std::vector<TChaveTexto>& TextosResidual()
{
    static const std::vector<TChaveTexto> Tabela = {
        {&Residual, QStringLiteral("A1RI"), &TValoresCalibracao::NumIOA1RI, "0"},
        {&Residual, QStringLiteral("F1RI"), &TValoresCalibracao::NumIOF1RI, "0"},
        {&Residual, QStringLiteral("A2RI"), &TValoresCalibracao::NumIOA2RI, "0"},
        {&Residual, QStringLiteral("F2RI"), &TValoresCalibracao::NumIOF2RI, "0"},
    };
    return Tabela;
}

const std::vector<TChaveTexto>& TextosVetores()
{
    static const std::vector<TChaveTexto> Tabela = {
        {&Vetores, QStringLiteral("Plano1SM Amp"), &TValoresCalibracao::NumIOA1SM, ""},
        {&Vetores, QStringLiteral("Plano1SM Fase"), &TValoresCalibracao::NumIOF1SM, ""},
        {&Vetores, QStringLiteral("Plano2SM Amp"), &TValoresCalibracao::NumIOA2SM, ""},
        {&Vetores, QStringLiteral("Plano2SM Fase"), &TValoresCalibracao::NumIOF2SM, ""},
        {&Vetores, QStringLiteral("Plano1M1 Amp"), &TValoresCalibracao::NumIOA1M1, ""},
        {&Vetores, QStringLiteral("Plano1M1 Fase"), &TValoresCalibracao::NumIOF1M1, ""},
        {&Vetores, QStringLiteral("Plano2M1 Amp"), &TValoresCalibracao::NumIOA2M1, ""},
        {&Vetores, QStringLiteral("Plano2M1 Fase"), &TValoresCalibracao::NumIOF2M1, ""},
        {&Vetores, QStringLiteral("Plano1M2 Amp"), &TValoresCalibracao::NumIOA1M2, ""},
        {&Vetores, QStringLiteral("Plano1M2 Fase"), &TValoresCalibracao::NumIOF1M2, ""},
        {&Vetores, QStringLiteral("Plano2M2 Amp"), &TValoresCalibracao::NumIOA2M2, ""},
        {&Vetores, QStringLiteral("Plano2M2 Fase"), &TValoresCalibracao::NumIOF2M2, ""},
    };
    return Tabela;
}

const std::vector<TChaveTexto>& TextosMassa()
{
    static const std::vector<TChaveTexto> Tabela = {
        {&Massa, QStringLiteral("PesoP1"), &TValoresCalibracao::NumIOPesoM1, ""},
        {&Massa, QStringLiteral("AnguloP1"), &TValoresCalibracao::NumIOAnguloM1, ""},
        {&Massa, QStringLiteral("RaioP1"), &TValoresCalibracao::NumIORaioM1, ""},
        {&Massa, QStringLiteral("DivP1"), &TValoresCalibracao::NumIODiv1, ""},
        {&Massa, QStringLiteral("PesoP2"), &TValoresCalibracao::NumIOPesoM2, ""},
        {&Massa, QStringLiteral("AnguloP2"), &TValoresCalibracao::NumIOAnguloM2, ""},
        {&Massa, QStringLiteral("RaioP2"), &TValoresCalibracao::NumIORaioM2, ""},
        {&Massa, QStringLiteral("DivP2"), &TValoresCalibracao::NumIODiv2, ""},
    };
    return Tabela;
}

// Writes each entry of a table in order, reaching the member through its pointer-to-member.
void Escreve(TArquivoIni& ini, const std::vector<TChaveTexto>& tabela, const TValoresCalibracao& v)
{
    for (const TChaveTexto& c : tabela)
        ini.WriteString(*c.Secao, c.Chave, v.*c.Membro);
}

// Assigns each member of the table from the file, or from the entry's default when the key is
// absent, so any earlier value of the member is replaced either way.
void Le(const TArquivoIni& ini, const std::vector<TChaveTexto>& tabela, TValoresCalibracao& v)
{
    for (const TChaveTexto& c : tabela)
        v.*c.Membro = ini.ReadString(*c.Secao, c.Chave, QString::fromUtf8(c.Padrao));
}

// A radio button set by the file: selecting it unselects its group, unselecting touches nothing else.
void MarcaRadio(bool& botao, bool marcado, std::initializer_list<bool*> grupo)
{
    if (marcado)
        for (bool* outro : grupo)
            *outro = false;
    botao = marcado;
}

// Section of extra field n, for n from 1 to 8: "Campo1" up to "Campo8".
QString SecaoCampo(int n)
{
    return QStringLiteral("Campo%1").arg(n);
}

} // namespace

// Takes the file name without its folder and removes every occurrence of its last extension, dot
// included: "a.x.x" has ".x" as its last extension, so the result is "a"; a name with no dot stays
// whole.
QString NomeSemExtensao(const QString& caminho)
{
    const QFileInfo info(caminho);
    QString nome = info.fileName();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto >= 0)
        nome.replace(nome.mid(ponto), QString());
    return nome;
}

// Keys go out in a fixed order: quality choices and texts, balancing settings, client texts with
// notes and figure, the eight extra fields, then residual, vectors and masses. The reference speed
// uses the given decimal separator, which reading must match.
void EscreveCalibracao(TArquivoIni& ini, const TValoresCalibracao& v, const TExtrasCalibracao& extras,
                       float rotacaoReferencia, QChar separador)
{
    ini.WriteBool(Qualidade, QStringLiteral("Iso"), v.RadioButtonIso);
    ini.WriteBool(Qualidade, QStringLiteral("Gramas"), v.RadioButtonGramas);
    ini.WriteBool(Qualidade, QStringLiteral("Gmm"), v.RadioButtonGmm);
    ini.WriteBool(Qualidade, QStringLiteral("mg"), v.CheckBoxmg);
    Escreve(ini, TextosQualidade(), v);

    ini.WriteInteger(Balanceamento, QStringLiteral("Medias"), extras.IndiceMedias);
    ini.WriteBool(Balanceamento, QStringLiteral("Planos"), v.RadioButtonDoisPlanos);
    ini.WriteBool(Balanceamento, QStringLiteral("Mancal1"), v.RadioButtonMancal1);
    ini.WriteString(Balanceamento, QStringLiteral("PesoPadrao"), v.NumIOPesoPadrao);
    ini.WriteString(Balanceamento, QStringLiteral("RPMRef"),
                    TextoFormatado(rotacaoReferencia, separador));

    Escreve(ini, TextosCliente(), v);
    if (UmaLinha(v.mmObs)) {
        ini.WriteString(Cliente, QStringLiteral("Obs"), v.mmObs);
        ini.DeleteKey(Cliente, ChaveObsLinhas);
    } else {
        ini.WriteString(Cliente, QStringLiteral("Obs"), ComoUmaLinha(v.mmObs));
        ini.WriteString(Cliente, ChaveObsLinhas, Escapa(v.mmObs));
    }
    ini.WriteString(Cliente, QStringLiteral("Figura"), v.FiguraRotor);

    // Extra fields 1 to 8 map to array indices 0 to 7, with Texto and Titulo as two keys of one
    // section.
    for (int n = 1; n <= 8; ++n) {
        ini.WriteString(SecaoCampo(n), QStringLiteral("Texto"), v.CamposExtrasTexto[static_cast<std::size_t>(n - 1)]);
        ini.WriteString(SecaoCampo(n), QStringLiteral("Titulo"), v.CamposExtrasTitulo[static_cast<std::size_t>(n - 1)]);
    }

    ini.WriteBool(Residual, QStringLiteral("Usar"), extras.UsarResidualInicial);
    Escreve(ini, TextosResidual(), v);
    Escreve(ini, TextosVetores(), v);
    Escreve(ini, TextosMassa(), v);
}

// Uses the locale's decimal separator, the same one LeCalibracao parses with. erro is set whether
// or not saving succeeded.
bool GravaArquivoCalibracao(const QString& arquivo, const TValoresCalibracao& v, const TExtrasCalibracao& extras,
                            float rotacaoReferencia, QString& erro)
{
    TArquivoIni ini(arquivo);
    EscreveCalibracao(ini, v, extras, rotacaoReferencia, FormatoLocal().DecimalSeparator);
    const bool ok = ini.Salva();
    erro = ini.Erro();
    return ok;
}

TLeituraCalibracao LeCalibracao(const TArquivoIni& ini, TValoresCalibracao& v, TExtrasCalibracao& extras,
                                TEstadoBalanceamento& estado, TRaiosCorrecao& raios)
{
    TLeituraCalibracao leitura;

    // The order of these three calls settles conflicts: with Iso and Gramas both 1 in the file,
    // Iso is set and then cleared by Gramas, leaving Gramas; with all three 0, all end unset.
    MarcaRadio(v.RadioButtonIso, ini.ReadBool(Qualidade, QStringLiteral("Iso"), true), {&v.RadioButtonGramas, &v.RadioButtonGmm});
    MarcaRadio(v.RadioButtonGramas, ini.ReadBool(Qualidade, QStringLiteral("Gramas"), false), {&v.RadioButtonIso, &v.RadioButtonGmm});
    MarcaRadio(v.RadioButtonGmm, ini.ReadBool(Qualidade, QStringLiteral("Gmm"), false), {&v.RadioButtonIso, &v.RadioButtonGramas});
    const bool mg = ini.ReadBool(Qualidade, QStringLiteral("mg"), false);
    // The unit switch runs only on a change, and before Le below, so the texts read from the file
    // replace whatever it converted.
    if (mg != v.CheckBoxmg) {
        v.CheckBoxmg = mg;
        CheckBoxmgClick(v, estado.ISO1940);
    }
    Le(ini, TextosQualidade(), v);

    v.NumIOPesoPadrao = ini.ReadString(Balanceamento, QStringLiteral("PesoPadrao"), QStringLiteral("0"));
    extras.IndiceMedias = ini.ReadInteger(Balanceamento, QStringLiteral("Medias"), 1);
    // The one-plane button is kept as the complement of the stored two-plane flag.
    const bool dois = ini.ReadBool(Balanceamento, QStringLiteral("Planos"), true);
    v.RadioButtonDoisPlanos = dois;
    v.RadioButtonUmPlano = !dois;
    // The file keeps only "Mancal1": without bearing 1 the calibration was made on bearing 2.
    v.SelecionaMancal(ini.ReadBool(Balanceamento, QStringLiteral("Mancal1"), true) ? 1 : 2);
    const QString textoReferencia = ini.ReadString(Balanceamento, QStringLiteral("RPMRef"), QStringLiteral("0"));
    double referencia = 0;
    // A text that is no number leaves both the reference and the error untouched; a number out of
    // range keeps the old reference and fills the error. Either way the label below shows the
    // reference now in effect.
    if (TextoParaReal(textoReferencia, FormatoLocal().DecimalSeparator, referencia)) {
        if (RotacaoValida(referencia))
            estado.RotacaoReferencia = static_cast<float>(referencia);
        else
            leitura.ErroRotacaoReferencia = QStringLiteral("Rotação de referência inválida no arquivo: %1 RPM "
                                                           "(a estação vai de 0 a %2 RPM)")
                                                .arg(textoReferencia, TextoValor(RotacaoMaxima));
    }
    leitura.LabelRPMRef = TextoValor(estado.RotacaoReferencia) + QStringLiteral(" RPM");

    Le(ini, TextosCliente(), v);
    v.mmObs = ini.ReadString(Cliente, QStringLiteral("Obs"), QString());
    const QString exata = Desescapa(ini.ReadString(Cliente, ChaveObsLinhas, QString()));
    // The exact copy is taken only when it is non-empty and its one-line form equals "Obs"; a note
    // edited elsewhere fails this comparison, and "Obs" stands.
    if (!exata.isEmpty() && ComoUmaLinha(exata) == v.mmObs)
        v.mmObs = exata;
    v.FiguraRotor = ini.ReadString(Cliente, QStringLiteral("Figura"), QString());
    // Found needs a non-empty path that names an existing regular file; a folder or a missing file
    // gives the not-found text.
    leitura.FiguraEncontrada = !v.FiguraRotor.isEmpty() && QFileInfo(v.FiguraRotor).isFile();
    leitura.LabelNomeFigura = leitura.FiguraEncontrada ? NomeSemExtensao(v.FiguraRotor)
                                                       : QStringLiteral("Figura não encontrada!");

    for (int n = 1; n <= 8; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        v.CamposExtrasTexto[i] = ini.ReadString(SecaoCampo(n), QStringLiteral("Texto"), QString());
        v.CamposExtrasTitulo[i] = ini.ReadString(SecaoCampo(n), QStringLiteral("Titulo"), QString());
    }

    extras.UsarResidualInicial = ini.ReadBool(Residual, QStringLiteral("Usar"), false);
    Le(ini, TextosResidual(), v);
    Le(ini, TextosVetores(), v);

    // The radius and division texts are kept before the mass table overwrites them: SugerePeso
    // runs only when a radius text changed, and DivisoesAlteradas records whether either division
    // count did.
    const QString raio1 = v.NumIORaioM1, raio2 = v.NumIORaioM2;
    const QString div1 = v.NumIODiv1, div2 = v.NumIODiv2;
    Le(ini, TextosMassa(), v);
    if (v.NumIORaioM1 != raio1 || v.NumIORaioM2 != raio2)
        SugerePeso(v, estado, raios);
    leitura.DivisoesAlteradas = v.NumIODiv1 != div1 || v.NumIODiv2 != div2;

    // The limits come from the reference now in effect, which is the previous one when the file's
    // value was refused.
    if (estado.RotacaoReferencia > 0)
        leitura.Limites = LimitesDaReferencia(estado.RotacaoReferencia);
    // The [Relatorio] section is read here, though EscreveCalibracao writes no such key.
    leitura.RelatorioNome = ini.ReadString(QStringLiteral("Relatorio"), QStringLiteral("Nome"), QString());
    return leitura;
}

// Reads through LeCalibracao and adds the pane text from the file name, e.g. a path ending in
// "rotor.CalBal" gives "rotor".
TLeituraCalibracao LeArquivoCalibracao(const QString& arquivo, TValoresCalibracao& v, TExtrasCalibracao& extras,
                                       TEstadoBalanceamento& estado, TRaiosCorrecao& raios)
{
    const TArquivoIni ini(arquivo);
    TLeituraCalibracao leitura = LeCalibracao(ini, v, extras, estado, raios);
    leitura.pnFilePath = NomeSemExtensao(arquivo);
    return leitura;
}
