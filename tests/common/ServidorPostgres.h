#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL server of the test's own: initdb into a temporary folder and pg_ctl on a socket in that
// folder (no TCP port is opened), stopped and removed with the object. Run as root, the server runs as
// the "postgres" user, since it refuses root. No test touches a server it did not start.
class TServidorPostgres
{
public:
    TServidorPostgres();
    ~TServidorPostgres();

    // Creates the cluster and starts it; false with the reason in Erro() when this machine cannot.
    bool Inicia();
    bool Para();
    bool Reinicia();
    bool Rodando() const { return FRodando; }

    // How a client reaches it: the socket folder as the host, the port, the superuser "vx520" with no
    // password (trust), the database "postgres".
    QString Host() const;
    int Porta() const { return FPorta; }
    static QString Usuario() { return QStringLiteral("vx520"); }
    static QString Banco() { return QStringLiteral("postgres"); }

    // Runs a statement with psql and returns its output (unaligned, no headers), for checks that should
    // not go through the code under test.
    QString Psql(const QString& sql, bool* ok = nullptr) const;
    QString Erro() const { return FErro; }

private:
    bool Executa(const QString& programa, const QStringList& argumentos, QString* saida = nullptr);
    QString Binario(const QString& nome) const;

    std::unique_ptr<QTemporaryDir> FPasta;
    QString FBin;
    int FPorta = 0;
    bool FRodando = false;
    bool FComoPostgres = false;
    QString FErro;
};
