#pragma once

#include "stations/core/cardcheck.h"

#include <QByteArray>

namespace zorv::stations {

// Colours of the outcome box, as 0x00BBGGRR values.
namespace colore {
constexpr unsigned Verde = 0xC000;
constexpr unsigned Giallo = 0xFFFF;
constexpr unsigned Rosso = 0xFF;
} // namespace colore

// The station window's value labels for a card (Windows-1252 bytes).
struct Etichette {
    QByteArray Label1; // name
    QByteArray Label2; // customer number
    QByteArray Label3; // card
    QByteArray Label6; // door
    QByteArray Label4; // outcome text
    QByteArray Label8; // credit left
    QByteArray Label7; // accesses made
    unsigned Label5 = 0; // box colour
};

// What the labels show for a card that was looked up.
inline Etichette etichette(const RisultatoControllo &r)
{
    using Esito = RisultatoControllo::Esito;
    Etichette e;
    e.Label3 = r.carta;
    if (r.esito == Esito::Sconosciuta) {
        e.Label1 = "Sconosciuto";
        e.Label4 = "Non autorizzato";
        e.Label5 = colore::Rosso;
        return e;
    }
    e.Label1 = r.nome;
    e.Label2 = r.numero;
    e.Label6 = r.porta;
    e.Label8 = r.credito;
    e.Label7 = r.effettuati;
    switch (r.esito) {
    case Esito::Autorizzato:
        e.Label4 = "Autorizzato";
        e.Label5 = colore::Verde;
        break;
    case Esito::Scaduta:
        e.Label4 = "Carta Scaduta";
        e.Label5 = colore::Giallo;
        break;
    case Esito::Esaurito:
        e.Label4 = "Credito Esaurito";
        e.Label5 = colore::Giallo;
        break;
    default: // a grant that could not be counted
        e.Label4 = "Non autorizzato";
        e.Label5 = colore::Rosso;
        break;
    }
    return e;
}

} // namespace zorv::stations
