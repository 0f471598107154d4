#include "stations/core/credito.h"

#include "platform/numbers.h"

#include <optional>

namespace zorv::stations {

namespace {

// Beyond this exponent a credit is no number a double holds: it is left to the double.
constexpr int kMaxEsponente = 400;


// A decimal number as its digits: (negativo ? -1 : 1) * intera.frazione, with no leading
// zeros in `intera` and no trailing zeros in `frazione` (zero: both empty).
struct Decimale {
    bool negativo = false;
    QByteArray intera;
    QByteArray frazione;
};

void normalizza(Decimale &d)
{
    qsizetype lead = 0;
    while (lead < d.intera.size() && d.intera[lead] == '0')
        ++lead;
    d.intera.remove(0, lead);
    while (!d.frazione.isEmpty() && d.frazione.back() == '0')
        d.frazione.chop(1);
    if (d.intera.isEmpty() && d.frazione.isEmpty())
        d.negativo = false;
}

// The leading number of `text`, read by the rules of numbers::leadingNumber; nothing
// when its exponent is out of reach.
std::optional<Decimale> leggiDecimale(QByteArrayView text)
{
    const auto parts = numbers::leadingNumberParts(text);
    if (!parts)
        return Decimale{};
    Decimale d;
    d.negativo = parts->negative;
    QByteArray digits = parts->mantissa;
    qsizetype point = digits.indexOf('.');
    if (point < 0)
        point = digits.size();
    else
        digits.remove(point, 1);
    qint64 exponent = 0;
    const QByteArrayView e(parts->exponent);
    const bool negative = e.startsWith('-');
    for (char c : e) {
        if (c < '0' || c > '9')
            continue;
        exponent = exponent * 10 + (c - '0');
        if (exponent > kMaxEsponente)
            return std::nullopt;
    }
    if (negative)
        exponent = -exponent;
    const qint64 at = point + exponent; // digits before the decimal point
    if (at <= 0) {
        d.frazione = QByteArray(-at, '0') + digits;
    } else if (at >= digits.size()) {
        d.intera = digits + QByteArray(at - digits.size(), '0');
    } else {
        d.intera = digits.left(at);
        d.frazione = digits.mid(at);
    }
    normalizza(d);
    return d;
}

// `digits` + 1 (or - 1, `digits` not zero), as decimal digits.
QByteArray piuUno(QByteArray digits)
{
    for (qsizetype k = digits.size() - 1; k >= 0; --k) {
        if (digits[k] != '9') {
            ++digits[k];
            return digits;
        }
        digits[k] = '0';
    }
    return '1' + digits;
}

QByteArray menoUno(QByteArray digits)
{
    for (qsizetype k = digits.size() - 1; k >= 0; --k) {
        if (digits[k] != '0') {
            --digits[k];
            return digits;
        }
        digits[k] = '9';
    }
    return digits;
}

Decimale sottraiUno(Decimale d)
{
    if (d.negativo) {
        d.intera = piuUno(d.intera);
    } else if (!d.intera.isEmpty()) {
        d.intera = menoUno(d.intera);
    } else if (d.frazione.isEmpty()) {
        d = Decimale{true, "1", {}};
    } else {
        // 0.f - 1 = -(1 - 0.f): the complement of f at its own length.
        QByteArray c = d.frazione;
        for (char &ch : c)
            ch = char('9' - (ch - '0'));
        d = Decimale{true, {}, piuUno(c)};
    }
    normalizza(d);
    return d;
}

QByteArray testo(const Decimale &d)
{
    if (d.intera.isEmpty() && d.frazione.isEmpty())
        return "0";
    QByteArray out = d.negativo ? "-" : "";
    out += d.intera;
    if (!d.frazione.isEmpty())
        out += '.' + d.frazione;
    return out;
}

// `d` rounded toward minus infinity to at most `decimali` digits after the point.
Decimale arrotondaGiu(Decimale d, qsizetype decimali)
{
    if (d.frazione.size() <= decimali)
        return d;
    // The last digit of a normalised fraction is not 0: something non-zero goes.
    d.frazione.truncate(decimali);
    if (d.negativo) {
        // Away from zero: one unit more in the last place kept.
        QByteArray all = piuUno(d.intera + d.frazione);
        const qsizetype whole = all.size() - d.frazione.size();
        d.intera = all.left(whole);
        d.frazione = all.mid(whole);
    }
    normalizza(d);
    return d;
}

} // namespace

QByteArray creditoMenoUno(QByteArrayView credito, int width)
{
    const auto letto = leggiDecimale(credito);
    if (!letto) // an exponent no double holds: infinite or nothing, as the check read it
        return numbers::shortText(numbers::leadingNumber(credito) - 1).left(width);
    const Decimale d = sottraiUno(*letto);
    QByteArray out = testo(d);
    if (out.size() <= width)
        return out;
    const qsizetype whole = (d.negativo ? 1 : 0) + d.intera.size();
    if (whole <= width) {
        out = testo(arrotondaGiu(d, qMax<qsizetype>(0, width - whole - 1)));
        if (out.size() <= width)
            return out;
    }
    const QByteArray exponent = "E+" + QByteArray::number(d.intera.size() - 1);
    if (d.negativo) // below every number of that many digits
        return "-1E+" + QByteArray::number(d.intera.size());
    // Digits dropped from a positive mantissa only make it smaller.
    const qsizetype keep = qMax<qsizetype>(0, width - 2 - exponent.size());
    QByteArray mantissa = d.intera.left(1);
    QByteArray rest = d.intera.mid(1, keep);
    while (!rest.isEmpty() && rest.back() == '0')
        rest.chop(1);
    if (!rest.isEmpty())
        mantissa += '.' + rest;
    return mantissa + exponent;
}

} // namespace zorv::stations
