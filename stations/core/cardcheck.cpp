#include "stations/core/cardcheck.h"

#include "stations/core/credito.h"

#include "platform/clock.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "registry/core/registryfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace zorv::stations {

using registry::kRecordSize;
namespace fields = registry::fields;
using Esito = RisultatoControllo::Esito;

QStringList RisultatoControllo::guasti() const
{
    QStringList out;
    if (esito == Esito::RegistroIlleggibile)
        out.append(QStringLiteral("CLIENTI.DAT non leggibile (%1): carta non controllata").arg(erroreRegistro));
    if (esito == Esito::NonContato)
        out.append(QStringLiteral("CLIENTI.DAT non aggiornato (%1): accesso negato al cliente %2")
                       .arg(erroreRegistro, QString::fromLatin1(numero)));
    if (!erroreRiga.isEmpty() && riga)
        out.append(QStringLiteral("mov.txt non scritto (%1): movimento perso: %2")
                       .arg(erroreRiga, text::fromCp1252(text::trimSpaces(riga->testo().chopped(2)))));
    return out;
}

std::optional<QDate> dataScadenza(const QByteArray &credito)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})\\s*$"));
    const auto m = form.match(QString::fromLatin1(credito.mid(1)));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace {

// A pass whose text is not a date keeps this expiry, so it counts as expired.
const QDate kScadenzaIniziale(2014, 12, 16);

QByteArray fieldAt(const char *record, registry::FieldSpec spec)
{
    return text::trimSpaces(QByteArrayView(record + spec.offset, spec.width));
}

// The field trimmed of spaces, without a copy.
QByteArrayView fieldView(const char *record, registry::FieldSpec spec)
{
    const char *b = record + spec.offset;
    const char *e = b + spec.width;
    while (b < e && *b == ' ')
        ++b;
    while (e > b && e[-1] == ' ')
        --e;
    return QByteArrayView(b, e - b);
}

bool isDeleted(const char *record)
{
    for (int i = 0; i < kRecordSize; ++i)
        if (record[i] != '*')
            return false;
    return true;
}

bool holdsCard(const char *record, const QByteArray &code)
{
    return fieldView(record, fields::NumeroCarta) == QByteArrayView(code);
}

// The outcome of a found customer's record, and the record to write for a grant.
struct Decisione {
    Esito esito = Esito::Esaurito;
    QByteArray name, credit, door, newCredit, made, newMade;
    registry::Record updated;
};

bool passValido(const QByteArray &credit)
{
    QDate expiry = kScadenzaIniziale;
    if (const auto date = dataScadenza(credit))
        expiry = *date;
    return expiry >= clock().now().date();
}

Decisione decidi(const char *record)
{
    Decisione d;
    d.name = fieldAt(record, fields::Nome);
    d.credit = fieldAt(record, fields::Accessi);
    d.door = text::trimSpaces(QByteArrayView(record + fields::Relay.offset, 3));
    const double made = numbers::leadingNumber(fieldAt(record, fields::AccessiEffettuati));
    d.made = numbers::shortText(made);
    const bool pass = d.credit.startsWith('D');
    if (pass)
        d.esito = passValido(d.credit) ? Esito::Autorizzato : Esito::Scaduta;
    else
        d.esito = numbers::leadingNumber(d.credit) > 0 ? Esito::Autorizzato : Esito::Esaurito;
    if (d.esito != Esito::Autorizzato)
        return d;
    // Only the credit (when counted) and the accesses made change.
    d.updated = registry::Record(QByteArrayView(record, kRecordSize));
    d.newCredit = pass ? d.credit : creditoMenoUno(d.credit, fields::Accessi.width);
    d.newMade = numbers::shortText(made + 1);
    if (!pass)
        d.updated.setRaw(fields::Accessi, text::padRight(d.newCredit, fields::Accessi.width));
    d.updated.setRaw(fields::AccessiEffettuati, text::padRight(d.newMade, fields::AccessiEffettuati.width));
    return d;
}

// The first live record holding the card, read without a lock.
struct Scansione {
    Esito esito = Esito::Sconosciuta; // or RegistroVuoto, RegistroIlleggibile
    QString errore;
    int numero = 0; // 0: no record holds the card
    QByteArray record;
};

Scansione scansiona(const QString &path, const QByteArray &code)
{
    Scansione s;
    QFile file(path);
    if (!file.exists()) {
        // A missing registry is created empty, as every program does.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.close();
        s.esito = Esito::RegistroVuoto;
        return s;
    }
    auto illeggibile = [&] {
        s.esito = Esito::RegistroIlleggibile;
        s.errore = file.errorString();
        return s;
    };
    if (!file.open(QIODevice::ReadOnly))
        return illeggibile();
    if (file.size() < kRecordSize) {
        s.esito = Esito::RegistroVuoto;
        return s;
    }
    // One pass in blocks of whole records, so a full registry needs no large buffer.
    // A trailing partial record is never read.
    constexpr int kBlockRecords = 256;
    QByteArray block(qsizetype(kBlockRecords) * kRecordSize, Qt::Uninitialized);
    const int count = int(file.size() / kRecordSize);
    for (int first = 1; first <= count; first += kBlockRecords) {
        const int n = std::min(kBlockRecords, count - first + 1);
        const qint64 want = qint64(n) * kRecordSize;
        if (file.read(block.data(), want) != want)
            return illeggibile();
        for (int k = 0; k < n; ++k) {
            const char *r = block.constData() + qsizetype(k) * kRecordSize;
            if ((r[0] == '*' && isDeleted(r)) || !holdsCard(r, code))
                continue;
            s.numero = first + k;
            s.record = QByteArray(r, kRecordSize);
            return s;
        }
    }
    return s;
}

// The found record read again under the registry's lock, decided, and rewritten for a
// grant in one write.
struct Aggiornamento {
    Decisione d;
    QString errore; // the grant could not be counted
    bool spostato = false; // the record no longer holds the card: scan again
};

Aggiornamento aggiorna(const QString &path, const QByteArray &code, const Scansione &s)
{
    Aggiornamento a;
    bool seen = false;
    a.errore = registry::RegistryFile(path).update(
        s.numero, [&](const std::optional<registry::Record> &current) -> std::optional<registry::Record> {
            seen = true;
            if (!current || current->isDeleted() || !holdsCard(current->bytes().constData(), code)) {
                a.spostato = true;
                return std::nullopt;
            }
            a.d = decidi(current->bytes().constData());
            if (a.d.esito != Esito::Autorizzato)
                return std::nullopt;
            return a.d.updated;
        });
    // No lock (or the record unreadable): a refusal needs no write and stands on the
    // scan; a grant cannot be counted (errore says why).
    if (!seen)
        a.d = decidi(s.record.constData());
    return a;
}

RisultatoControllo sconosciuta(const QByteArray &code)
{
    RisultatoControllo out;
    out.esito = Esito::Sconosciuta;
    out.carta = code;
    out.riga = RigaMovimento::di("######", "Sconosciuto", code, "0", clock().now(), "Non autorizzato");
    return out;
}

RisultatoControllo trovata(const QByteArray &code, int numero, const Aggiornamento &a)
{
    const Decisione &d = a.d;
    RisultatoControllo out;
    out.carta = code;
    out.cliente = numero;
    out.numero = text::zeroPadded(numero).toLatin1();
    out.nome = d.name;
    out.porta = d.door;
    out.credito = d.credit;
    out.effettuati = d.made;
    out.esito = d.esito;
    if (d.esito == Esito::Autorizzato && !a.errore.isEmpty()) {
        out.esito = Esito::NonContato;
        out.erroreRegistro = a.errore;
    } else if (d.esito == Esito::Autorizzato) {
        out.codice = esito::Autorizzato;
        out.credito = d.newCredit;
        out.effettuati = d.newMade;
        out.scritto = d.updated;
    } else {
        out.codice = d.esito == Esito::Scaduta ? esito::Scaduta : esito::Esaurito;
    }
    static const QByteArray kEsiti[] = {"Autorizzato", "Carta Scaduta", "Esaurito", "Non autorizzato"};
    const QByteArray &logged = out.esito == Esito::Autorizzato ? kEsiti[0]
                               : out.esito == Esito::Scaduta   ? kEsiti[1]
                               : out.esito == Esito::Esaurito  ? kEsiti[2]
                                                               : kEsiti[3];
    out.riga = RigaMovimento::di(out.numero, d.name, code, d.door, clock().now(), logged);
    return out;
}

void registra(const QString &folder, RisultatoControllo &out)
{
    out.erroreRiga = items::appendToFile(QDir(folder).filePath(QStringLiteral("mov.txt")), out.riga->testo());
}

} // namespace

