#pragma once

#include "registry/core/record.h"

#include <QDialog>

#include <array>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorv {
class KeyPreview;
}

namespace zorv::registry {

struct DbState;
struct EntryForm;
struct EntrySave;
struct NameCheck;

// The customer entry form, the only window that writes customer data. New mode
// (`nuovoCliente`, the opener disables and presets the number box) appends customers one
// after another; edit mode loads a customer by number, changes it and writes it back.
class Inser : public QDialog {
    Q_OBJECT
public:
    Inser(DbState &state, bool nuovoCliente, QWidget *parent = nullptr);

    bool nuovoCliente() const { return m_nuovoCliente; }

    QLineEdit *nucli = nullptr;    // Cliente
    QLineEdit *rsoc = nullptr;     // Cognome  e  Nome
    QLineEdit *indir = nullptr;    // Indirizzo
    QLineEdit *Citta = nullptr;    // Citta'
    QLineEdit *tlx = nullptr;      // CAP
    QLineEdit *c89 = nullptr;      // Pr.
    QLineEdit *stato = nullptr;    // Accessi
    QLineEdit *tel = nullptr;      // Telefono
    QLineEdit *fax = nullptr;      // Numero carta
    QLineEdit *contatto = nullptr; // Accessi Effettuati
    QLineEdit *fatturat = nullptr; // Relay
    // Hidden: they carry Ordini and Fatturato from loading to saving.
    std::array<QLineEdit *, 6> c9x{}; // c90 .. c95
    std::array<QLineEdit *, 6> f9x{}; // f90 .. f95

    QPushButton *Comando1 = nullptr; // Salva
    QPushButton *Comando2 = nullptr; // Cancella
    QPushButton *Comando3 = nullptr; // Uscita

    int numRecord() const { return NumRecord; }

public slots:
    void Comando1_Click();
    void Comando2_Click();
    void Comando3_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    bool Form_KeyDown(QKeyEvent *event);
    // Key filters of the boxes, by character code (Enter 13, Esc 27, Backspace 8).
    // True when the key is consumed.
    bool nucli_KeyPress(int keyAscii);
    bool fatturat_KeyPress(int keyAscii);
    bool catena_KeyPress(QLineEdit *box, int keyAscii);

    void caricacliente();
    // The steps of loading that ask or refuse; false (the number box cleared and focused)
    // when nothing is loaded.
    bool checkLoadNumber(int n, int count);
    bool askReassign(int n); // customer n is deleted: give the number to a new customer?
    void puliscicampi();
    void mostrarecord();
    int numeroBox() const; // the number in nucli, 0 when none
    QList<QLineEdit *> campi() const; // every box but nucli, the hidden ones too
    Record recordModulo() const; // the record the boxes give, by the writing rules

    QLineEdit *box(const char *name, int maxLength);

    // Called in this order by the constructor: the order the controls are made in is the Tab order.
    QGridLayout *buildFields();
    QHBoxLayout *buildButtons();
    QWidget *buildHiddenFields();

    // The steps of "Salva": each check shows its own boxes and moves the focus, and is
    // true when the save goes on.
    bool checkCredit();
    EntryForm entryForm(int typedNumber) const;
    bool checkNumber(const EntryForm &modulo);
    void padYearlyFields(); // the hidden yearly values, two characters each
    bool checkFields(const EntryForm &modulo);
    bool checkNameOnFile(const NameCheck &nome);
    bool showSaveOutcome(const EntrySave &esito);
    void showSaveError(const QString &text);

    DbState &m_state;
    KeyPreview *m_keys = nullptr;
    int NumRecord = 0; // the record the next "Salva" writes; 0 = none
    Record m_buffer; // the record last loaded
    Record m_caricato; // the boxes as loading filled them, by the writing rules
    bool m_riassegnato = false; // a deleted number given to a new customer
    bool m_nuovoCliente = false;
};

} // namespace zorv::registry
