/*
 * Implements the naming, lookup and sizing helpers of the report template model. Pages and objects
 * share one pool of names, found by a linear scan over every page and its objects. Group names are
 * a separate pool, checked only against objects' Grupo fields. New names take the first free
 * number after a prefix, so they fill gaps left by deleted or renamed items.
 */
#include "ModeloRelatorio.h"

#include <QFileInfo>

QString PrefixoNome(TTipoObjeto tipo)
{
    switch (tipo) {
    case TTipoObjeto::otMemo: return QStringLiteral("Memo");
    case TTipoObjeto::otFigura: return QStringLiteral("Picture");
    case TTipoObjeto::otLinha: return QStringLiteral("Linha");
    case TTipoObjeto::otRetangulo: return QStringLiteral("Retangulo");
    case TTipoObjeto::otGraficoPolar: return QStringLiteral("GraficoPolar");
    }
    // Reached only for a value outside the five enumerators, since each listed kind returns inside
    // the switch.
    return QStringLiteral("Objeto");
}

QSize TamanhoPapel(const TPaginaRelatorio& pagina)
{
    QSize retrato;
    switch (pagina.Papel) {
    case TPapel::ppA4: retrato = QSize(2100, 2970); break;
    case TPapel::ppA5: retrato = QSize(1480, 2100); break;
    case TPapel::ppCarta: retrato = QSize(2159, 2794); break;
    case TPapel::ppPersonalizado: retrato = pagina.TamanhoPersonalizado; break;
    }
    // Sizes are portrait width × height in tenths of a millimetre, and landscape swaps them: A4
    // 2100 × 2970 becomes 2970 × 2100. A custom size is likewise taken as portrait.
    return pagina.Paisagem ? retrato.transposed() : retrato;
}

bool TModeloRelatorio::NomeEmUso(const QString& nome) const
{
    for (const TPaginaRelatorio& p : Paginas) {
        if (p.Nome == nome)
            return true;
        for (const TObjetoRelatorio& o : p.Objetos)
            if (o.Nome == nome)
                return true;
    }
    return false;
}

QString TModeloRelatorio::NovoNome(const QString& prefixo) const
{
    // Gaps are filled: with Memo1 and Memo3 in use, Memo2 is returned.
    for (int n = 1;; ++n) {
        const QString nome = prefixo + QString::number(n);
        if (!NomeEmUso(nome))
            return nome;
    }
}

int TModeloRelatorio::AdicionaPagina()
{
    TPaginaRelatorio pagina;
    // The name is chosen before the append, so the new page is not yet counted as a user of it.
    pagina.Nome = NovoNome(QStringLiteral("Pagina"));
    Paginas.append(pagina);
    return int(Paginas.size()) - 1;
}

TObjetoRelatorio& TModeloRelatorio::AdicionaObjeto(int pagina, TTipoObjeto tipo, const QRect& geometria)
{
    TObjetoRelatorio objeto;
    objeto.Tipo = tipo;
    objeto.Nome = NovoNome(PrefixoNome(tipo));
    objeto.Geometria = geometria;
    // pagina must index an existing page; no bounds check is made here.
    QList<TObjetoRelatorio>& objetos = Paginas[pagina].Objetos;
    objetos.append(objeto);
    // last() is the element stored in the list, not the local objeto, so edits through the
    // returned reference reach the model.
    return objetos.last();
}

TObjetoRelatorio* TModeloRelatorio::Objeto(const QString& nome)
{
    for (TPaginaRelatorio& p : Paginas)
        for (TObjetoRelatorio& o : p.Objetos)
            if (o.Nome == nome)
                return &o;
    return nullptr;
}

bool TModeloRelatorio::Renomeia(const QString& antigo, const QString& novo)
{
    // Renaming to the current name is rejected, because that name is already in use. A name with
    // only blanks is refused, but one with surrounding blanks is stored as given.
    if (novo.trimmed().isEmpty() || NomeEmUso(novo))
        return false;
    for (TPaginaRelatorio& p : Paginas) {
        if (p.Nome == antigo) {
            p.Nome = novo;
            return true;
        }
    }
    // Pages are searched first; because names are unique, at most one page or object can match.
    if (TObjetoRelatorio* o = Objeto(antigo)) {
        o->Nome = novo;
        return true;
    }
    return false;
}

int TModeloRelatorio::NumeroObjetos() const
{
    int n = 0;
    for (const TPaginaRelatorio& p : Paginas)
        n += int(p.Objetos.size());
    return n;
}

bool TModeloRelatorio::GrupoEmUso(const QString& grupo) const
{
    for (const TPaginaRelatorio& p : Paginas)
        for (const TObjetoRelatorio& o : p.Objetos)
            if (o.Grupo == grupo)
                return true;
    return false;
}

// Gaps are filled, so with Grupo1 and Grupo3 in use, Grupo2 is returned.
QString TModeloRelatorio::NovoNomeGrupo() const
{
    for (int n = 1;; ++n) {
        const QString nome = QStringLiteral("Grupo") + QString::number(n);
        if (!GrupoEmUso(nome))
            return nome;
    }
}

const TEstiloNomeado* TModeloRelatorio::EstiloNomeado(const QString& nome) const
{
    for (const TEstiloNomeado& e : Estilos)
        if (e.Nome == nome)
            return &e;
    return nullptr;
}

QString TituloDoRelatorio(const TModeloRelatorio& modelo, const QString& caminhoModelo)
{
    if (!modelo.Nome.trimmed().isEmpty())
        return modelo.Nome.trimmed();
    QString nome = QFileInfo(caminhoModelo).fileName();
    // The ending is matched case-insensitively and chop(4) removes it: "Rotor.FR3" gives "Rotor".
    // An empty path yields an empty title.
    if (nome.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
        nome.chop(4);
    return nome;
}
