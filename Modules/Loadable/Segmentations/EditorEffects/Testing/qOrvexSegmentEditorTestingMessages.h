#ifndef qOrvexSegmentEditorTestingMessages_h
#define qOrvexSegmentEditorTestingMessages_h

// The critical and warning messages of the effects, as the tests check them: collected while a
// collector lives (not printed), and compared without the function signature they start with.

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

/// Collects critical and warning messages while it lives; others pass on. The X connection's
/// own complaints (category "qt.qpa.xcb") are not the code's and pass on too. One at a time.
class qOrvexSegmentEditorTestingMessages
{
public:
  qOrvexSegmentEditorTestingMessages()
  {
    collected().clear();
    previous() = qInstallMessageHandler(&qOrvexSegmentEditorTestingMessages::handle);
  }
  ~qOrvexSegmentEditorTestingMessages() { qInstallMessageHandler(previous()); }
  qOrvexSegmentEditorTestingMessages(const qOrvexSegmentEditorTestingMessages&) = delete;
  qOrvexSegmentEditorTestingMessages& operator=(const qOrvexSegmentEditorTestingMessages&) = delete;

  QStringList messages() const { return collected(); }
  /// The messages with their leading function signatures removed.
  QStringList texts() const
  {
    static const QRegularExpression signature("^[^(]*\\([^)]*\\)( const)?");
    QStringList result;
    for (QString message : collected())
    {
      result << message.remove(signature);
    }
    return result;
  }
  void clear() { collected().clear(); }

private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    const bool fromTheXConnection =
      context.category && qstrncmp(context.category, "qt.qpa.xcb", 10) == 0;
    if ((type == QtCriticalMsg || type == QtWarningMsg) && !fromTheXConnection)
    {
      collected() << message;
    }
    else if (previous())
    {
      previous()(type, context, message);
    }
  }
  static QStringList& collected()
  {
    static QStringList list;
    return list;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

#endif
