#ifndef qOrvexAbstractModule_h
#define qOrvexAbstractModule_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexAbstractCoreModule.h"

#include <QIcon>
#include <QImage>

class QAction;
class qOrvexAbstractModulePrivate;

/// A module with a face in the window: an icon, an optional logo and one menu action.
///
/// The action is made on the first `action()` call and is the same object afterwards: menus,
/// history menus and tool bars all show it, so triggering it anywhere makes the module current.
/// It is named "action<module name>", carries the module name as data and the module's index
/// in its dynamic property "index". The module owns it.
///
/// Defaults: the generic module icon, no logo. Title, set-up, panel and logic stay with the
/// derived modules.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexAbstractModule : public qOrvexAbstractCoreModule
{
  Q_OBJECT
  Q_PROPERTY(QIcon icon READ icon)
  Q_PROPERTY(QImage logo READ logo)

public:
  typedef qOrvexAbstractCoreModule Superclass;
  explicit qOrvexAbstractModule(QObject* parent = nullptr);
  ~qOrvexAbstractModule() override;

  virtual QIcon icon() const;
  /// Shown by the module panel above the acknowledgement; null for none.
  virtual QImage logo() const;

  /// The module's action, made with the module's icon and title on the first call.
  Q_INVOKABLE QAction* action();

private:
  // The core module base holds its own private part under the name d_ptr.
  QScopedPointer<qOrvexAbstractModulePrivate> ModulePrivate;
  Q_DECLARE_PRIVATE_D(ModulePrivate, qOrvexAbstractModule);
  Q_DISABLE_COPY(qOrvexAbstractModule);
};

#endif