RisultatoControllo controllacarta(const QString &folder, const QByteArray &code, StatoStazione &stato)
{
    stato.PortaCliente.clear();
    stato.CodiceEsito.clear();
    const QString path = QDir(folder).filePath(QStringLiteral("CLIENTI.DAT"));

    // The scan takes no lock; should the found record no longer hold the card once it is
    // locked, the scan starts over.
    constexpr int kAttempts = 3;
    Scansione s;
    Aggiornamento a;
    for (int attempt = 1;; ++attempt) {
        s = scansiona(path, code);
        if (s.esito != Esito::Sconosciuta) {
            RisultatoControllo out;
            out.esito = s.esito;
            out.carta = code;
            out.erroreRegistro = s.errore;
            return out;
        }
        if (!s.numero)
            break;
        a = aggiorna(path, code, s);
        if (!a.spostato)
            break;
        if (attempt == kAttempts) {
            a.d = decidi(s.record.constData());
            a.errore = QStringLiteral("il cliente cambia mentre lo si legge");
            break;
        }
    }

    RisultatoControllo out = s.numero ? trovata(code, s.numero, a) : sconosciuta(code);
    registra(folder, out);
    stato.CodiceEsito = out.codice;
    if (out.esito != Esito::Sconosciuta && out.esito != Esito::NonContato)
        stato.PortaCliente = out.porta;
    if (out.esito == Esito::Autorizzato) {
        stato.OraUltimoAccesso = clock().elapsedMs();
        stato.UltimaCarta = code;
    }
    return out;
}

} // namespace zorv::stations
