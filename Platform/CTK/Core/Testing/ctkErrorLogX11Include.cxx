// X11 defines None as a macro; the error-log headers must still compile after it.
#include <X11/Xlib.h>

#include "ctkErrorLogLevel.h"
#include "ctkErrorLogTerminalOutput.h"

int ctkErrorLogX11IncludeNoneValues()
{
  return ctkErrorLogLevel::None + ctkErrorLogTerminalOutput::None;
}
