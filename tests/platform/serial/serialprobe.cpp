// Opens COM1 with the real serial port and says whether it could: "opened", or "refused:"
// and the reason. With --hold it keeps the port open until its standard input ends.
#include "platform/serial/qtserialport.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    zorv::QtSerialPort port;
    QString error;
    if (!port.open(1, QStringLiteral("9600,n,8,1"), &error)) {
        std::printf("refused: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    if (hold) {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
    return 0;
}
