#ifndef qOrvexAboutDialog_p_h
#define qOrvexAboutDialog_p_h

#include "qOrvexAboutDialog.h"
#include "ui_qOrvexAboutDialog.h"

class qOrvexCoreApplication;

class qOrvexAboutDialogPrivate : public Ui_qOrvexAboutDialog
{
public:
  /// Writes the application's name, version line and credits into the form's text areas,
  /// those of a product built on the framework when \a customMainApplication is true, those of
  /// the framework's own application otherwise.
  void writeCredits(const qOrvexCoreApplication& app, bool customMainApplication);
};

#endif
