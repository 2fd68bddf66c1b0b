#ifndef qOrvexStandardErrorCapture_h
#define qOrvexStandardErrorCapture_h

#include <QString>

#include <iostream>
#include <sstream>

/// Captures what is written to standard error while it lives: the Python manager writes
/// Python's error output and tracebacks there.
class qOrvexStandardErrorCapture
{
public:
  qOrvexStandardErrorCapture()
    : Previous(std::cerr.rdbuf(this->Buffer.rdbuf()))
  {
  }
  ~qOrvexStandardErrorCapture() { std::cerr.rdbuf(this->Previous); }
  QString text() const { return QString::fromStdString(this->Buffer.str()); }

private:
  std::ostringstream Buffer;
  std::streambuf* Previous;
};

#endif
