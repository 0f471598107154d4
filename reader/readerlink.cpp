#include "reader/readerlink.h"

#include "platform/clock.h"
#include "platform/serial/serialport.h"

#include <memory>
#include <utility>

namespace zorv::reader {

namespace {

qint64 now()
{
    return zorv::clock().elapsedMs();
}

// How much is read from the port at a time for the lines and the answer waits.
constexpr int kBlock = 64 * 1024;

Reply notOpen()
{
    return {Reply::NotSent, {}, QStringLiteral("port not open")};
}

} // namespace

struct ReaderLink::Waiter {
    RigaLettore riga;
    QTimer deadline;
    Answered done;
};

ReaderLink::ReaderLink(SerialPort *port, QObject *parent) : QObject(parent), m_port(port)
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &ReaderLink::recheckWait);
    m_lineDeadline.setSingleShot(true);
    m_lineDeadline.setTimerType(Qt::PreciseTimer);
    connect(&m_lineDeadline, &QTimer::timeout, this, &ReaderLink::recheckLine);
    if (!port)
        return;
    port->setReadBufferLimit(ReadBufferLimit);
    connect(port, &SerialPort::readyRead, this, &ReaderLink::onReadyRead);
    connect(port, &SerialPort::failed, this, &ReaderLink::onPortFailed);
    connect(port, &SerialPort::closed, this, &ReaderLink::onPortClosed);
}

ReaderLink::~ReaderLink()
{
    qDeleteAll(m_waiters);
}

bool ReaderLink::isOpen() const
{
    return m_port && m_port->isOpen();
}

void ReaderLink::svuotabuffer()
{
    m_backlog.clear();
    m_used = 0;
    if (!m_port)
        return;
    const int n = m_port->inBufferCount();
    m_port->setInputLen(n);
    m_port->input();
}

bool ReaderLink::send(const QByteArray &text)
{
    if (!m_port || !m_port->isOpen())
        return false;
    return m_port->write(text + CR);
}

bool ReaderLink::sendOrEnd(const QByteArray &text)
{
    if (send(text))
        return true;
    endOp(notOpen());
    return false;
}

void ReaderLink::beginOp(std::function<void(Reply)> onEnd)
{
    if (m_lineWait) {
        // The command takes the line over; the monitor hears of it from the event loop.
        auto done = std::move(m_lineDone);
        cancelLine();
        if (done)
            QMetaObject::invokeMethod(this, [done] { done({Reply::Cancelled, {}, {}}); }, Qt::QueuedConnection);
    }
    m_busy = true;
    ++m_op;
    m_onEnd = std::move(onEnd);
    m_failure.clear();
}

void ReaderLink::endOp(const Reply &reply)
{
    if (!m_busy)
        return;
    m_busy = false;
    m_waiting = false;
    m_deadline.stop();
    m_then = {};
    auto deliver = std::move(m_onEnd);
    m_onEnd = {};
    if (deliver)
        QMetaObject::invokeMethod(this, [deliver, reply] { deliver(reply); }, Qt::QueuedConnection);
}

void ReaderLink::startWait(qint64 deadlineMs, std::function<void(const Reply &)> then)
{
    m_waiting = true;
    m_text.clear();
    m_waitDeadline = deadlineMs;
    m_then = std::move(then);
    armDeadline();
    // Bytes that were already waiting are read from the event loop, like new ones.
    if (!m_pumpQueued) {
        m_pumpQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_pumpQueued = false;
            pump();
        }, Qt::QueuedConnection);
    }
}

void ReaderLink::finishWait(const Reply &reply)
{
    m_waiting = false;
    m_deadline.stop();
    auto then = std::move(m_then);
    m_then = {};
    if (then)
        then(reply);
}

void ReaderLink::armDeadline()
{
    armTimer(m_deadline, m_waitDeadline);
}

// Points `timer` at `deadlineMs` on the link's clock (stopped for NoDeadline).
void ReaderLink::armTimer(QTimer &timer, qint64 deadlineMs) const
{
    if (deadlineMs == NoDeadline) {
        timer.stop();
        return;
    }
    const qint64 left = deadlineMs - now();
    timer.start(int(qBound(qint64(0), left, qint64(24 * 3600 * 1000))));
}

void ReaderLink::recheckDeadline()
{
    recheckWait();
    recheckLine();
}

void ReaderLink::recheckWait()
{
    pump();
    if (m_waiting)
        armDeadline();
}

