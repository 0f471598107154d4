#include "console/zorv.h"

#include "console/core/consolecommands.h"

#include "console/dialogs/porte.h"
#include "console/dialogs/portframedialog.h"
#include "console/dialogs/rx.h"
#include "console/dialogs/sounddialog.h"
#include "console/dialogs/store.h"

// The dialogs behind "Set config", "Store Card", "Toggle MCU Ports", "RX Data",
// "Read MCU Ports" and "Sound". Each opens its dialog modally on this window; the
// window does the rest (the lamp check before, the flushes, and sending ComandoPorte or
// ComandoCarta after).

namespace zorv::console {

bool Zorv::dialogReady(int button) const
{
    switch (button) {
    case 12:
    case 13:
    case 18:
    case 19:
    case 20:
    case 21:
        return true;
    default:
        return false;
    }
}

void Zorv::showCONFIG()
{
    CONFIG dialog(this);
    dialog.exec();
}

void Zorv::showStore()
{
    store dialog(this);
    dialog.exec();
}

void Zorv::showPORTS()
{
    PORTS dialog(this);
    dialog.exec();
}

void Zorv::showPORTE()
{
    PORTE dialog(m_link, this);
    dialog.exec();
    m_commands->holdWhileDiscarding(dialog.takeDiscardingReader());
}

void Zorv::showSOUND()
{
    SOUND dialog(m_link, this);
    dialog.exec();
}

void Zorv::showRX()
{
    RX dialog(m_link, this);
    dialog.exec();
}

} // namespace zorv::console
