#include "movimenti/ui/programprompts.h"

#include "platform/messages.h"
#include "platform/text.h"

namespace zorv::movimenti {
namespace {

const QString kInventario = QStringLiteral("INVENTARIO");
const QString kTarniq = QStringLiteral("TARNIQ");
const QString kMovimenti = QStringLiteral("MOVIMENTI");

// Every question here comes with a beep.
bool askedNo(const QString &text, int style, const QString &title)
{
    messages().beep();
    return messages().msgBox(text, style, title) == answer::No;
}

void showError(const QString &text)
{
    messages().msgBox(text, style::Critical, QStringLiteral("ERRORE"));
}

Booking discarded()
{
    Booking b;
    b.outcome = Booking::Discarded;
    return b;
}

} // namespace

ProgramPrompts::ProgramPrompts(Movimenti &program, QObject *parent) : QObject(parent), m_program(program)
{
    connect(&program, &Movimenti::nothingFound, this,
            [] { messages().msgBox(QStringLiteral("Nessun movimento trovato"), style::Ok, kMovimenti); });
}

bool ProgramPrompts::gridDblClick()
{
    if (!m_program.chooseFilter())
        return false;
    const QString question = QStringLiteral("Filtrare i movimenti per ") + text::fromCp1252(m_program.colonnaFiltro())
                             + u' ' + text::fromCp1252(m_program.valoreFiltro()) + QStringLiteral(" ?");
    if (askedNo(question, style::YesNo, kMovimenti))
        return false;
    m_program.filtramovimenti();
    return true;
}

Booking ProgramPrompts::registraarticolo(const BookingEntry &entry)
{
    const BookingCheck check = m_program.checkBooking(entry);
    switch (check.outcome) {
    case BookingCheck::Nothing:
    case BookingCheck::Ready:
        break;
    case BookingCheck::Unreadable:
        showError(QStringLiteral("ART.MAG non leggibile, nulla registrato:\r\n") + check.error);
        return m_program.book(entry, check); // books nothing: Failed, with the error
    case BookingCheck::AskStock:
        if (askedNo(QStringLiteral("Quantita maggiore di quella presente\r\nin magazzino ! Vuoi forzare ?"),
                    style::YesNoCriticalNoDefault, kInventario))
            return discarded();
        break;
    case BookingCheck::AskMissing:
        if (askedNo(QStringLiteral("Articolo non Presente vuoi forzare ?"), style::YesNoCriticalNoDefault,
                    kInventario))
            return discarded();
        break;
    }
    const Booking booking = m_program.book(entry, check);
    if (booking.outcome == Booking::Failed)
        showError(QStringLiteral("ART.MAG non aggiornato, articolo non registrato:\r\n") + booking.error);
    return booking;
}

Movimenti::Reset ProgramPrompts::eliminaTabella()
{
    if (m_program.tableEmpty())
        return Movimenti::Reset::Nothing;
    const int ask = style::YesNoCriticalNoDefault;
    if (askedNo(QStringLiteral("Annullare totalmente la tabella ?"), ask, kInventario))
        return Movimenti::Reset::Declined;
    // The second question comes without a beep of its own.
    if (messages().msgBox(
            QStringLiteral("I movimenti di entrata non verrano ripristinati!! Sei sicuro di volerlo eliminare ?"), ask,
            kInventario)
        == answer::No)
        return Movimenti::Reset::Declined;
    m_program.resetTable();
    return Movimenti::Reset::Done;
}

void ProgramPrompts::aggiornagiacenze(bool createMissing)
{
    const int ask = style::YesNoCriticalNoDefault;
    if (!createMissing
        && askedNo(QStringLiteral("Non verranno generati record per i prodotti non presenti in archivio !  sei sicuro ?"),
                   ask, kTarniq))
        return;
    if (askedNo(QStringLiteral("Aggiornare le giacenze con le quantita rilevate ?"), ask, kTarniq))
        return;
    if (askedNo(QStringLiteral("La situazione attuale non potra essere ripristinata !  sei sicuro ?"), ask, kTarniq))
        return;

    const StockUpdate update = m_program.aggiornagiacenze(createMissing);
    switch (update.outcome) {
    case StockUpdate::BackupFailed:
        showError(QStringLiteral("Copia di sicurezza %1 non riuscita: giacenze non aggiornate").arg(update.error));
        return;
    case StockUpdate::NotOpened:
        showError(QStringLiteral("ART.MAG non aggiornato:\r\n") + update.error);
        return;
    case StockUpdate::Updated:
        break;
    }
    if (!update.failures.isEmpty())
        showError(QStringLiteral("Giacenze non aggiornate per:\r\n") + update.failures.join(QStringLiteral("\r\n")));
    m_program.mostragiacenze();
}

} // namespace zorv::movimenti
