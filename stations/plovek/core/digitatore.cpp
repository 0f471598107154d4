#include "stations/plovek/core/digitatore.h"

#include "platform/text.h"

#include <QPointer>

namespace zorv::stations::plovek {

namespace {

void aggiungiTasto(QList<Tasto> &out, const QStringList &voci, int indice, int volte)
{
    if (indice == 0 || volte == 0 || indice < 0 || indice >= voci.size())
        return;
    const auto key = keyFromName(voci[indice].trimmed());
    if (!key)
        return;
    for (int i = 0; i < volte; ++i)
        out.append(Tasto::tasto(*key));
}

bool carattereDiControllo(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

QList<Tasto> pianoRiga(const PlovekIni &ini, const QByteArray &line)
{
    QList<Tasto> out;
    aggiungiTasto(out, vociPrefisso(), ini.Combo8, ini.Combo7);
    const QString testo = text::fromCp1252(line);
    for (QChar c : testo) {
        if (!carattereDiControllo(c.unicode()))
            out.append(Tasto::carattere(c.unicode()));
    }
    aggiungiTasto(out, vociTerminatore1(), ini.Combo2, ini.Combo4);
    aggiungiTasto(out, vociTerminatore2(), ini.Combo3, ini.Combo5);
    return out;
}

QString nomeRiga(const QByteArray &line)
{
    QByteArray bytes = line;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QString out;
    for (QChar c : text::fromCp1252(bytes))
        out.append(carattereDiControllo(c.unicode()) ? QChar(0xFFFD) : c);
    constexpr int kTesta = 40, kCoda = 16;
    if (out.size() > kTesta + kCoda + 1)
        out = out.left(kTesta) + QChar(0x2026) + out.right(kCoda);
    return out;
}

Digitatore::Digitatore(Keystrokes &keys, QObject *parent) : QObject(parent), m_keys(keys)
{
    m_pausa.setSingleShot(true);
    m_pausa.setTimerType(Qt::PreciseTimer);
    connect(&m_pausa, &QTimer::timeout, this, &Digitatore::attendi);
}

bool Digitatore::digita(QList<Tasto> plan, int delayMs, Done done, std::function<bool()> stillWanted)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_plan = std::move(plan);
    m_next = 0;
    m_perse = 0;
    m_delayMs = qMax(0, delayMs);
    m_done = std::move(done);
    m_stillWanted = std::move(stillWanted);
    m_dalTasto.invalidate();
    ++m_riga;
    if (m_keys.ready()) {
        m_pausa.start(0);
        return true;
    }
    attendiStrada();
    return true;
}

void Digitatore::attendiStrada()
{
    // The desktop may first ask its user, at the start of a line or after it ended the
    // session in the middle of one: the keys not taken yet wait, in order.
    const int riga = m_riga;
    m_keys.prepare([guard = QPointer<Digitatore>(this), riga](bool ok) {
        if (!guard || !guard->perLaRiga(riga))
            return;
        // Answered from the event loop, never from within digita().
        QTimer::singleShot(0, guard, [guard, riga, ok] {
            if (!guard || !guard->perLaRiga(riga))
                return;
            if (ok && guard->m_stillWanted && !guard->m_stillWanted()) {
                // A line begun and not finished is a wrong code in the target: told.
                if (guard->m_next == 0)
                    guard->fine(true, {});
                else
                    guard->fine(false, QStringLiteral("the window was brought back on screen"));
            } else if (ok) {
                guard->m_pausa.start(0);
            } else {
                guard->fine(false, guard->m_keys.lastError());
            }
        });
    });
}

QString Digitatore::taglio() const
{
    qsizetype caratteri = 0, battuti = 0;
    for (qsizetype i = 0; i < m_plan.size(); ++i) {
        if (m_plan[i].isKey)
            continue;
        ++caratteri;
        if (i < m_next)
            ++battuti;
    }
    if (battuti == 0)
        return QStringLiteral("before its first character");
    if (battuti < caratteri)
        return QStringLiteral("after character %1 of %2").arg(battuti).arg(caratteri);
    return QStringLiteral("after its last character, in its ending keys");
}

void Digitatore::fine(bool ok, const QString &why)
{
    m_busy = false;
    m_stillWanted = nullptr;
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(ok, why);
}

void Digitatore::attendi()
{
    // The pause after a key is never cut short, even by a timer that fires early.
    if (m_dalTasto.isValid()) {
        const qint64 left = m_delayMs - m_dalTasto.elapsed();
        if (left > 0) {
            m_pausa.start(int(left));
            return;
        }
    }
    prossimo();
}

void Digitatore::prossimo()
{
    if (m_next >= m_plan.size()) {
        fine(true, {});
        return;
    }
    if (!m_keys.ready()) {
        attendiStrada();
        return;
    }
    const Tasto t = m_plan[m_next];
    if (!t.isKey) {
        if (const int hold = m_keys.holdMs(t.ch); hold > 0) {
            m_pausa.start(hold);
            return;
        }
    }
    const bool sent = t.isKey ? m_keys.pressKey(t.key) : m_keys.typeChar(t.ch);
    if (!sent) {
        // The way closed between two keys: this one waits for it to open again.
        if (!m_keys.ready())
            attendiStrada();
        else
            fine(false, m_keys.lastError());
        return;
    }
    // The next key only once the desktop has taken this one: nothing piles up on the way,
    // and a key it never took is sent again, none twice.
    const int riga = m_riga;
    m_keys.whenTaken([guard = QPointer<Digitatore>(this), riga](bool taken) {
        if (!guard || !guard->perLaRiga(riga))
            return;
        if (!taken) {
            // A desktop that keeps ending its sessions would have the line wait forever.
            if (++guard->m_perse > kMaxSessioniPerse) {
                guard->fine(false, QStringLiteral("the desktop ended %1 typing sessions in the middle of it")
                                       .arg(guard->m_perse));
                return;
            }
            guard->attendiStrada();
            return;
        }
        ++guard->m_next;
        guard->m_dalTasto.start();
        guard->m_pausa.start(guard->m_delayMs);
    });
}

} // namespace zorv::stations::plovek
