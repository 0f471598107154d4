#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace zorv::reader {
class ReaderLink;
}

namespace zorv::stations {

// What came of a relay frame.
enum class EsitoRele {
    Risposto,   // the reader answered (the answer itself is not looked at)
    Scaduto,    // no answer within the wait, or the frame could not be written
    NonInviato, // nothing sent: a time byte outside 0-255, or the port closed
};

inline constexpr char kTimeoutMessage[] = "Timeout No answer from Zorv900";

// `inviarele1` / `inviarele2`: the relay frame with the time byte of `tempoRele` used
// unchanged, then the answer wait; done() with the outcome, always from the event loop.
// When nothing is sent, `problem` (when given) gets why first.
void inviarele(reader::ReaderLink &link, int relay, const QByteArray &tempoRele,
               std::function<void(EsitoRele)> done, std::function<void(const QString &)> problem = {});

} // namespace zorv::stations
