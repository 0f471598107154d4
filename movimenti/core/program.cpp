#include "movimenti/core/program.h"

#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>

namespace zorv::movimenti {
namespace {

// A sum written as the grid's cells show it: one leading blank unless negative.
QByteArray signedText(double value)
{
    const QByteArray digits = numbers::shortText(value);
    return value < 0 ? digits : QByteArray(" ") + digits;
}

QString dateMonthFirst(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

// The first data row whose barcode column holds `code`; 0 when there is none.
int rowWithCode(const GridTable &grid, QByteArrayView code)
{
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.text(r, 1) == code)
            return r;
    }
    return 0;
}

// The quantity goes onto the stock as the file holds it at the write: another movimenti
// may have booked this article since it was found. `booked`: the record as written.
QString addToStock(ArticleFile &file, qint64 number, const QByteArray &code, double quantity, RecordArticolo *booked)
{
    return file.rewrite(number, [&](RecordArticolo &current) -> QString {
        if (current.trimmed(RecordArticolo::Barcode) != code)
            return QStringLiteral("l'articolo non e' piu' al record %1").arg(number);
        current.setNumber(RecordArticolo::Giacenza, current.number(RecordArticolo::Giacenza) + quantity);
        current.setNumber(RecordArticolo::Progressivo, current.number(RecordArticolo::Progressivo) + quantity);
        *booked = current;
        return {};
    });
}

// The article's row already in the grid: the quantity added to its own, the new stock.
void updateArticleRow(GridTable &grid, int row, double quantity, const RecordArticolo &booked)
{
    std::array<QByteArray, GridTable::Columns> cells;
    for (int c = 0; c < GridTable::Columns; ++c)
        cells[c] = grid.textCopy(row, c);
    cells[3] = signedText(numbers::leadingNumber(cells[3]) + quantity);
    cells[4] = booked.trimmed(RecordArticolo::Giacenza);
    grid.setTexts(row, cells);
    if (booked.number(RecordArticolo::Giacenza) < 0)
        grid.setColours(row, 4, colour::Red, colour::White);
    else
        grid.setColours(row, 4, colour::Navy, colour::LightCyan);
}

// A new row for the article: its record as written, the quantity as typed.
int addArticleRow(GridTable &grid, qint64 number, const QByteArray &barcode, const RecordArticolo &booked,
                  const QByteArray &typedQuantity)
{
    const int row = grid.addRow();
    grid.setTexts(row, {
                           text::zeroPadded(number, 6).toLatin1(),
                           barcode,
                           booked.trimmed(RecordArticolo::Descrizione),
                           text::trimSpaces(typedQuantity),
                           booked.trimmed(RecordArticolo::Giacenza),
                           numbers::shortText(booked.number(RecordArticolo::Prezzo1)),
                           numbers::shortText(booked.number(RecordArticolo::Prezzo2)),
                           numbers::shortText(booked.number(RecordArticolo::Prezzo3)),
                       });
    if (booked.number(RecordArticolo::Giacenza) < 0)
        grid.setColours(row, 4, colour::Red, colour::White);
    grid.setColours(row, 5, colour::Navy, colour::LightCyan);
    return row;
}

// The record the stock update makes for a counted article ART.MAG does not hold.
RecordArticolo createdArticle(const QByteArray &code, const QByteArray &counted, const QByteArray &today)
{
    RecordArticolo created;
    created.setField(RecordArticolo::Barcode, code);
    created.setField(RecordArticolo::Descrizione, "Articolo non presente");
    created.setField(RecordArticolo::Giacenza, counted);
    created.setField(RecordArticolo::DataArticolo, today);
    created.setField(RecordArticolo::Campo15, "1");
    created.setField(RecordArticolo::Campo16, "0");
    return created;
}

// One counted quantity into ART.MAG: the stock of the first record with `code`, else a
// record added for it when `createMissing`. Empty, or the write's error.
QString storeCount(ArticleFile &file, const QByteArray &code, const QByteArray &counted, bool createMissing,
                   const QByteArray &today)
{
    const qint64 count = file.count();
    for (qint64 n = 1; n <= count; ++n) {
        auto record = file.read(n);
        if (record && record->trimmed(RecordArticolo::Barcode) == code) {
            record->setField(RecordArticolo::Giacenza, counted);
            return file.write(n, *record);
        }
    }
    if (!createMissing)
        return {};
    return file.write(count + 1, createdArticle(code, counted, today));
}

} // namespace

const std::array<QByteArray, GridTable::Columns> &documentHeaders()
{
    static const std::array<QByteArray, GridTable::Columns> headers = {
        "ID Art.", "Barcode", "Descrizione", "Quantit\xE0", "Qta Res.", "Prezzo1", "Prezzo2", "Prezzo3",
    };
    return headers;
}

const std::array<QByteArray, GridTable::Columns> &stockHeaders()
{
    static const std::array<QByteArray, GridTable::Columns> headers = {
        "Num.", "Barcode", "Descrizione", "Quantit\xE0", "     Giacenza", "", "", "",
    };
    return headers;
}

