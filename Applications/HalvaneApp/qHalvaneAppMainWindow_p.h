#ifndef qHalvaneAppMainWindow_p_h
#define qHalvaneAppMainWindow_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the API. It is shared by Halvane's main window and the windows
// derived from it.
//

#include "qHalvaneAppExport.h"

#include "qHalvaneAppMainWindow.h"

#include "qOrvexMainWindow_p.h"

class Q_HALVANE_APP_EXPORT qHalvaneAppMainWindowPrivate : public qOrvexMainWindowPrivate
{
  Q_DECLARE_PUBLIC(qHalvaneAppMainWindow);

public:
  typedef qOrvexMainWindowPrivate Superclass;
  explicit qHalvaneAppMainWindowPrivate(qHalvaneAppMainWindow& object);
  ~qHalvaneAppMainWindowPrivate() override;

  void init() override;
  /// The framework window, with the about action (made first, so that the form's connection
  /// by name finds it), the window icon and the logo over the module panel.
  void setupUi(QMainWindow* mainWindow) override;
};

#endif
