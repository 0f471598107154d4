#pragma once

#include "console/dialogs/consoledialog.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zorv::reader {
class ReaderLink;
}

namespace zorv::console {

// Sounds the reader's buzzer with a chosen frequency and time, as often as Go is
// pressed; it sends the frame on the console's reader link and reads nothing back.
class SOUND : public ConsoleDialog {
    Q_OBJECT
public:
    explicit SOUND(reader::ReaderLink *link, QWidget *parent = nullptr);

    QLineEdit *Text1; // frequency
    QLineEdit *Text3; // time
    QLabel *Label1;
    QLabel *Label3;
    QPushButton *Command13; // Go
    QPushButton *Command3;  // Quit

    void Command13_Click();
    void Command3_Click();
    static int Text1_KeyPress(int keyAscii);
    static int Text3_KeyPress(int keyAscii);

private:
    QPointer<reader::ReaderLink> m_link;
};

} // namespace zorv::console