Movimenti::Movimenti(const QString &percorso, QObject *parent)
    : QObject(parent), m_percorso(percorso), m_loader(m_grid), m_files(realArticleFiles())
{
    connect(&m_loader, &LogLoader::finished, this, &Movimenti::loadFinished);
}

void Movimenti::setRighe(const QString &value)
{
    if (value == m_righe)
        return;
    m_righe = value;
    emit righeChanged(value);
}

void Movimenti::setMovementTable()
{
    m_grid.clear();
    setMovementHeaders(m_grid);
}

void Movimenti::whenLoaded(std::function<void()> action)
{
    m_afterLoad = std::move(action);
}

void Movimenti::loadFinished(bool ok)
{
    if (!ok)
        emit nothingFound();
    // A load that replaced an earlier one before it ended finishes the earlier one's
    // work too (the counter after start-up).
    if (auto action = std::exchange(m_afterLoad, {}))
        action();
}

void Movimenti::formLoad()
{
    setMovementTable();
    m_grid.setCurrentCell(0, 0);
    setRighe(QStringLiteral("0"));
    whenLoaded([this] { setRighe(QString::number(m_grid.rowCount() - 1)); });
    caricamovimenti();
}

void Movimenti::caricamovimenti()
{
    m_loader.load(movPath());
}

void Movimenti::tuttiIMovimenti()
{
    m_loader.cancel();
    setMovementTable();
    caricamovimenti();
}

void Movimenti::sortBy(int col, SortKind kind)
{
    m_grid.sort(col, kind);
    if (m_grid.rowCount() > 1) {
        m_grid.setCurrentCell(1, 0);
        m_grid.scrollToTop(1);
    }
}

bool Movimenti::chooseFilter()
{
    m_valoreFiltro.clear();
    m_colonnaFiltro.clear();
    if (m_grid.rowCount() == 1 || m_grid.currentCol() == 0)
        return false;
    m_valoreFiltro = m_grid.textCopy(m_grid.currentRow(), m_grid.currentCol());
    m_colonnaFiltro = movementHeader(m_grid.currentCol());
    return true;
}

void Movimenti::filtramovimenti()
{
    m_loader.filter(movPath(), m_colonnaFiltro, m_valoreFiltro);
}

std::unique_ptr<ArticleFile> Movimenti::openArticles(QString *error)
{
    auto file = m_files(artMagPath());
    *error = file->open();
    return file;
}

BookingCheck Movimenti::checkBooking(const BookingEntry &entry)
{
    BookingCheck result;
    const QByteArray code = text::trimSpaces(entry.code);
    if (code.isEmpty())
        return result;

    QString error;
    auto file = openArticles(&error);
    qint64 number = 0;
    RecordArticolo article;
    if (error.isEmpty()) {
        const qint64 count = file->count();
        for (qint64 n = 1; n <= count; ++n) {
            const auto record = file->read(n);
            if (!record) {
                error = QStringLiteral("Record %1 illeggibile").arg(n);
                break;
            }
            if (record->trimmed(RecordArticolo::Barcode) == code) {
                number = n;
                article = *record;
                break;
            }
        }
    } else if (!QFileInfo::exists(file->path())) {
        // No ART.MAG and none can be made: no article is in it.
        error.clear();
    }
    file->close();
    if (!error.isEmpty()) {
        result.outcome = BookingCheck::Unreadable;
        result.error = error;
        return result;
    }
    result.number = number;
    result.article = article;
    const double quantity = numbers::leadingNumber(entry.quantity);
    if (number > 0)
        result.outcome = !entry.noStockWarning && quantity > article.number(RecordArticolo::Giacenza)
                             ? BookingCheck::AskStock
                             : BookingCheck::Ready;
    else
        result.outcome = entry.noMissingWarning ? BookingCheck::Ready : BookingCheck::AskMissing;
    return result;
}

Booking Movimenti::book(const BookingEntry &entry, const BookingCheck &check)
{
    Booking result;
    if (check.outcome == BookingCheck::Nothing)
        return result;
    if (check.outcome == BookingCheck::Unreadable) {
        result.outcome = Booking::Failed;
        result.error = check.error;
        return result;
    }
    result = check.number > 0 ? bookArticle(entry, check) : bookMissingArticle(entry);
    if (result.outcome != Booking::Booked)
        return result;
    m_grid.selectWholeRow(result.row);
    m_grid.scrollToTop(result.row);
    if (result.rowAdded)
        setRighe(QString::number(m_grid.rowCount() - 1));
    return result;
}

