#include "registry/ui/canci1.h"

#include "registry/core/entrysave.h"
#include "registry/core/registryfile.h"
#include "registry/ui/dbstate.h"

#include "platform/messages.h"

#include <QLineEdit>

namespace zorv::registry {

canci1::canci1(DbState &state, QWidget *parent) : PromptVerificato(state, "canci1", parent) {}

void canci1::cancellacliente()
{
    const int n = m_state.NumCliente;
    if (n == 0)
        return;
    const RegistryFile registry(m_state.FileClienti);
    const QString error = registry.open();
    if (!error.isEmpty())
        return rifiutaErrore(error);
    const int count = registry.count();
    if (n > count)
        return rifiutaOltre(count);
    messages().beep();
    if (messages().msgBox(QStringLiteral("Confermi la cancellazione del cliente N. %1 ?").arg(n), style::YesNo,
                          QStringLiteral("( ! )")) == answer::No) {
        Testo1->clear();
        return;
    }
    const Deletion esito = deleteCustomer(registry, n);
    switch (esito.outcome) {
    case Deletion::Written:
        break;
    case Deletion::AlreadyDeleted:
        messages().msgBox(QStringLiteral("Il Cliente N. %1 e' gia' cancellato").arg(n), style::Ok,
                          QStringLiteral("( Info )"));
        break;
    case Deletion::Beyond:
        return rifiutaOltre(esito.count);
    case Deletion::Failed:
        return rifiutaErrore(esito.error);
    }
}

} // namespace zorv::registry
