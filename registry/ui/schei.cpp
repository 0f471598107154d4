#include "registry/ui/schei.h"

#include "registry/core/registryfile.h"
#include "registry/ui/dbstate.h"
#include "registry/ui/visual.h"

namespace zorv::registry {

schei::schei(DbState &state, QWidget *parent) : PromptVerificato(state, "schei", parent) {}

void schei::mostra(QWidget *parent, Printer &printer, DbState &state)
{
    bool card = false;
    {
        schei prompt(state, parent);
        prompt.exec();
        card = prompt.apriScheda();
    }
    if (card)
        Visual::mostra(parent, printer, state);
}

void schei::conferma()
{
    m_apriScheda = true;
    accept();
}

void schei::controllanumero()
{
    if (m_state.NumCliente == 0)
        return;
    const RegistryFile registry(m_state.FileClienti);
    const QString error = registry.open();
    if (!error.isEmpty())
        return rifiutaErrore(error);
    const int count = registry.count();
    if (m_state.NumCliente > count)
        rifiutaOltre(count);
}

} // namespace zorv::registry
