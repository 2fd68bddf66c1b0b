#ifndef qOrvexAboutDialog_h
#define qOrvexAboutDialog_h

#include "qOrvexBaseQTAppExport.h"

#include <QDialog>
#include <QScopedPointer>

class qOrvexAboutDialogPrivate;

/// The application's about box: a logo, the application's name, version and revision, the
/// credits and the links to licensing, web site and acknowledgements, all texts taken from the
/// running application. Closed with its Close button, which rejects it.
class Q_ORVEX_BASE_QTAPP_EXPORT qOrvexAboutDialog : public QDialog
{
  Q_OBJECT

public:
  typedef QDialog Superclass;
  explicit qOrvexAboutDialog(QWidget* parent = nullptr);
  ~qOrvexAboutDialog() override;

public Q_SLOTS:
  /// The picture shown in the logo area, which stays empty without one.
  void setLogo(const QPixmap& newLogo);

protected:
  QScopedPointer<qOrvexAboutDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAboutDialog);
  Q_DISABLE_COPY(qOrvexAboutDialog);
};

#endif
