/*
 * Diverts std::cout and std::cerr into the error log by swapping each stream's buffer for one that
 * splits the text into lines. Characters arrive in xsputn(), directly or by way of overflow(), and
 * are gathered per thread under a mutex; a newline sends the line to the handler's
 * handleMessage(). Text without a newline waits until uninstall(). Calls of install() and
 * uninstall() must alternate, because a single field remembers the stream's former buffer.
 */
#include "ctkErrorLogStreamMessageHandler.h"

#include <QHash>
#include <QMutex>
#include <QThread>

#include <iostream>
#include <streambuf>
#include <string>

QString ctkErrorLogStreamMessageHandler::HandlerName = "Stream";

namespace
{
/// Collects the characters written to a stream into lines, one buffer per
/// writing thread, and hands complete lines to the handler.
class LineBuffer : public std::streambuf
{
public:
  LineBuffer(ctkErrorLogStreamMessageHandler* handler, ctkErrorLogLevel::LogLevel level,
             std::ostream& stream)
    : Handler(handler)
    , Level(level)
    , Stream(stream)
  {
  }

  void install() { this->Previous = this->Stream.rdbuf(this); }

  // Puts the former buffer back before collecting the leftovers, so that later output no longer
  // lands here. Unfinished lines are then reported, empty ones dropped.
  void uninstall()
  {
    this->Stream.rdbuf(this->Previous);
    QStringList pending;
    {
      QMutexLocker locker(&this->Mutex);
      for (const std::string& line : qAsConst(this->Lines))
      {
        if (!line.empty())
        {
          pending << QString::fromStdString(line);
        }
      }
      this->Lines.clear();
    }
    this->report(pending);
  }

protected:
  // No put area is ever set, so single characters written with sputc() end up here. For eof there
  // is nothing to store, and not_eof() reports success.
  int_type overflow(int_type c) override
  {
    if (traits_type::eq_int_type(c, traits_type::eof()))
    {
      return traits_type::not_eof(c);
    }
    const char character = traits_type::to_char_type(c);
    this->xsputn(&character, 1);
    return c;
  }

  // Writing "ab\ncd" reports "ab" and keeps "cd" for the thread's next write. Two newlines in a
  // row report an empty line.
  std::streamsize xsputn(const char* text, std::streamsize count) override
  {
    QStringList complete;
    {
      QMutexLocker locker(&this->Mutex);
      // Keyed by thread, so that pieces written by two threads at once do not mix within a line.
      std::string& line = this->Lines[QThread::currentThreadId()];
      for (std::streamsize i = 0; i < count; ++i)
      {
        if (text[i] == '\n')
        {
          complete << QString::fromStdString(line);
          line.clear();
        }
        else
        {
          line += text[i];
        }
      }
    }
    // Reported outside the lock, so that a receiver may write to the stream.
    this->report(complete);
    return count;
  }

private:
  void report(const QStringList& lines)
  {
    for (const QString& line : lines)
    {
      this->Handler->handleMessage(this->Level, ctkErrorLogStreamMessageHandler::HandlerName,
                                   ctkErrorLogContext(line), line);
    }
  }

  ctkErrorLogStreamMessageHandler* Handler;
  ctkErrorLogLevel::LogLevel Level;
  std::ostream& Stream;
  std::streambuf* Previous = nullptr;
  QMutex Mutex;
  QHash<Qt::HANDLE, std::string> Lines;
};
} // namespace

class ctkErrorLogStreamMessageHandlerPrivate
{
public:
  ctkErrorLogStreamMessageHandlerPrivate(ctkErrorLogStreamMessageHandler* handler)
    : Output(handler, ctkErrorLogLevel::Info, std::cout)
    , Error(handler, ctkErrorLogLevel::Error, std::cerr)
  {
  }
  LineBuffer Output;
  LineBuffer Error;
};

ctkErrorLogStreamMessageHandler::ctkErrorLogStreamMessageHandler(QObject* parent)
  : ctkErrorLogAbstractMessageHandler(parent)
  , d_ptr(new ctkErrorLogStreamMessageHandlerPrivate(this))
{
}

ctkErrorLogStreamMessageHandler::~ctkErrorLogStreamMessageHandler()
{
  // Must happen here: once the base destructor runs, d_ptr is gone and virtual calls no longer
  // reach this class.
  this->setEnabled(false);
}

QString ctkErrorLogStreamMessageHandler::handlerName() const
{
  return HandlerName;
}

bool ctkErrorLogStreamMessageHandler::setEnabledInternal(bool value)
{
  Q_D(ctkErrorLogStreamMessageHandler);
  if (value)
  {
    // Text written before the capture still belongs to the original buffers.
    std::cout.flush();
    std::cerr.flush();
    d->Output.install();
    d->Error.install();
  }
  else
  {
    d->Output.uninstall();
    d->Error.uninstall();
  }
  return true;
}

#include "moc_ctkErrorLogStreamMessageHandler.cpp"
