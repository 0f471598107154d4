#include "stations/core/rele.h"

#include "stations/core/stationport.h"

#include "platform/messages.h"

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

void inviarele(StationPort &port, const RichiestaRele &r, std::function<void()> done,
               std::function<void(const QString &)> problem)
{
    if (!port.isOpen()) {
        if (problem)
            problem(QStringLiteral("Porta COM chiusa: relè %1 non comandato").arg(r.rele));
        if (done)
            QTimer::singleShot(0, &port, std::move(done));
        return;
    }
    port.sendAndWait(frameRele(r.rele, r.tempo), [done = std::move(done)](bool answered, const QByteArray &) {
        if (!answered)
            messages().msgBox(QString::fromLatin1(kTimeoutMessage), style::Ok);
        if (done)
            done();
    });
}

} // namespace zorv::stations