void ReaderLink::recheckLine()
{
    pumpLine();
    if (m_lineWait)
        armLineDeadline();
}

void ReaderLink::pump()
{
    // One character at a time, testing the deadline before each, so that a reply that comes
    // too late stays in the buffer and what follows a CR is left for the next reader.
    while (m_waiting) {
        if (m_waitDeadline != NoDeadline && now() >= m_waitDeadline) {
            finishWait({Reply::TimedOut, m_text, {}});
            return;
        }
        if (!m_port || !m_port->isOpen() || available() < 1)
            return;
        const QByteArray c = takeOne();
        if (c.isEmpty())
            return;
        if (c.at(0) == CR) {
            finishWait({Reply::Complete, m_text, {}});
            return;
        }
        m_text.append(c);
    }
}

void ReaderLink::onPortFailed(const QString &error)
{
    m_failure = error;
    if (m_busy)
        endOp({Reply::Failed, m_text, error});
    if (m_lineWait)
        finishLine({Reply::Failed, linePartial(), error});
}

void ReaderLink::onPortClosed()
{
    if (m_busy)
        endOp({m_failure.isEmpty() ? Reply::Closed : Reply::Failed, m_text, m_failure});
    if (m_lineWait)
        finishLine({m_failure.isEmpty() ? Reply::Closed : Reply::Failed, linePartial(), m_failure});
}

void ReaderLink::cancel()
{
    if (m_busy)
        endOp({Reply::Cancelled, m_text, {}});
}

bool ReaderLink::awaitReply(qint64 deadlineMs, Done done)
{
    if (m_busy)
        return false;
    beginOp(std::move(done));
    if (!isOpen()) {
        endOp(notOpen());
        return true;
    }
    startWait(deadlineMs, [this](const Reply &r) { endOp(r); });
    return true;
}

bool ReaderLink::exchange(const QByteArray &command, bool flush, Done done)
{
    if (m_busy)
        return false;
    beginOp(std::move(done));
    if (flush)
        svuotabuffer();
    if (!sendOrEnd(command))
        return true;
    startWait(now() + ReplyTimeoutMs, [this](const Reply &r) { endOp(r); });
    return true;
}

bool ReaderLink::twoPhase(const QByteArray &command, const QByteArray &prompt, const QByteArray &payload,
                          TwoPhaseMode mode, TwoPhaseDone done)
{
    if (m_busy)
        return false;
    auto matched = std::make_shared<bool>(false);
    beginOp([done = std::move(done), matched](const Reply &r) { done({r, *matched}); });
    const quint64 op = m_op;
    const bool normal = mode == TwoPhaseMode::Normal;
    auto alive = [this, op] { return m_busy && m_op == op; };

    if (normal)
        svuotabuffer();
    if (!sendOrEnd(command))
        return true;
    const qint64 firstDeadline = now() + ReplyTimeoutMs;
    startWait(firstDeadline, [=, this](const Reply &first) {
        if (!first.complete() || first.text != prompt) {
            endOp(first);
            return;
        }
        *matched = true;
        if (normal)
            svuotabuffer();
        QTimer::singleShot(PhasePauseMs, this, [=, this] {
            if (!alive())
                return;
            if (!sendOrEnd(payload))
                return;
            if (!normal) {
                startWait(firstDeadline, [this](const Reply &r) { endOp(r); });
                return;
            }
            QTimer::singleShot(PhasePauseMs, this, [=, this] {
                if (!alive())
                    return;
                startWait(now() + ReplyTimeoutMs, [this](const Reply &r) { endOp(r); });
            });
        });
    });
    return true;
}

bool ReaderLink::readLines(const QByteArray &command, int count, bool flush, LineSeen onLine, Done done)
{
    if (m_busy)
        return false;
    beginOp(std::move(done));
    const quint64 op = m_op;
    if (flush)
        svuotabuffer();
    if (!sendOrEnd(command))
        return true;
    awaitLines(op, 1, count, now() + ReplyTimeoutMs, std::move(onLine));
    return true;
}

// Waits for line `n` of `count`, all within the one window ending at `deadlineMs`.
void ReaderLink::awaitLines(quint64 op, int n, int count, qint64 deadlineMs, LineSeen onLine)
{
    startWait(deadlineMs, [=, this](const Reply &r) {
        if (!r.complete()) {
            endOp(r);
            return;
        }
        if (onLine)
            onLine(n, r.text);
        if (!(m_busy && m_op == op))
            return;
        if (n >= count) {
            endOp(r);
            return;
        }
        awaitLines(op, n + 1, count, deadlineMs, onLine);
    });
}