Booking Movimenti::bookArticle(const BookingEntry &entry, const BookingCheck &check)
{
    Booking result;
    const double quantity = numbers::leadingNumber(entry.quantity);
    auto file = m_files(artMagPath());
    const QByteArray barcode = check.article.trimmed(RecordArticolo::Barcode);
    int row = rowWithCode(m_grid, barcode);
    // The record first: the grid shows only what ART.MAG holds.
    RecordArticolo booked;
    const QString writeError = addToStock(*file, check.number, text::trimSpaces(entry.code), quantity, &booked);
    if (!writeError.isEmpty()) {
        result.outcome = Booking::Failed;
        result.error = writeError;
        return result;
    }
    if (row > 0) {
        updateArticleRow(m_grid, row, quantity, booked);
    } else {
        row = addArticleRow(m_grid, check.number, barcode, booked, entry.quantity);
        result.rowAdded = true;
    }
    result.outcome = Booking::Booked;
    result.row = row;
    return result;
}

Booking Movimenti::bookMissingArticle(const BookingEntry &entry)
{
    Booking result;
    const double quantity = numbers::leadingNumber(entry.quantity);
    // Looked up as typed, blanks and all, though the row holds the code trimmed.
    int row = rowWithCode(m_grid, entry.code);
    if (row > 0) {
        m_grid.setText(row, 3, signedText(numbers::leadingNumber(m_grid.text(row, 3)) + quantity));
    } else {
        row = m_grid.addRow();
        result.rowAdded = true;
        m_grid.setTexts(row, {"#####", text::trimSpaces(entry.code), "Articolo non Presente",
                              text::trimSpaces(entry.quantity), "0", "0", "0", "0"});
        m_grid.setColours(row, 2, colour::Red, colour::White);
        m_grid.setColours(row, 3, colour::Navy, colour::LightCyan);
    }
    result.outcome = Booking::Booked;
    result.row = row;
    return result;
}

bool Movimenti::tableEmpty() const
{
    return numbers::leadingNumber(m_righe) == 0;
}

void Movimenti::resetTable()
{
    QFile::remove(findFile(m_percorso, dateMonthFirst(clock().now().date()) + QStringLiteral(".min")));
    // A load still running would go on filling the emptied document.
    m_loader.cancel();
    m_afterLoad = {};
    m_grid.cutToHeader();
    setRighe(QStringLiteral("0"));
    m_grid.setCurrentCell(0, m_grid.currentCol());
    m_grid.setTexts(0, documentHeaders());
}

QString Movimenti::backUpArticles()
{
    const QString bak1 = findFile(m_percorso, QStringLiteral("art.bak1"));
    const QString bak = findFile(m_percorso, QStringLiteral("art.bak"));
    // The very file the update is going to write.
    const QString mag = artMagPath();
    QFile::remove(bak1);
    if (QFileInfo::exists(bak)) {
        // The previous backup goes only once it lives on as art.bak1.
        if (!QFile::copy(bak, bak1) || QFileInfo(bak1).size() != QFileInfo(bak).size())
            return QStringLiteral("art.bak1");
    }
    QFile::remove(bak);
    if (!QFileInfo::exists(mag))
        return {}; // nothing to lose: the update starts the file
    const bool copied = !QFileInfo::exists(bak) && QFile::copy(mag, bak)
                        && QFileInfo(bak).size() == QFileInfo(mag).size();
    return copied ? QString() : QStringLiteral("art.bak");
}

StockUpdate Movimenti::aggiornagiacenze(bool createMissing)
{
    StockUpdate result;
    // ART.MAG is written only over a copy just taken of it.
    result.error = backUpArticles();
    if (!result.error.isEmpty()) {
        result.outcome = StockUpdate::BackupFailed;
        return result;
    }

    QString error;
    auto file = openArticles(&error);
    // One pass over the document, locked as a booking is.
    const FileLock lock(file->path());
    if (error.isEmpty() && !lock)
        error = lock.error();
    if (!error.isEmpty()) {
        file->close();
        result.outcome = StockUpdate::NotOpened;
        result.error = error;
        return result;
    }
    const QByteArray today = dateMonthFirst(clock().now().date()).toLatin1();
    for (int r = 1; r < m_grid.rowCount(); ++r) {
        const QByteArray code = m_grid.textCopy(r, 1);
        const QString writeError = storeCount(*file, code, m_grid.textCopy(r, 3), createMissing, today);
        if (!writeError.isEmpty())
            result.failures.append(text::fromCp1252(code) + QStringLiteral(": ") + writeError);
    }
    file->close();
    backUpDocument();
    return result;
}

void Movimenti::backUpDocument()
{
    QFile::remove(findFile(m_percorso, QStringLiteral("documento.bak")));
    const QString documento = findFile(m_percorso, QStringLiteral("documento.txt"));
    if (QFileInfo::exists(documento))
        QFile::copy(documento, m_percorso + QStringLiteral("documento.bak"));
}

void Movimenti::mostragiacenze()
{
    m_loader.cancel();
    m_grid.clear();
    m_grid.setTexts(0, stockHeaders());
    setRighe(QStringLiteral("0"));
    whenLoaded([this] { setRighe(QString::number(m_grid.rowCount())); });
    caricamovimenti();
}

} // namespace zorv::movimenti
