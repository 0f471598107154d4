#pragma once

#include "movimenti/core/program.h"

#include <QObject>

namespace zorv::movimenti {

// The operator's side of Movimenti's commands: the questions asked before a step and the
// boxes that report its outcome. The window calls these; so do tests without a window.
class ProgramPrompts : public QObject {
    Q_OBJECT
public:
    // Shows "Nessun movimento trovato" whenever a load of `program` fails.
    explicit ProgramPrompts(Movimenti &program, QObject *parent = nullptr);

    // A double click on the grid: asks whether to filter by the current cell, and does.
    // True when the filter started.
    bool gridDblClick();
    // The look-up, the question it calls for (No drops the entry), the booking; a
    // failure is shown and books nothing.
    Booking registraarticolo(const BookingEntry &entry);
    // "Elimina Tabella": after two questions, the grid becomes the empty article document.
    Movimenti::Reset eliminaTabella();
    // The stock update after its questions; then the stock, unless nothing was written.
    void aggiornagiacenze(bool createMissing);

private:
    Movimenti &m_program;
};

} // namespace zorv::movimenti
