#include "registry/ui/scheda.h"

#include "registry/ui/dbstate.h"
#include "registry/ui/tastiera.h"

#include <QLineEdit>

namespace zorv::registry {

scheda::scheda(DbState &state, QWidget *parent) : PromptNumero(state, "scheda", parent)
{
    connect(Testo1, &QLineEdit::textChanged, this, &scheda::Testo1_Change);
}

bool scheda::Testo1_KeyPress(int code)
{
    if (code == kBackspace)
        return false;
    if (code == kEnter) {
        m_state.NumCliente = numeroNelTesto();
        accept();
        return true;
    }
    return !cifra(code);
}

void scheda::Testo1_Change()
{
    if (Testo1->text().size() >= 5) {
        Testo1->setText(Testo1->text().left(4));
        Testo1->setCursorPosition(4);
    }
}

} // namespace zorv::registry
