#include "stations/plovek/core/leggiseriale.h"

#include "platform/serial/serialport.h"
#include "platform/sound/sound.h"

namespace zorv::stations::plovek {

namespace {

// The log box's note for lines left untyped, from `prima` to `ultima`: `quali` tells the
// lines apart (" that waited for ...") or the moment (" while ...").
QString nonDigitate(qint64 count, const QString &quali, const QString &quando, const QByteArray &prima,
                    const QByteArray &ultima)
{
    if (count == 1)
        return QStringLiteral("1 line from the reader%1 was left untyped%2: \"%3\"")
            .arg(quali, quando, nomeRiga(prima));
    return QStringLiteral("%1 lines from the reader%2 were left untyped%3: from \"%4\" to \"%5\"")
        .arg(count)
        .arg(quali, quando, nomeRiga(prima), nomeRiga(ultima));
}

} // namespace

LeggiSeriale::LeggiSeriale(reader::ReaderLink &link, PlovekView &view, Sound &sound, Keystrokes &keys, QObject *parent)
    : QObject(parent), m_link(link), m_view(view), m_sound(sound), m_digitatore(keys)
{
    m_riprova.setInterval(kRiprovaMs);
    connect(&m_riprova, &QTimer::timeout, this, &LeggiSeriale::riprova);
    connect(&m_link, &reader::ReaderLink::lineReceived, this, &LeggiSeriale::rigaLetta);
    connect(m_link.port(), &SerialPort::failed, this, &LeggiSeriale::portaPersa);
}

void LeggiSeriale::leggiseriale()
{
    if (m_running)
        return;
    m_running = true;
    apri();
}

void LeggiSeriale::portaCambiata()
{
    if (!m_running || m_view.impostazioni().Combo6 == m_porta)
        return;
    apri();
}

void LeggiSeriale::apri()
{
    SerialPort &comm = *m_link.port();
    const int scelta = m_view.impostazioni().Combo6;
    if (comm.isOpen()) {
        if (scelta == m_porta)
            return;
        comm.close();
    }
    if (scelta != m_porta) {
        // Part of a line from the port left behind is not the start of the next line.
        m_link.dropPartialLine();
    }
    m_porta = scelta;
    if (m_porta == 0) {
        // "none": nothing to open until a port is chosen.
        m_riprova.stop();
        return;
    }
    comm.setCommPort(m_porta);
    if (!comm.open()) {
        m_riprova.start();
        return;
    }
    m_riprova.stop();
    emit portaAperta(m_porta);
    m_link.listen();
}

void LeggiSeriale::riprova()
{
    if (m_link.isOpen() && m_view.impostazioni().Combo6 == m_porta) {
        m_riprova.stop();
        return;
    }
    apri();
}

void LeggiSeriale::portaPersa()
{
    // The reader went away: what came of its last line is dropped, and the port is
    // tried again until it is back.
    m_link.dropPartialLine();
    if (m_running)
        m_riprova.start();
}

void LeggiSeriale::rigaLetta(const QByteArray &line)
{
    // The link is never held here: lines are read on while one is handled, so the noise
    // rule keeps working and the port's buffer does not grow; complete lines wait in the
    // bounded queue.
    if (!m_running)
        return;
    accoda(line);
    avanza();
}

void LeggiSeriale::accoda(const QByteArray &line)
{
    if (m_attesa.size() >= kMaxRigheInAttesa || m_byteInAttesa + line.size() > kMaxByteInAttesa) {
        if (m_scartateOra++ == 0) {
            m_primaScartata = line;
            m_view.avviso(QStringLiteral("Lines from the reader are left untyped: %1 are waiting to be typed "
                                         "already. The first left out: \"%2\"")
                              .arg(m_attesa.size())
                              .arg(nomeRiga(line)));
        }
        ++m_scartate;
        if (m_scartateOra > 1)
            m_ultimaScartata = line;
        return;
    }
    if (m_scartateOra > 0) {
        m_view.avviso(nonDigitate(m_scartateOra, {}, QStringLiteral(" while the queue was full"), m_primaScartata,
                                  m_ultimaScartata));
        m_scartateOra = 0;
        m_primaScartata.clear();
        m_ultimaScartata.clear();
    }
    m_byteInAttesa += line.size();
    m_attesa.enqueue(line);
}

void LeggiSeriale::avanza()
{
    while (!m_busy && !m_attesa.isEmpty()) {
        const QByteArray line = m_attesa.dequeue();
        m_byteInAttesa -= line.size();
        gestisciRiga(line);
    }
}

void LeggiSeriale::gestisciRiga(const QByteArray &line)
{
    m_busy = true;
    ++m_righe;
    m_view.mostraRiga(line);
    const QByteArray text = line.left(line.size() - 1);
    if (m_view.impostazioni().Check1 != 0) {
        m_sound.play(percorsoBeep(), [this, text] { inviadati(text); });
        return;
    }
    inviadati(text);
}

void LeggiSeriale::inviadati(const QByteArray &text)
{
    switch (m_view.stato()) {
    case PlovekView::Stato::Normale:
        fine();
        return;
    case PlovekView::Stato::Massimizzata:
        m_view.termina();
        fine();
        return;
    case PlovekView::Stato::Minimizzata:
        break;
    }
    const PlovekIni ini = m_view.impostazioni();
    // The desktop may first ask its user; a window brought back on screen meanwhile
    // takes the line as one read while on screen.
    const bool started = m_digitatore.digita(
        pianoRiga(ini, text), ini.ritardoMs(),
        [this, text](bool ok, const QString &why) {
            if (ok) {
                fine();
                return;
            }
            // The operator said no to the desktop's question: the lines read while it was
            // open are not typed behind the operator's back once a later one is allowed.
            if (m_digitatore.tasti().refused())
                scartaInAttesa();
            // Where the line was cut: the operator finds it in the target and mends it.
            if (m_digitatore.presi() > 0)
                m_view.avviso(QStringLiteral("The line \"%1\" from the reader was cut %2; the rest was not typed: %3")
                                  .arg(nomeRiga(text), m_digitatore.taglio(), why));
            else
                m_view.guastoDigitazione(QStringLiteral("\"%1\": %2").arg(nomeRiga(text), why));
            fine();
        },
        [this] { return m_view.stato() == PlovekView::Stato::Minimizzata; });
    if (!started)
        fine();
}

void LeggiSeriale::scartaInAttesa()
{
    if (m_attesa.isEmpty())
        return;
    const qsizetype count = m_attesa.size();
    const QString note = nonDigitate(count, QStringLiteral(" that waited for the desktop's answer"), {},
                                     m_attesa.head(), m_attesa.last());
    m_attesa.clear();
    m_byteInAttesa = 0;
    m_scartate += count;
    m_view.avviso(note);
}

void LeggiSeriale::fine()
{
    m_busy = false;
    emit rigaGestita();
    QTimer::singleShot(0, this, &LeggiSeriale::avanza);
}

} // namespace zorv::stations::plovek
