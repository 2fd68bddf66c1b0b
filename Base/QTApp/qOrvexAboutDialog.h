#ifndef qOrvexAboutDialog_h
#define qOrvexAboutDialog_h

#include "qOrvexBaseQTAppExport.h"

#include <QDialog>
#include <QScopedPointer>

class qOrvexAboutDialogPrivate;

/// The application's about box: its logo, name, version and credits, closed with Ok.
class Q_ORVEX_BASE_QTAPP_EXPORT qOrvexAboutDialog : public QDialog
{
  Q_OBJECT

public:
  typedef QDialog Superclass;
  explicit qOrvexAboutDialog(QWidget* parent = nullptr);
  ~qOrvexAboutDialog() override;

  /// The picture shown as the logo; none by default.
  void setLogo(const QPixmap& logo);
  const QPixmap logo() const;

protected:
  QScopedPointer<qOrvexAboutDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAboutDialog);
  Q_DISABLE_COPY(qOrvexAboutDialog);
};

#endif
