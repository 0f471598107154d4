#pragma once

#include "console/core/commandset.h"
#include "reader/readerlink.h"

#include <QObject>

#include <functional>

namespace zorv::console {

class PortStatusReader;

// The console's commands, one per button, from the send to the reply. The window checks
// the lamp and asks its question or number first, supplies the command frame and the
// `cards` window, and shows each `notice()` in a box. Each command returns as soon as it
// has sent: the reply is handled from the event loop, and `finished()` follows.
class ConsoleCommands : public QObject {
    Q_OBJECT
public:
    explicit ConsoleCommands(reader::ReaderLink *link, QObject *parent = nullptr);

    // The lamp is not red.
    std::function<bool()> connected;
    // Enables or disables the command frame while a reply is awaited.
    std::function<void(bool)> setCommandsEnabled;
    // Shows `cards` modally with ElencoCarte.
    std::function<void()> showCards;

    // False when the lamp is red (the window says "Connect Com port"); otherwise ends the
    // tail of a "Read all Cards" still running, so the command pressed has the line.
    bool checkConnected();

    enum class Simple { Initialize, ManualMode, AutomaticMode, SetBluetooth, DeleteAllCards, DeleteConfig };
    // INIT, STMA, STAU, SETB, DEAR, ERAS, once confirmed: flush, send, report the reply.
    void simple(Simple which);
    // Relay 1 or 2: send C0/B3 with the time byte of the seconds typed, report the reply.
    void relay(int relay, int timeByte);
    // DECA and RDCA on the record typed (a RecordInput to Send).
    void deleteCard(const RecordInput &in);
    void readCard(const RecordInput &in);
    void readAllCards(); // RDAR
    void getConfig();    // GETC
    // After the CONFIG, store and PORTS dialogs (the lamp checked before them); an empty
    // result does nothing.
    void storeConfig(const QByteArray &comandoPorte); // STOR
    void storeCard(const QByteArray &comandoCarta);   // STOC
    void togglePorts(const QByteArray &comandoPorte); // the port frame itself
    // Drops what waits in the receive buffer (before and after the monitors).
    void svuotabuffer();

    // Keeps the command frame disabled until `reader` has dropped the rest of an answer
    // (the port monitor closed while the reader was still answering); takes it over.
    void holdWhileDiscarding(PortStatusReader *reader);

    bool isRunning() const { return m_running; }
    // Ends a running wait at once and silently (Disconnect, Quit).
    void abandon();

    static QByteArray frameOf(Simple which);
    static QString questionOf(Simple which);

signals:
    // A reply, or its time-out, for the operator to read.
    void notice(const QString &text);
    void finished();

private:
    void begin();
    void end();
    void showReply(const reader::Reply &reply);
    // Sends and shows the reply as "Zorv900 answered: " or the time-out.
    void runExchange(const QByteArray &frame, bool flush);
    // STOR, STOC, DECA: the exchange with a prompt, flushing before each phase.
    void runTwoPhase(const QByteArray &command, const QByteArray &prompt, const QByteArray &payload);

    reader::ReaderLink *m_link;
    bool m_running = false;
    bool m_held = false;
    quint64 m_run = 0;
};

} // namespace zorv::console
