#include "tests/fakes/fakesound.h"

#include <QCoreApplication>
#include <QTimer>

namespace zorv {

void FakeSound::play(const QString &file, std::function<void()> done)
{
    played.append(file);
    if (done)
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(done));
}

} // namespace zorv
