#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace zorv::stations {

class StationPort;

// A relay command: which relay and the time byte it is held for.
struct RichiestaRele {
    int rele = 1;  // 1 (frame "C0") or 2 ("B3")
    int tempo = 0; // tenths of a second, 0-255
    bool operator==(const RichiestaRele &) const = default;
};

// The relay of a customer's door: "1" and "2" have one, any other door none.
std::optional<int> releDellaPorta(const QByteArray &porta);

// The command for `rele` held for `tempoRele` tenths of a second; nothing when that time
// is outside 0-255 and no time byte can carry it (`problem` then says so).
std::optional<RichiestaRele> richiestaRele(int rele, int tempoRele, QString *problem = nullptr);

// What a grant through `porta` asks of the reader: nothing for a door without a relay,
// or for a time no byte carries (`problem` then says so).
std::optional<RichiestaRele> releDelConsenso(const QByteArray &porta, int tempoRele, QString *problem = nullptr);

// `inviarele1` / `inviarele2`: the relay frame, then the answer wait; on time-out the
// message box, then done(). A closed port sends nothing; `problem` (when given) gets why.
void inviarele(StationPort &port, const RichiestaRele &r, std::function<void()> done,
               std::function<void(const QString &)> problem = {});

} // namespace zorv::stations
