#pragma once

#include "movimenti/core/articolo.h"
#include "movimenti/core/gridtable.h"
#include "movimenti/core/movementlog.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace zorv::movimenti {

// The article document's headers ("Elimina Tabella"), columns 0 to 7.
const std::array<QByteArray, GridTable::Columns> &documentHeaders();
// The stock view's headers (after the stock update).
const std::array<QByteArray, GridTable::Columns> &stockHeaders();

// What the operator typed for one booking (Windows-1252 bytes) and the two options.
struct BookingEntry {
    QByteArray code;       // the barcode box, as typed
    QByteArray quantity;   // the quantity box, as typed
    bool noStockWarning = false;   // "Non avvertire per "QTA negative""
    bool noMissingWarning = false; // "Non avvertire per "Codice Inesistente""
};

// A booking looked up in ART.MAG, before anything is written.
struct BookingCheck {
    enum Outcome {
        Nothing,    // empty code: nothing happens
        Ready,      // book() may write
        AskStock,   // the quantity exceeds the stock: the operator must agree first
        AskMissing, // the code is not in ART.MAG: the operator must agree first
        Unreadable, // ART.MAG could not be read: `error`, nothing booked
    } outcome = Nothing;
    qint64 number = 0; // the article's record; 0: not in ART.MAG
    RecordArticolo article;
    QString error;
};

struct Booking {
    enum Outcome {
        Nothing,   // empty code: nothing happens
        Discarded, // a question answered No: the entry is dropped
        Booked,    // the grid shows the booking (and ART.MAG holds it, for a known code)
        Failed,    // ART.MAG could not be read or written: nothing booked, `error`
    } outcome = Nothing;
    int row = 0;
    bool rowAdded = false;
    QString error;
};

// The stock update's result.
struct StockUpdate {
    enum Outcome {
        Updated,      // the document's quantities are in ART.MAG, but for `failures`
        BackupFailed, // the copy `error` names could not be made: nothing written
        NotOpened,    // ART.MAG could not be opened or locked: `error`, nothing written
    } outcome = Updated;
    QString error;
    QStringList failures; // "barcode: error" for each row not written
};

// The program-wide state of movimenti and its commands, without the window: the data
// folder, the grid's contents, the row counter, the filter, the loads of mov.txt, the
// bookings against ART.MAG and the stock update.
class Movimenti : public QObject {
    Q_OBJECT
public:
    // `percorso`: the data folder, ending in '/'.
    explicit Movimenti(const QString &percorso, QObject *parent = nullptr);

    GridTable &grid() { return m_grid; }
    const GridTable &grid() const { return m_grid; }
    LogLoader &loader() { return m_loader; }
    const QString &percorso() const { return m_percorso; }
    QString movPath() const { return m_percorso + QStringLiteral("mov.txt"); }
    QString artMagPath() const { return findFile(m_percorso, QStringLiteral("ART.MAG")); }

    // The row counter beside "Righe:".
    const QString &righe() const { return m_righe; }
    void setRighe(const QString &value);
    const QByteArray &colonnaFiltro() const { return m_colonnaFiltro; }
    const QByteArray &valoreFiltro() const { return m_valoreFiltro; }

    // Tests replace the article file, e.g. by one whose writes fail.
    void setArticleFiles(ArticleFileFactory factory) { m_files = std::move(factory); }

    // Start-up: the movement table, the counter "0", the whole log; the counter then
    // shows the rows loaded.
    void formLoad();
    // Appends the log below the grid's rows.
    void caricamovimenti();
    // "Tutti i Movimenti": the grid emptied, the movement table, the whole log.
    void tuttiIMovimenti();
    // A sort button: the data rows by `col`, then row 1, column 0 current.
    void sortBy(int col, SortKind kind);
    // A double click on the grid: takes the current cell as the filter. False when there
    // is none to offer (the header row alone, or column 0).
    bool chooseFilter();
    // Loads the lines that match the filter chosen.
    void filtramovimenti();

    // A booking in two steps, so the operator can be asked in between: the look-up in
    // ART.MAG, then (unless the look-up says Nothing or Unreadable) the write and the row.
    BookingCheck checkBooking(const BookingEntry &entry);
    Booking book(const BookingEntry &entry, const BookingCheck &check);

    // How "Elimina Tabella" ended: nothing to reset, a question answered No, or reset.
    enum class Reset { Nothing, Declined, Done };
    // True when the counter is 0: "Elimina Tabella" does nothing.
    bool tableEmpty() const;
    // The grid becomes the empty article document and today's .min file goes.
    void resetTable();
    // The stock update: the document's counted quantities into ART.MAG, after rotating
    // the backups. `createMissing`: "Crea record per "Articoli non presenti"". On
    // Updated the view is still the document: mostragiacenze() shows the stock.
    StockUpdate aggiornagiacenze(bool createMissing);
    void mostragiacenze();

signals:
    void righeChanged(const QString &value);
    // A load of mov.txt found no file or stopped at a broken line; before the work that
    // waits for the load's end.
    void nothingFound();

private:
    void setMovementTable();
    void whenLoaded(std::function<void()> action);
    void loadFinished(bool ok);
    std::unique_ptr<ArticleFile> openArticles(QString *error);
    // The booking of a code ART.MAG holds (the record, then its row), and of one it does not.
    Booking bookArticle(const BookingEntry &entry, const BookingCheck &check);
    Booking bookMissingArticle(const BookingEntry &entry);
    // Empty when both copies were made, else the name of the one that failed.
    QString backUpArticles();
    // After an update: documento.txt kept as documento.bak.
    void backUpDocument();

    QString m_percorso;
    GridTable m_grid;
    LogLoader m_loader;
    QString m_righe;
    QByteArray m_colonnaFiltro;
    QByteArray m_valoreFiltro;
    ArticleFileFactory m_files;
    std::function<void()> m_afterLoad;
};

} // namespace zorv::movimenti
