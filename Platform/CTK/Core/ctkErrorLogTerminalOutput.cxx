/*
 * Writes text to a private duplicate of a file descriptor, with a mutex keeping each text in one
 * piece among concurrent output() calls. Until setFileDescriptor() has supplied a descriptor,
 * output() drops its text.
 */
#include "ctkErrorLogTerminalOutput.h"

#include <QMutex>
#include <QString>

#include <cerrno>
#include <unistd.h>

class ctkErrorLogTerminalOutputPrivate
{
public:
  ~ctkErrorLogTerminalOutputPrivate() { this->close(); }
  void close()
  {
    if (this->FileDescriptor >= 0)
    {
      ::close(this->FileDescriptor);
      this->FileDescriptor = -1;
    }
  }
  QMutex Mutex;
  int FileDescriptor = -1;
};

ctkErrorLogTerminalOutput::ctkErrorLogTerminalOutput()
  : d_ptr(new ctkErrorLogTerminalOutputPrivate)
{
}

ctkErrorLogTerminalOutput::~ctkErrorLogTerminalOutput() = default;

void ctkErrorLogTerminalOutput::setFileDescriptor(int fileDescriptor)
{
  Q_D(ctkErrorLogTerminalOutput);
  QMutexLocker locker(&d->Mutex);
  d->close();
  // The duplicate keeps pointing at the same terminal when the caller's descriptor is later
  // redirected. A negative argument, or a dup() that fails, leaves -1 and so turns output off.
  d->FileDescriptor = fileDescriptor >= 0 ? ::dup(fileDescriptor) : -1;
}

int ctkErrorLogTerminalOutput::fileDescriptor() const
{
  Q_D(const ctkErrorLogTerminalOutput);
  return d->FileDescriptor;
}

void ctkErrorLogTerminalOutput::output(const QString& text)
{
  Q_D(ctkErrorLogTerminalOutput);
  const QByteArray bytes = text.toLocal8Bit();
  QMutexLocker locker(&d->Mutex);
  if (d->FileDescriptor < 0)
  {
    return;
  }
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0)
  {
    // write() may accept only part of the bytes, so the loop goes on from where it stopped.
    const ssize_t written = ::write(d->FileDescriptor, data, left);
    if (written < 0)
    {
      if (errno == EINTR)
      {
        continue;
      }
      return; // a closed terminal is no reason to fail the log
    }
    data += written;
    left -= written;
  }
}
