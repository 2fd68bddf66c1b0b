#ifndef ctkErrorLogTerminalOutput_h
#define ctkErrorLogTerminalOutput_h

#include "CTKCoreExport.h"

#include <QFlags>
#include <QScopedPointer>

class QString;
class ctkErrorLogTerminalOutputPrivate;

// X11 headers define None as a macro.
#ifdef None
#undef None
#endif

/// Writes error-log text to a terminal stream through its own duplicate of a
/// file descriptor, so that the text still reaches the terminal while the
/// descriptor itself is captured. Thread-safe.
class CTKCORE_EXPORT ctkErrorLogTerminalOutput
{
public:
  enum TerminalOutput
  {
    None = 0x0,
    StandardError = 0x1,
    StandardOutput = 0x2,
    All = StandardError | StandardOutput
  };
  Q_DECLARE_FLAGS(TerminalOutputs, TerminalOutput)

  ctkErrorLogTerminalOutput();
  ~ctkErrorLogTerminalOutput();

  /// Writes from now on to a duplicate of \a fileDescriptor as it is now.
  void setFileDescriptor(int fileDescriptor);
  int fileDescriptor() const;

  void output(const QString& text);

protected:
  QScopedPointer<ctkErrorLogTerminalOutputPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkErrorLogTerminalOutput);
  Q_DISABLE_COPY(ctkErrorLogTerminalOutput);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkErrorLogTerminalOutput::TerminalOutputs)

#endif
