#include "stations/plovek/core/leggiseriale.h"

#include "platform/serial/serialport.h"
#include "platform/sound/sound.h"

namespace zorv::stations::plovek {

LeggiSeriale::LeggiSeriale(reader::ReaderLink &link, PlovekView &view, QObject *parent)
    : QObject(parent), m_link(link), m_view(view)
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
    if (!m_running)
        return;
    m_link.hold();
    gestisciRiga(line);
}

void LeggiSeriale::gestisciRiga(const QByteArray &line)
{
    m_busy = true;
    ++m_righe;
    m_view.mostraRiga(line);
    const QByteArray text = line.left(line.size() - 1);
    if (m_view.impostazioni().Check1 != 0) {
        sound().play(percorsoBeep(), [this, text] { inviadati(text); });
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
        [this](bool ok, const QString &why) {
            if (!ok)
                m_view.guastoDigitazione(why);
            fine();
        },
        [this] { return m_view.stato() == PlovekView::Stato::Minimizzata; });
    if (!started)
        fine();
}

void LeggiSeriale::fine()
{
    m_busy = false;
    emit rigaGestita();
    // Whatever arrived meanwhile is next, in order.
    m_link.release();
}

} // namespace zorv::stations::plovek
