#pragma once

#include "platform/serial/serialport.h"
#include "reader/frames.h"
#include "reader/rigalettore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace zorv::reader {

// Every reply wait ends 5 s after its send, counted once for the whole reply.
constexpr int ReplyTimeoutMs = 5000;
// Pause around the payload of a two-phase exchange.
constexpr int PhasePauseMs = 10;
// A wait without a deadline (line monitors).
constexpr qint64 NoDeadline = -1;
// Bytes kept waiting while nobody takes them: far more than any reply or late reply (the
// ten lines of "Read all Cards" are under 200 bytes; at 9600 baud this is over a minute of
// talk), and a bound on memory when the line keeps sending while nobody reads.
constexpr qsizetype ReadBufferLimit = 64 * 1024;

// The outcome of one reply wait.
struct Reply {
    enum Status {
        Complete,  // a CR came in time; `text` is everything before it (LF kept)
        TimedOut,  // the deadline passed first; what came so far is in `text`, dropped
        Cancelled, // cancel() was called
        Closed,    // the port was closed during the wait (Disconnect, Quit)
        Failed,    // the device went away; `error` tells why
        NotSent,   // the port was not open, or the write failed
    };
    Status status = TimedOut;
    QByteArray text;
    QString error;

    bool complete() const { return status == Complete; }
};

// A two-phase exchange: `reply` is the phase-2 reply, or the phase-1 reply when that was
// not the prompt (`promptMatched` false; no payload was sent then).
struct TwoPhaseResult {
    Reply reply;
    bool promptMatched = false;
};

// The byte-level conversation with the reader on one serial port, for every program of
// the suite: the send, the reply waits and the reader of the lines the reader sends on
// its own. All waits are driven by the port's data signal and deadline timers on the
// monotonic clock (zorv::clock()); nothing polls, and the event loop runs freely during
// a wait.
//
// The console's commands (exchange, twoPhase, readLines, awaitReply): one runs at a time;
// starting one while another runs returns false and does nothing. Each started command
// calls its `done` exactly once, always from the event loop, never from inside the call
// that started it (unless the link is destroyed first). A reply that arrives after a
// time-out, or an unsolicited line, stays waiting for the next command, up to
// ReadBufferLimit bytes.
//
// The stations' lines (listen): every CR-ended line not taken as a reply is handed over
// with lineReceived(). A station holds the lines while it handles one; bytes then wait in
// the port (at most ReadBufferLimit of them) and follow in order once it releases them. A
// run of RigaLettore::kLunghezzaMassima bytes without a CR is noise: dropped, and told
// with noiseDropped().
//
// The stations' answer wait (sendAndWait): takes the next CR-ended line that arrives after
// its frame; bytes received before the send stay for the lines, and so does a card line
// (12 characters and CR) that comes during the wait, so a card presented meanwhile is
// neither lost nor taken for the answer and is handed over after the wait, in its order.
//
// The console's monitors (awaitLine): one line at a time, each wait with its own deadline.
// A line is handed over as soon as its last byte is taken, and a wait started from there
// goes on with the bytes already come, so a burst is handed over whole before the port's
// signal returns. A command that starts ends the line wait (Cancelled).
class ReaderLink : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Reply &)>;
    using TwoPhaseDone = std::function<void(const TwoPhaseResult &)>;
    using LineSeen = std::function<void(int n, const QByteArray &line)>;
    using Answered = std::function<void(bool answered, const QByteArray &answer)>;

    enum class TwoPhaseMode {
        // STOR, STOC, DECA: flush before each phase, 10 ms before and after the payload,
        // a fresh 5 s window from the payload's send.
        Normal,
        // RDCA: no flush at all, 10 ms before the payload only, and the phase-2 wait ends
        // 5 s after the first send.
        ReadCard,
    };

    // Uses `port` from now on; it must outlive the link or be destroyed with its parent.
    explicit ReaderLink(SerialPort *port, QObject *parent = nullptr);
    ~ReaderLink() override;

    SerialPort *port() const { return m_port; }
    bool isOpen() const;

    // Drops every byte waiting at this moment.
    void svuotabuffer();
    // Writes `text` & CR in one write; false when the port is not open or the write failed.
    bool send(const QByteArray &text);

    // --- The console's commands.

    // Waits for one reply line until `deadlineMs` on zorv::clock().elapsedMs() (or forever
    // with NoDeadline). Bytes already waiting count.
    bool awaitReply(qint64 deadlineMs, Done done);

    // One-phase exchange: [flush,] send `command`, wait 5 s from the send.
    bool exchange(const QByteArray &command, bool flush, Done done);

    // Two-phase exchange: send `command`; when its reply is exactly `prompt`, send `payload`
    // and wait for the reply to that.
    bool twoPhase(const QByteArray &command, const QByteArray &prompt, const QByteArray &payload,
                  TwoPhaseMode mode, TwoPhaseDone done);

    // [flush,] send `command`, then read `count` lines within one window of 5 s from the
    // send. `onLine` sees each line as it completes (n counted from 1); `done` gets the
    // last line as Complete after the count-th, or TimedOut/Closed/... before that.
    bool readLines(const QByteArray &command, int count, bool flush, LineSeen onLine, Done done);

    bool isBusy() const { return m_busy; }
    // Ends the running command at once; its `done` gets Cancelled.
    void cancel();

    // Re-tests the deadline now (for tests that move a FakeClock by hand).
    void recheckDeadline();

    // --- The console's monitors.

    // How a line wait takes the reader's bytes: one at a time, the deadline tested before
    // each (a line late by then ends the wait, and what follows stays waiting), or a
    // line's worth at a time, dropping a run without a CR as the stations' lines do.
    enum class LineTake { Byte, Line };
    using Note = std::function<void(const QString &note)>;

    // Waits for the next CR-ended line until `deadlineMs` on zorv::clock().elapsedMs() (or
    // forever with NoDeadline); bytes already waiting count. `done` gets the line as
    // Complete (Byte: without its CR; Line: with it), or TimedOut, Cancelled, Closed or
    // Failed; it is called as the wait ends (from the port's signals, the deadline timer,
    // recheckDeadline() or a starting command), never from inside this call. `note` hears
    // of dropped runs (Line). False, and nothing done, while a command or a line wait runs.
    bool awaitLine(qint64 deadlineMs, LineTake take, Done done, Note note = {});
    bool isAwaitingLine() const { return m_lineWait; }
    // Ends the line wait without calling its `done`; what came of the line is dropped.
    void cancelLine();
    // What has come of the awaited line so far.
    QByteArray linePartial() const;

    // --- The stations' lines.

    // Starts handing over lines with lineReceived(), what is waiting first.
    void listen();
    // No line is handed over until release(); the bytes wait, in order.
    void hold();
    // Hands over what waited, from the event loop.
    void release();
    // Drops what has come of the line so far (the reader went away in the middle of it).
    void dropPartialLine() { m_riga.azzera(); }

    // --- The stations' answer wait.

    // Sends `text` & CR and waits up to `limitMs` for the reader's CR-ended answer:
    // done(true, answer) or done(false, {}) on time-out or when the frame cannot be sent;
    // always from the event loop. Waits started meanwhile take the answers in turn.
    void sendAndWait(const QByteArray &text, Answered done, int limitMs = ReplyTimeoutMs);
    bool waiting() const { return !m_waiters.isEmpty(); }

