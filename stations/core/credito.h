#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace zorv::stations {

// The counted credit after one access: the leading number of `credito` (read as the card
// check reads it) less one, as the text written back into a field of `width` characters.
// The subtraction is done on the decimal digits, so nothing is lost to binary fractions;
// a result too long for the field is rounded down to fit, never up, so the credit stored
// never allows more than the one read less one. Plain decimals as the registry writes
// them ("13", ".5", "-.5"); an exponent only for a value too large for the field.
QByteArray creditoMenoUno(QByteArrayView credito, int width);

} // namespace zorv::stations
