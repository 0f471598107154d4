#include "console/commandprompts.h"

#include "platform/messages.h"

namespace zorv::console {

CommandPrompts::CommandPrompts(ConsoleCommands &commands, QObject *parent) : QObject(parent), m_commands(commands)
{
    connect(&commands, &ConsoleCommands::notice, this, &CommandPrompts::show);
}

void CommandPrompts::show(const QString &text)
{
    messages().msgBox(text, style::Ok);
}

bool CommandPrompts::checkConnected()
{
    if (m_commands.checkConnected())
        return true;
    show(msg::ConnectFirst);
    return false;
}

bool CommandPrompts::askRecord(RecordInput *in)
{
    *in = readRecord(messages().inputBox(msg::TypeRecord));
    if (in->outcome == RecordInput::OutOfRange)
        show(msg::MaxRecord);
    return in->outcome == RecordInput::Send;
}

void CommandPrompts::simple(ConsoleCommands::Simple which)
{
    if (!checkConnected())
        return;
    // A confirmation carries an empty title of its own.
    if (messages().msgBox(ConsoleCommands::questionOf(which), style::YesNo, QString()) == answer::No)
        return;
    m_commands.simple(which);
}

void CommandPrompts::relay(int relay)
{
    if (!checkConnected())
        return;
    const SecondsInput in = readSeconds(messages().inputBox(msg::TypeSeconds));
    if (in.outcome == SecondsInput::Nothing)
        return;
    if (in.outcome == SecondsInput::TooMany) {
        show(msg::MaxSeconds);
        return;
    }
    m_commands.relay(relay, in.timeByte);
}

void CommandPrompts::deleteCard()
{
    RecordInput in;
    if (checkConnected() && askRecord(&in))
        m_commands.deleteCard(in);
}

void CommandPrompts::readCard()
{
    RecordInput in;
    if (checkConnected() && askRecord(&in))
        m_commands.readCard(in);
}

void CommandPrompts::readAllCards()
{
    if (checkConnected())
        m_commands.readAllCards();
}

void CommandPrompts::getConfig()
{
    if (checkConnected())
        m_commands.getConfig();
}

} // namespace zorv::console