bool ReaderLink::awaitLine(qint64 deadlineMs, LineTake take, Done done, Note note)
{
    if (m_busy || m_lineWait)
        return false;
    m_lineWait = true;
    m_lineDeadlineMs = deadlineMs;
    m_lineTake = take;
    m_lineDone = std::move(done);
    m_lineNote = std::move(note);
    m_lineText.clear();
    m_lineRiga.azzera();
    armLineDeadline();
    // Bytes already waiting are read from the event loop, like new ones; a wait started
    // while a line is handed over goes on in the loop that handed it over.
    if (!m_linePumping)
        QMetaObject::invokeMethod(this, [this] { pumpLine(); }, Qt::QueuedConnection);
    return true;
}

void ReaderLink::cancelLine()
{
    m_lineWait = false;
    m_lineDeadline.stop();
    m_lineDone = {};
    m_lineNote = {};
    m_lineText.clear();
    m_lineRiga.azzera();
}

QByteArray ReaderLink::linePartial() const
{
    return m_lineTake == LineTake::Byte ? m_lineText : m_lineRiga.parziale();
}

void ReaderLink::armLineDeadline()
{
    armTimer(m_lineDeadline, m_lineDeadlineMs);
}

void ReaderLink::pumpLine()
{
    if (m_linePumping)
        return;
    m_linePumping = true;
    const QPointer<ReaderLink> alive(this); // a monitor's slot may end the link's owner
    const auto note = [this](const QString &text) {
        if (m_lineNote)
            m_lineNote(text);
    };
    while (m_lineWait) {
        if (m_lineDeadlineMs != NoDeadline && now() >= m_lineDeadlineMs) {
            finishLine({Reply::TimedOut, linePartial(), {}});
        } else if (!m_port || !m_port->isOpen() || available() < 1) {
            break;
        } else if (m_lineTake == LineTake::Byte) {
            const QByteArray c = takeOne();
            if (c.isEmpty())
                break;
            if (c.at(0) == CR)
                finishLine({Reply::Complete, std::exchange(m_lineText, {}), {}});
            else
                m_lineText.append(c);
        } else {
            // No more than a line's worth is read from the port at a time.
            const QByteArrayView bytes = pending(RigaLettore::kLunghezzaMassima);
            if (bytes.isEmpty())
                break;
            consume(m_lineRiga.aggiungi(bytes, note));
            if (m_lineRiga.completa())
                finishLine({Reply::Complete, m_lineRiga.prendi(), {}});
        }
        if (!alive)
            return;
    }
    m_linePumping = false;
}

void ReaderLink::finishLine(const Reply &reply)
{
    auto done = std::move(m_lineDone);
    cancelLine();
    if (done)
        done(reply);
}

void ReaderLink::onReadyRead()
{
    if (!m_port)
        return;
    if (!m_waiters.isEmpty())
        feedWaiters();
    else if (m_waiting)
        pump();
    else if (m_lineWait)
        pumpLine();
    else
        deliverLines();
}

qsizetype ReaderLink::available() const
{
    return m_backlog.size() - m_used + (m_port ? m_port->bytesWaiting() : 0);
}

QByteArray ReaderLink::takeOne()
{
    if (m_used < m_backlog.size()) {
        const QByteArray c(1, m_backlog.at(m_used));
        consume(1);
        return c;
    }
    m_port->setInputLen(1);
    return m_port->input();
}

void ReaderLink::keep(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_used > 0) {
        m_backlog.remove(0, m_used);
        m_used = 0;
    }
    // Cards presented during answer waits are kept up to the same bound as the port's.
    m_backlog.append(bytes.first(qMin(bytes.size(), qMax<qsizetype>(0, ReadBufferLimit - m_backlog.size()))));
}

QByteArrayView ReaderLink::pending(qsizetype most)
{
    if (m_used == m_backlog.size()) {
        m_backlog.clear();
        m_used = 0;
        // While an answer is awaited, new bytes are the answer's.
        if (m_waiters.isEmpty() && m_port)
            m_backlog = m_port->read(int(qMin<qsizetype>(most, m_port->bytesWaiting())));
    }
    return QByteArrayView(m_backlog).sliced(m_used);
}

void ReaderLink::consume(qsizetype n)
{
    m_used = qBound(qsizetype(0), m_used + n, m_backlog.size());
    if (m_used == m_backlog.size()) {
        m_backlog.clear();
        m_used = 0;
    }
}

