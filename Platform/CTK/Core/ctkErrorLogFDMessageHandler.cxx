/*
 * Replaces standard output and standard error with pipes, so that what is written to those
 * descriptors becomes one message per line, at level Info or Error. Each Capture reads its pipe on
 * its own thread, and handleMessage() is called there. setEnabledInternal() flushes the stream
 * buffers, then starts or stops both captures together.
 */
#include "ctkErrorLogFDMessageHandler.h"

#include <QDebug>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <thread>
#include <unistd.h>

QString ctkErrorLogFDMessageHandler::HandlerName = "FD";

namespace
{
/// One captured descriptor: the saved original, the pipe that replaces it
/// and the thread that turns what arrives into messages.
class Capture
{
public:
  Capture(ctkErrorLogFDMessageHandler* handler, int fileDescriptor,
          ctkErrorLogLevel::LogLevel level)
    : Handler(handler)
    , FileDescriptor(fileDescriptor)
    , Level(level)
  {
  }
  ~Capture() { this->stop(); }

  bool start()
  {
    int data[2];
    if (::pipe(data) != 0)
    {
      qWarning() << "ctkErrorLogFDMessageHandler - Failed to create a pipe:"
                 << std::strerror(errno);
      return false;
    }
    if (::pipe(this->Wake) != 0)
    {
      qWarning() << "ctkErrorLogFDMessageHandler - Failed to create a pipe:"
                 << std::strerror(errno);
      ::close(data[0]);
      ::close(data[1]);
      return false;
    }
    // Non-blocking, because the reader empties the pipe and must then return to poll(), where the
    // wake byte can reach it. Close-on-exec covers the helper descriptors only; child programs
    // inherit the replaced one, so their output is captured too.
    this->Read = data[0];
    ::fcntl(this->Read, F_SETFL, ::fcntl(this->Read, F_GETFL) | O_NONBLOCK);
    ::fcntl(this->Read, F_SETFD, FD_CLOEXEC);
    ::fcntl(this->Wake[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(this->Wake[1], F_SETFD, FD_CLOEXEC);
    // Must precede dup2(), which closes the original. A value of 0 or more also tells stop() that
    // the capture is running.
    this->Saved = ::dup(this->FileDescriptor);
    ::fcntl(this->Saved, F_SETFD, FD_CLOEXEC);
    ::dup2(data[1], this->FileDescriptor);
    ::close(data[1]);
    this->Reader = std::thread([this] { this->readLines(); });
    return true;
  }

  void stop()
  {
    if (this->Saved < 0)
    {
      return;
    }
    ::dup2(this->Saved, this->FileDescriptor);
    ::close(this->Saved);
    this->Saved = -1;
    // The reader drains what is left in the pipe, then ends.
    const char stop = 0;
    // End of file cannot serve as the signal: a child program may still hold the pipe's write end.
    while (::write(this->Wake[1], &stop, 1) < 0 && errno == EINTR)
    {
    }
    // Joined before the closes, since the reader still uses these descriptors.
    this->Reader.join();
    ::close(this->Read);
    ::close(this->Wake[0]);
    ::close(this->Wake[1]);
  }

private:
  void readLines()
  {
    // Kept across reads: "ab" followed by "c\n" is reported once, as "abc".
    std::string line;
    char buffer[4096];
    bool stopping = false;
    while (true)
    {
      pollfd descriptors[2] = { { this->Read, POLLIN, 0 }, { this->Wake[0], POLLIN, 0 } };
      if (!stopping && ::poll(descriptors, 2, -1) < 0 && errno != EINTR)
      {
        break;
      }
      // The array is rebuilt each round and poll() is skipped once stopping, so the flag has to
      // remember the wake-up.
      stopping = stopping || (descriptors[1].revents & POLLIN);
      const ssize_t count = ::read(this->Read, buffer, sizeof(buffer));
      if (count > 0)
      {
        for (ssize_t i = 0; i < count; ++i)
        {
          if (buffer[i] == '\n')
          {
            this->report(line);
            line.clear();
          }
          else
          {
            line += buffer[i];
          }
        }
        continue;
      }
      if (count == 0 || stopping || (errno != EAGAIN && errno != EINTR))
      {
        break; // every writer closed, or stopping with nothing left
      }
    }
    // Final text without a newline is still reported.
    if (!line.empty())
    {
      this->report(line);
    }
  }

  void report(const std::string& line)
  {
    // Decoding whole lines keeps a multi-byte character intact when two reads split it.
    const QString text = QString::fromLocal8Bit(line.data(), static_cast<int>(line.size()));
    this->Handler->handleMessage(this->Level, ctkErrorLogFDMessageHandler::HandlerName,
                                 ctkErrorLogContext(text), text);
  }

  ctkErrorLogFDMessageHandler* Handler;
  int FileDescriptor;
  ctkErrorLogLevel::LogLevel Level;
  int Saved = -1;
  int Read = -1;
  int Wake[2] = { -1, -1 };
  std::thread Reader;
};
} // namespace

class ctkErrorLogFDMessageHandlerPrivate
{
public:
  ctkErrorLogFDMessageHandlerPrivate(ctkErrorLogFDMessageHandler* handler)
    : Output(handler, STDOUT_FILENO, ctkErrorLogLevel::Info)
    , Error(handler, STDERR_FILENO, ctkErrorLogLevel::Error)
  {
  }
  Capture Output;
  Capture Error;
};

ctkErrorLogFDMessageHandler::ctkErrorLogFDMessageHandler(QObject* parent)
  : ctkErrorLogAbstractMessageHandler(parent)
  , d_ptr(new ctkErrorLogFDMessageHandlerPrivate(this))
{
}

ctkErrorLogFDMessageHandler::~ctkErrorLogFDMessageHandler()
{
  // Needed here: in the base destructor the override is gone, and the readers call this object.
  this->setEnabled(false);
}

QString ctkErrorLogFDMessageHandler::handlerName() const
{
  return HandlerName;
}

bool ctkErrorLogFDMessageHandler::setEnabledInternal(bool value)
{
  Q_D(ctkErrorLogFDMessageHandler);
  // What is still buffered belongs to the descriptors as they are now.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  if (!value)
  {
    d->Output.stop();
    d->Error.stop();
    return true;
  }
  if (!d->Output.start())
  {
    return false;
  }
  if (!d->Error.start())
  {
    // Both or neither: false leaves standard output restored.
    d->Output.stop();
    return false;
  }
  return true;
}

#include "moc_ctkErrorLogFDMessageHandler.cpp"
