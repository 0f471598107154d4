#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <array>
#include <optional>

namespace zorv::items {
class Reader;
}

namespace zorv::stations {

// One line of mov.txt: seven items, each in double quotes, separated by commas, CR LF at
// the end. The card check writes it; movimenti and the demo data read and write it here.
struct RigaMovimento {
    static constexpr int kVoci = 7;
    using Voci = std::array<QByteArrayView, kVoci>;

    QByteArray Cliente; // four digits, or "######" for a card not in the registry
    QByteArray Nome;
    QByteArray Carta;
    QByteArray Porta;
    QByteArray Data; // DD/MM/YYYY
    QByteArray Ora;  // HH:MM:SS, 24 hours
    QByteArray Esito;

    // A line for a card presented at `quando`.
    static RigaMovimento di(QByteArray cliente, QByteArray nome, QByteArray carta, QByteArray porta,
                            const QDateTime &quando, QByteArray esito);

    // The bytes written to mov.txt. Nothing inside an item is escaped: a double quote
    // becomes ' and a control character a space, so the line always reads back as
    // seven items.
    QByteArray testo() const;

    // The next line of `reader`, as movimenti reads it: seven items, quotes dropped; a
    // line that runs short continues on the next one. Nothing when the data ends before
    // the seventh item.
    static std::optional<RigaMovimento> leggi(items::Reader &reader);
    // The same items as views into the reader's data (no copy, for long logs).
    static std::optional<Voci> leggiVoci(items::Reader &reader);

    bool operator==(const RigaMovimento &) const = default;
};

} // namespace zorv::stations
