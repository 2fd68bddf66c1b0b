#ifndef qHalvaneAppMainWindow_h
#define qHalvaneAppMainWindow_h

#include "qHalvaneAppExport.h"

#include "qOrvexMainWindow.h"

class qHalvaneAppMainWindowPrivate;

/// Halvane's main window: the framework window with the product's icon, its logo as the title
/// bar of the module panel and "About Halvane" first in the Help menu.
class Q_HALVANE_APP_EXPORT qHalvaneAppMainWindow : public qOrvexMainWindow
{
  Q_OBJECT

public:
  typedef qOrvexMainWindow Superclass;
  explicit qHalvaneAppMainWindow(QWidget* parent = nullptr);
  ~qHalvaneAppMainWindow() override;

public Q_SLOTS:
  /// Opens the about dialog with the product logo, modally.
  void on_HelpAboutHalvaneAppAction_triggered();

protected:
  /// For a further derived window: runs nothing, the caller runs the private's init().
  qHalvaneAppMainWindow(qHalvaneAppMainWindowPrivate* pimpl, QWidget* parent);

private:
  Q_DECLARE_PRIVATE(qHalvaneAppMainWindow);
  Q_DISABLE_COPY(qHalvaneAppMainWindow);
};

#endif
