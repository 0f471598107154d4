#pragma once

#include <QString>

namespace zorv::registry {

// The values database's windows hand to one another (an empty string or 0 means none or
// cancelled). The main window owns one and hands it to the windows it opens.
struct DbState {
    QString Percorso;     // data folder, ending in '/'
    QString FileClienti;  // Percorso + "CLIENTI.DAT"
    int NumCliente = 0;   // customer chosen in one window for the next
    QString CittaScelta;  // city filter, trimmed and upper case
    QString StatoScelto;  // "Stato" filter, trimmed and upper case
    int StampaDa = 0;     // first list line to print (0 = cancelled)
    int StampaA = 0;      // last list line to print
};

} // namespace zorv::registry
