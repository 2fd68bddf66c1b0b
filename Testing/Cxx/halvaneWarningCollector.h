#ifndef halvaneWarningCollector_h
#define halvaneWarningCollector_h

#include <QStringList>
#include <QtGlobal>

/// Collects the Qt warnings logged while it lives and lets other messages through, so a test
/// can check both the warnings it expects and that nothing else was said; information
/// messages are noted too, and still let through. One at a time.
/// The X connection's own complaints (category "qt.qpa.xcb", such as a refused input focus on
/// a shared test server) are not the code's and pass through.
class halvaneWarningCollector
{
public:
  halvaneWarningCollector()
  {
    collected().clear();
    collectedInfos().clear();
    previous() = qInstallMessageHandler(&halvaneWarningCollector::handle);
  }
  ~halvaneWarningCollector() { qInstallMessageHandler(previous()); }
  halvaneWarningCollector(const halvaneWarningCollector&) = delete;
  halvaneWarningCollector& operator=(const halvaneWarningCollector&) = delete;

  QStringList warnings() const { return collected(); }
  QStringList infos() const { return collectedInfos(); }

private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    const bool fromTheXConnection =
      context.category && qstrncmp(context.category, "qt.qpa.xcb", 10) == 0;
    if (type == QtWarningMsg && !fromTheXConnection)
    {
      collected() << message;
    }
    else
    {
      if (type == QtInfoMsg)
      {
        collectedInfos() << message;
      }
      if (previous())
      {
        previous()(type, context, message);
      }
    }
  }
  static QStringList& collected()
  {
    static QStringList messages;
    return messages;
  }
  static QStringList& collectedInfos()
  {
    static QStringList messages;
    return messages;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

#endif
