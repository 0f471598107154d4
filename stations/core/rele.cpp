#include "stations/core/rele.h"

#include "reader/frames.h"
#include "reader/readerlink.h"

#include <QTimer>

namespace zorv::stations {

std::optional<int> releDellaPorta(const QByteArray &porta)
{
    if (porta == "1")
        return 1;
    if (porta == "2")
        return 2;
    return std::nullopt;
}

std::optional<RichiestaRele> richiestaRele(int rele, int tempoRele, QString *problem)
{
    if (tempoRele < 0 || tempoRele > 255) {
        if (problem)
            *problem = QStringLiteral("Tempo relè fuori dai limiti 0-255: relè %1 non comandato").arg(rele);
        return std::nullopt;
    }
    return RichiestaRele{rele, tempoRele};
}

std::optional<RichiestaRele> releDelConsenso(const QByteArray &porta, int tempoRele, QString *problem)
{
    const auto rele = releDellaPorta(porta);
    if (!rele)
        return std::nullopt;
    return richiestaRele(*rele, tempoRele, problem);
}

void inviarele(reader::ReaderLink &link, const RichiestaRele &r, std::function<void(EsitoRele)> done,
               std::function<void(const QString &)> problem)
{
    if (!link.isOpen()) {
        if (problem)
            problem(QStringLiteral("Porta COM chiusa: relè %1 non comandato").arg(r.rele));
        QTimer::singleShot(0, &link, [done = std::move(done)] {
            if (done)
                done(EsitoRele::NonInviato);
        });
        return;
    }
    link.sendAndWait(reader::relayFrameByte(r.rele == 2 ? 2 : 1, quint8(r.tempo)),
                     [done = std::move(done)](bool answered, const QByteArray &) {
                         if (done)
                             done(answered ? EsitoRele::Risposto : EsitoRele::Scaduto);
                     });
}

} // namespace zorv::stations
