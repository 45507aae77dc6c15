/*
 * Builds one plane's operator texts from TEntradaApresentacao. The main instruction says add or
 * remove, then the mass, the angle or arc, and the radius, each line ending in a carriage return.
 * With the divider on, MassaDividida writes the two split masses and joins them with a carriage
 * return. In standard-weight mode masses are divided by PesoPadrao; when it is not positive, the
 * number is omitted and FaltaPesoPadrao is set.
 */
#include "Apresentacao.h"

#include "Localidade.h"
#include "Veredito.h"

namespace {

// Without a standard weight the divided masses are left out like the result's mass, instead of
// dividing by zero.
QString MassaDividida(const TEntradaApresentacao& e, float massa, float angulo, int arco)
{
    QString texto;
    if (!e.EmPesoPadrao)
        texto = TextoFormatado(massa, e.Separador);
    else if (e.PesoPadrao > 0)
        texto = TextoFormatado(massa / e.PesoPadrao, e.Separador);
    if (e.Miligramas)
        texto += u'm';
    texto += e.EmPesoPadrao ? QStringLiteral("unidades ") : QStringLiteral("g ");
    if (e.Arco)
        texto += QStringLiteral(" no arco ") + QString::number(arco);
    else
        texto += QStringLiteral("a ") + QString::number(Arredonda(angulo)) + e.Unit;
    return texto;
}

} // namespace

TTextosResultado MontaTextosResultado(const TEntradaApresentacao& e)
{
    TTextosResultado t;
    // `!(x > 0)` catches zero, negatives and NaN alike.
    t.FaltaPesoPadrao = e.EmPesoPadrao && !(e.PesoPadrao > 0);
    if (e.DivisorLigado)
        t.Divisor = MassaDividida(e, e.Mass1, e.Angle1, e.Arc1) + u'\r' + MassaDividida(e, e.Mass2, e.Angle2, e.Arc2);

    QString& r = t.Resultado;
    // The direction word comes from the InvertAngle button, not from the sign of Amplitude.
    r = e.Remover ? QStringLiteral("Remover ") : QStringLiteral("Adicionar ");
    if (!e.EmPesoPadrao)
        r += TextoFormatado(e.Amplitude, e.Separador);
    else if (e.PesoPadrao > 0)
        r += TextoFormatado(e.Amplitude / e.PesoPadrao, e.Separador);
    if (e.Miligramas && !e.EmPesoPadrao)
        r += u'm';
    r += e.EmPesoPadrao ? QStringLiteral(" unidades\r") : QStringLiteral("g\r");
    // The arc number is formatted with the separator, but the angle is rounded to a whole number
    // and followed by the meter's unit.
    if (e.Arco)
        r += QStringLiteral("no arco ") + TextoFormatado(e.Arc, e.Separador);
    else
        r += QStringLiteral("a ") + QString::number(Arredonda(e.Phase)) + e.Unit;
    // The radius is always given in millimetres, whatever mass unit is in use.
    r += QStringLiteral("\r no raio ") + TextoFormatado(e.RaioC, e.Separador) + QStringLiteral(" mm");
    return t;
}
