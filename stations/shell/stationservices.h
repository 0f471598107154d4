#pragma once

#include "platform/service.h"
#include "platform/widgets/programservices.h"
#include "stations/shell/stationwindow.h"

#include <QCoreApplication>

namespace zorv::stations {

// What both station programs' mains install, for as long as it lives: the services of
// every program and the end of the program, which leaves the event loop.
class StationServices : public ProgramServices {
private:
    ProgramEnd m_end{[](int code) { QCoreApplication::exit(code); }};
    ScopedService<ProgramEnd> m_endInstalled{&m_end};
};

} // namespace zorv::stations
