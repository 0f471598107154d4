#pragma once

#include "console/core/consolecommands.h"

#include <QObject>

namespace zorv::console {

// The operator's side of the console's commands: the lamp check, the question or the
// number asked before a command is sent, and the box for each reply. The window's
// buttons call these; so do tests without a window.
class CommandPrompts : public QObject {
    Q_OBJECT
public:
    // Shows every notice of `commands` in a box.
    explicit CommandPrompts(ConsoleCommands &commands, QObject *parent = nullptr);

    // Shows "Connect Com port" and returns false when the lamp is red; see
    // ConsoleCommands::checkConnected.
    bool checkConnected();

    // Each after the lamp check: the question, or the number typed, then the command.
    void simple(ConsoleCommands::Simple which);
    void relay(int relay);
    void deleteCard();
    void readCard();
    void readAllCards();
    void getConfig();

private:
    void show(const QString &text);
    // "Type Record": true with a slot to send; "Type Max Record 10" when out of range.
    bool askRecord(RecordInput *in);

    ConsoleCommands &m_commands;
};

} // namespace zorv::console
