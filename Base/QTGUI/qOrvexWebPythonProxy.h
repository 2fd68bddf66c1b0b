#ifndef qOrvexWebPythonProxy_h
#define qOrvexWebPythonProxy_h

#include "qOrvexBaseQTGUIExport.h"

#include <QObject>

/// The object a web widget publishes to its pages as "orvexPython": a page asks the
/// application's Python to run code through evalPython().
///
/// Running code for a page gives it the full power of the application, so the proxy asks the
/// user first, once per web widget; an answer of "Allow" lasts as long as the widget and is
/// never stored. Only a refusal may be remembered ("don't show again"). Code runs only for
/// the pages the widget gives the channel to (its own local content and internal hosts),
/// checked again at each call.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexWebPythonProxy : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  /// \a parent is the web widget whose page the proxy serves.
  explicit qOrvexWebPythonProxy(QObject* parent = nullptr);
  ~qOrvexWebPythonProxy() override;

  /// Whether Python may run for the page: true once the user allowed it, else asks.
  bool isPythonEvaluationAllowed();

  /// Runs \a python (statements, in the Python main module) when allowed; returns the result
  /// as text, empty otherwise.
  Q_INVOKABLE QString evalPython(const QString& python);

private:
  bool PythonEvaluationAllowed = false;
  Q_DISABLE_COPY(qOrvexWebPythonProxy);
};

#endif
