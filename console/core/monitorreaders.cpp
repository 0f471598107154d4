#include "console/core/monitorreaders.h"

#include "platform/clock.h"

namespace zorv::console {

using reader::ReaderLink;
using reader::Reply;

PortStatusReader::PortStatusReader(ReaderLink *link, QObject *parent) : QObject(parent), m_link(link) {}

void PortStatusReader::start()
{
    if (m_running || !m_link || m_link->isBusy() || m_link->isAwaitingLine())
        return;
    m_running = true;
    m_discarding = false;
    m_link->send(QByteArrayLiteral("GTAP"));
    awaitLine();
}

void PortStatusReader::stop()
{
    finish();
}

void PortStatusReader::discardRest()
{
    if (!m_running)
        return;
    m_discarding = true;
}

void PortStatusReader::checkDeadline()
{
    if (m_running && m_link)
        m_link->recheckDeadline();
}

void PortStatusReader::awaitLine()
{
    // The wait for a line begins now: at the send, or as the previous row is handed over.
    const qint64 deadline = clock().elapsedMs() + kLineWaitMs;
    m_awaiting = m_link->awaitLine(deadline, ReaderLink::LineTake::Byte, [this](const Reply &r) { lineDone(r); });
    if (!m_awaiting)
        finish();
}

void PortStatusReader::lineDone(const Reply &reply)
{
    m_awaiting = false;
    if (!m_running)
        return;
    // A line late by the time its bytes are taken is dropped with everything after it.
    if (!reply.complete()) {
        finish();
        return;
    }
    if (!m_discarding)
        emit rowReady(kRowIndent + reply.text);
    if (m_running && m_link)
        awaitLine();
}

void PortStatusReader::finish()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_awaiting && m_link)
        m_link->cancelLine();
    m_awaiting = false;
    emit finished();
}

LineMonitor::LineMonitor(ReaderLink *link, const int &stopFlag, QObject *parent)
    : QObject(parent), m_link(link), m_stopFlag(stopFlag)
{
}

void LineMonitor::start()
{
    if (m_running || !m_link)
        return;
    m_running = awaitLine();
}

void LineMonitor::stop()
{
    finish();
}

QByteArray LineMonitor::pending() const
{
    return m_awaiting && m_link ? m_link->linePartial() : QByteArray();
}

bool LineMonitor::awaitLine()
{
    m_awaiting = m_link->awaitLine(
        reader::NoDeadline, ReaderLink::LineTake::Line, [this](const Reply &r) { lineDone(r); },
        [this](const QString &note) { emit noiseDropped(note); });
    return m_awaiting;
}

void LineMonitor::lineDone(const Reply &reply)
{
    m_awaiting = false;
    if (!m_running)
        return;
    // The flag is looked at as each line ends: once it is set, no line is added.
    if (!reply.complete() || stopRequested()) {
        finish();
        return;
    }
    emit lineReady(reply.text);
    if (!m_running || !m_link)
        return;
    if (stopRequested() || !awaitLine())
        finish();
}

void LineMonitor::finish()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_awaiting && m_link)
        m_link->cancelLine();
    m_awaiting = false;
    emit finished();
}

} // namespace zorv::console
