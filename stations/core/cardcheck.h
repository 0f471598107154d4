#pragma once

#include "stations/core/rigamovimento.h"

#include "registry/core/record.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The card check of the access-control station and its line in mov.txt.
namespace zorv::stations {

// Outcome codes of the card check.
namespace esito {
inline const QByteArray Autorizzato = "A";
inline const QByteArray Scaduta = "S";
inline const QByteArray Esaurito = "E";
} // namespace esito

// What the station keeps between cards.
struct StatoStazione {
    QByteArray CodiceEsito;  // "A", "S", "E" or empty
    QByteArray PortaCliente; // the door of the customer just found, or empty
    QByteArray UltimaCarta;  // the card of the last granted access
    std::optional<qint64> OraUltimoAccesso; // its moment on the monotonic clock (ms)
};

// What one card check decided and did. The window shows it; the read loop acts on it.
struct RisultatoControllo {
    enum class Esito {
        RegistroVuoto,       // CLIENTI.DAT empty or missing: its message, nothing else
        RegistroIlleggibile, // CLIENTI.DAT cannot be read: the card is not checked
        Sconosciuta,         // no live record holds the card
        Autorizzato,         // granted, and counted in the record
        Scaduta,             // the pass has expired
        Esaurito,            // no credit left
        NonContato,          // granted, but the record could not be rewritten: refused
    };
    Esito esito = Esito::RegistroVuoto;
    QByteArray codice;  // CodiceEsito: "A", "S", "E", or empty
    QByteArray carta;   // the code presented
    int cliente = 0;    // the customer's number, 0 when none was found
    QByteArray numero;  // ... as its four digits (Windows-1252 texts from here on)
    QByteArray nome;
    QByteArray porta;   // the customer's door, trimmed
    QByteArray credito; // the credit left: as written back after a counted grant, else as stored
    QByteArray effettuati; // the accesses made after the check
    std::optional<registry::Record> scritto; // the record as rewritten, for a grant
    std::optional<RigaMovimento> riga;        // the line given to mov.txt
    QString erroreRiga;     // why mov.txt did not take the line; empty when it did
    QString erroreRegistro; // why CLIENTI.DAT could not be read or rewritten

    // The card was looked up: there is an outcome to show.
    bool controllata() const { return esito != Esito::RegistroVuoto && esito != Esito::RegistroIlleggibile; }
    bool registroVuoto() const { return esito == Esito::RegistroVuoto; }
    // Refused at the door as a card not in the registry is: sco.wav follows.
    bool rifiutata() const { return esito == Esito::Sconosciuta || esito == Esito::NonContato; }
    // The failures the operator must see (the station goes on), in the log box's words.
    QStringList guasti() const;
};

inline constexpr char kRegistroVuoto[] = "File anagrafiche Vuoto o inesistente !";

// `controllacarta`: looks `code` (the 12 characters read) up in `folder`/CLIENTI.DAT,
// counts a granted access in the customer's record, appends its line to
// `folder`/mov.txt and leaves the outcome and door in `stato`. A granted access is
// counted before it is logged: when the record cannot be rewritten the card is refused
// ("Non autorizzato") rather than let in without being counted.
RisultatoControllo controllacarta(const QString &folder, const QByteArray &code, StatoStazione &stato);

// The expiry of a "D" pass: the text after the "D" as day-month-year; nothing when it is
// not a date.
std::optional<QDate> dataScadenza(const QByteArray &credito);

} // namespace zorv::stations