signals:
    // A line for the caller, CR included.
    void lineReceived(const QByteArray &line);
    // A run without a CR was dropped: a note for the operator's log.
    void noiseDropped(const QString &note);

private:
    struct Waiter;

    // The console's commands.
    void beginOp(std::function<void(Reply)> onEnd);
    void endOp(const Reply &reply);
    // Sends for the running command; when that fails, ends it as NotSent.
    bool sendOrEnd(const QByteArray &text);
    void startWait(qint64 deadlineMs, std::function<void(const Reply &)> then);
    void finishWait(const Reply &reply);
    void awaitLines(quint64 op, int n, int count, qint64 deadlineMs, LineSeen onLine);
    void pump();
    void armDeadline();
    // Takes what has come and ends the reply wait past its deadline; re-arms the timer while it goes on.
    void recheckWait();
    void armTimer(QTimer &timer, qint64 deadlineMs) const;
    void onPortClosed();
    void onPortFailed(const QString &error);

    // The console's monitors.
    void pumpLine();
    void armLineDeadline();
    void recheckLine(); // the same for the line wait
    void finishLine(const Reply &reply);

    // The port's data: for the answer waits, then a command, then a monitor, then the lines.
    void onReadyRead();
    // Bytes read from the port but not yet taken, then the port's.
    qsizetype available() const;
    QByteArray takeOne();
    void keep(QByteArrayView bytes);
    QByteArrayView pending(qsizetype most);
    void consume(qsizetype n);

    // The stations' lines and answer waits.
    void deliverLines();
    void scheduleDelivery();
    void feedWaiters();
    void timedOut(Waiter *w);
    void finishWaiter(Waiter *w, bool answered, const QByteArray &reply);

    QPointer<SerialPort> m_port;

    QTimer m_deadline;
    bool m_busy = false;
    quint64 m_op = 0;
    std::function<void(Reply)> m_onEnd; // delivers the running command's result
    bool m_waiting = false;
    qint64 m_waitDeadline = NoDeadline;
    QByteArray m_text;
    std::function<void(const Reply &)> m_then;
    QString m_failure;
    bool m_pumpQueued = false;

    QTimer m_lineDeadline;
    bool m_lineWait = false;
    bool m_linePumping = false;
    qint64 m_lineDeadlineMs = NoDeadline;
    LineTake m_lineTake = LineTake::Byte;
    Done m_lineDone;
    Note m_lineNote;
    QByteArray m_lineText;  // Byte
    RigaLettore m_lineRiga; // Line

    QByteArray m_backlog; // read from the port, not yet taken
    qsizetype m_used = 0; // how much of it has been taken
    RigaLettore m_riga;
    bool m_listening = false;
    bool m_held = false;
    bool m_delivering = false;
    bool m_deliveryQueued = false;
    QList<Waiter *> m_waiters;
};

} // namespace zorv::reader
