#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

// Text -> number the way the station's profile reader takes it: decimal with an optional sign, or
// hexadecimal after "$" or "0x" (up to 8 digits, so "$FF00000F" is -16777201). Anything else,
// trailing characters included, or a value outside 32 bits, is not a number.
bool TextoParaInteiro(const QString& texto, qint32& valor);

// Text -> real with the given decimal separator only (a point is not taken when the separator is a
// comma, and the other way round); no thousands separators; an exponent is allowed.
bool TextoParaReal(const QString& texto, QChar separador, double& valor);

// A real as the profile writer stores it: up to 15 significant digits, the given separator.
QString RealParaTexto(double valor, QChar separador);

// A Windows profile (INI) file, read whole into memory and written back whole by Salva(), so a
// file moves between a Windows and a Linux station unchanged: windows-1252 bytes, CR LF written
// (LF alone read), sections and keys matched without regard to case (Portuguese letters
// included), surrounding quotes of a value dropped on reading as Windows does. A key written again
// is replaced in place, a new key goes after the last key of its section, a new section at the end
// of the file; lines it does not understand (comments, blank lines, text before the first
// section) and keys nobody asks for are kept as they were.
//
// Readers never fail: a missing file, section or key, or a value that does not parse gives the
// caller's default. Nothing reaches the disk before Salva().
class TArquivoIni
{
public:
    // An empty file with no name: reads give defaults, Salva() fails.
    TArquivoIni() = default;
    // Reads the file when it exists; a missing file is an empty one that Salva() creates.
    explicit TArquivoIni(const QString& arquivo);
    // A file already in memory (windows-1252 bytes), saved to `arquivo` when one is given.
    static TArquivoIni DeBytes(const QByteArray& bytes, const QString& arquivo = QString());

    const QString& FileName() const { return FArquivo; }

    QString ReadString(const QString& secao, const QString& chave, const QString& padrao) const;
    qint32 ReadInteger(const QString& secao, const QString& chave, qint32 padrao) const;
    // Read as an integer: non-zero is true.
    bool ReadBool(const QString& secao, const QString& chave, bool padrao) const;
    double ReadFloat(const QString& secao, const QString& chave, double padrao, QChar separador) const;

    // A line break in a value would split it into lines of its own, so each becomes a space; blanks
    // around a value do not survive a reading (readers here and on Windows trim them).
    void WriteString(const QString& secao, const QString& chave, const QString& valor);
    void WriteInteger(const QString& secao, const QString& chave, qint32 valor);
    // "1" or "0".
    void WriteBool(const QString& secao, const QString& chave, bool valor);
    void WriteFloat(const QString& secao, const QString& chave, double valor, QChar separador);

    // Section names, and the key names of one section, in file order with their own spelling.
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& secao) const;
    bool SectionExists(const QString& secao) const;
    bool ValueExists(const QString& secao, const QString& chave) const;
    // Removes the section with every line up to the next one.
    void EraseSection(const QString& secao);
    void DeleteKey(const QString& secao, const QString& chave);

    // The bytes Salva() writes.
    QByteArray Conteudo() const;

    // Writes a temporary file in the same folder and renames it over the old one, so a crash, a full
    // disk or an unwritable folder leaves the previous file whole. False when nothing was saved:
    // also when the file existed but could not be read, since saving then would drop its contents.
    bool Salva();
    // Why the last Salva() or the reading of the file failed; empty after a success.
    const QString& Erro() const { return FErro; }

private:
    enum class TTipoLinha { Outra, Secao, Chave };
    struct TLinha
    {
        TTipoLinha Tipo = TTipoLinha::Outra;
        QString Texto;   // the line as it is written back
        QString Nome;    // section or key name, trimmed
        QString Valor;   // key value, trimmed and unquoted
    };

    void Interpreta(const QString& texto);
    static TLinha InterpretaLinha(const QString& linha);
    qsizetype IndiceDaSecao(const QString& secao) const;
    qsizetype FimDaSecao(qsizetype inicio) const;
    qsizetype IndiceDaChave(const QString& secao, const QString& chave) const;

    QString FArquivo;
    std::vector<TLinha> FLinhas;
    bool FLeituraFalhou = false;
    QString FErro;
};