void ReaderLink::listen()
{
    m_listening = true;
    // Lines are taken as they come: the line assembler bounds what a run without a CR costs.
    if (!m_held && m_port)
        m_port->setReadBufferLimit(0);
    scheduleDelivery();
}

void ReaderLink::hold()
{
    m_held = true;
    if (m_port)
        m_port->setReadBufferLimit(ReadBufferLimit);
}

void ReaderLink::release()
{
    m_held = false;
    if (m_listening && m_port)
        m_port->setReadBufferLimit(0);
    // The port may say nothing more of what came while the lines were held.
    scheduleDelivery();
}

void ReaderLink::scheduleDelivery()
{
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_deliveryQueued = false;
        deliverLines();
    });
}

void ReaderLink::deliverLines()
{
    if (!m_listening || m_held || m_delivering || !m_waiters.isEmpty() || m_busy || m_lineWait)
        return;
    m_delivering = true;
    const QPointer<ReaderLink> alive(this); // a slot may end the station
    const auto note = [this](const QString &text) { emit noiseDropped(text); };
    while (m_listening && !m_held && m_waiters.isEmpty()) {
        const QByteArrayView bytes = pending(kBlock);
        if (bytes.isEmpty())
            break;
        consume(m_riga.aggiungi(bytes, note));
        if (!m_riga.completa())
            continue;
        emit lineReceived(m_riga.prendi());
        if (!alive)
            return;
    }
    m_delivering = false;
}

void ReaderLink::sendAndWait(const QByteArray &text, Answered done, int limitMs)
{
    // What came before the send is not the answer: it stays for the lines.
    if (m_waiters.isEmpty() && m_port)
        keep(m_port->readAll());
    if (!send(text)) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(false, {}); });
        return;
    }
    auto *w = new Waiter;
    w->done = std::move(done);
    w->deadline.setSingleShot(true);
    w->deadline.setTimerType(Qt::PreciseTimer); // a coarse timer may end the wait early
    connect(&w->deadline, &QTimer::timeout, this, [this, w] { timedOut(w); });
    w->deadline.start(limitMs);
    m_waiters.append(w);
    if (m_port->bytesWaiting() > 0)
        QTimer::singleShot(0, this, &ReaderLink::onReadyRead);
}

void ReaderLink::feedWaiters()
{
    QList<std::pair<Waiter *, QByteArray>> answered;
    while (!m_waiters.isEmpty()) {
        const QByteArray block = m_port->read(qMin(kBlock, m_port->bytesWaiting()));
        if (block.isEmpty())
            break;
        QByteArrayView rest(block);
        while (!rest.isEmpty() && !m_waiters.isEmpty()) {
            Waiter *w = m_waiters.front();
            rest = rest.sliced(w->riga.aggiungi(rest));
            if (!w->riga.completa())
                continue;
            QByteArray line = w->riga.prendi();
            // A card presented during the wait is the lines', after the wait.
            if (formaCarta(line)) {
                keep(line);
                continue;
            }
            line.chop(1);
            m_waiters.removeFirst();
            answered.append({w, line});
        }
        // Past the last answer: the lines'.
        keep(rest);
    }
    // Answered only now, when every byte read has its place.
    for (const auto &[w, reply] : answered)
        finishWaiter(w, true, reply);
}

void ReaderLink::timedOut(Waiter *w)
{
    const bool first = !m_waiters.isEmpty() && m_waiters.front() == w;
    if (!m_waiters.removeOne(w))
        return;
    // What had come of a line (a card half read, perhaps) is not lost with the wait: it
    // is the start of the next wait's answer, or of the next line.
    if (first) {
        if (!m_waiters.isEmpty())
            m_waiters.front()->riga.aggiungi(w->riga.parziale());
        else
            keep(w->riga.parziale());
    }
    finishWaiter(w, false, {});
}

void ReaderLink::finishWaiter(Waiter *w, bool answered, const QByteArray &reply)
{
    w->deadline.stop();
    auto done = std::move(w->done);
    // Deleted with the queued call once it is done with, run or dropped (the link gone first).
    QTimer::singleShot(0, this, [gone = std::shared_ptr<Waiter>(w)] {});
    // The lines go on with what waited.
    if (m_waiters.isEmpty())
        scheduleDelivery();
    if (done)
        done(answered, reply);
}

} // namespace zorv::reader
