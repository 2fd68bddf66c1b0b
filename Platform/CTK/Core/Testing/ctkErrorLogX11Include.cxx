// X11 defines None and Status as macros; the error-log headers must still compile after it
// (Qt's own headers come first, as in any translation unit that also uses X11).
#include <QObject>

#include <X11/Xlib.h>

#include "ctkErrorLogLevel.h"
#include "ctkErrorLogTerminalOutput.h"

int ctkErrorLogX11IncludeNoneValues()
{
  return ctkErrorLogLevel::None + ctkErrorLogTerminalOutput::None;
}
