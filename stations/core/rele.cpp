#include "stations/core/rele.h"

#include "reader/frames.h"
#include "reader/readerlink.h"
#include "stations/core/portacfg.h"

#include <QTimer>

namespace zorv::stations {

void inviarele(reader::ReaderLink &link, int relay, const QByteArray &tempoRele,
               std::function<void(EsitoRele)> done, std::function<void(const QString &)> problem)
{
    const auto t = byteTempo(tempoRele);
    QString why;
    if (!t)
        why = QStringLiteral("Tempo relè fuori dai limiti 0-255: relè %1 non comandato").arg(relay);
    else if (!link.isOpen())
        why = QStringLiteral("Porta COM chiusa: relè %1 non comandato").arg(relay);
    if (!why.isEmpty()) {
        if (problem)
            problem(why);
        QTimer::singleShot(0, &link, [done = std::move(done)] {
            if (done)
                done(EsitoRele::NonInviato);
        });
        return;
    }
    link.sendAndWait(reader::relayFrameByte(relay == 2 ? 2 : 1, quint8(*t)),
                     [done = std::move(done)](bool answered, const QByteArray &) {
                         if (done)
                             done(answered ? EsitoRele::Risposto : EsitoRele::Scaduto);
                     });
}

} // namespace zorv::stations
