#ifndef qOrvexLayoutManager_h
#define qOrvexLayoutManager_h

#include "qOrvexBaseQTGUIExport.h"

#include "qKivoLayoutManager.h"

class qOrvexLayoutManagerPrivate;

/// The layout manager of the application window: the scene widget library's manager, through
/// which any part of the application can also ask for another current module, and which keeps
/// the folder of the scripted displayable managers (empty while Python is disabled).
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexLayoutManager : public qKivoLayoutManager
{
  Q_OBJECT

public:
  typedef qKivoLayoutManager Superclass;
  /// \a widget is both the viewport of the layouts and the Qt parent.
  explicit qOrvexLayoutManager(QWidget* widget);
  ~qOrvexLayoutManager() override;

  /// Asks for \a moduleName to become the current module: emits selectModule(), which the main
  /// window passes on to its module selector.
  Q_INVOKABLE void setCurrentModule(const QString& moduleName);

  /// Ignored while Python is disabled.
  Q_INVOKABLE void setScriptedDisplayableManagerDirectory(
    const QString& scriptedDisplayableManagerDirectory);
  QString scriptedDisplayableManagerDirectory() const;

Q_SIGNALS:
  void selectModule(const QString& moduleName);

private:
  Q_DECLARE_PRIVATE(qOrvexLayoutManager);
  Q_DISABLE_COPY(qOrvexLayoutManager);
};

#endif
