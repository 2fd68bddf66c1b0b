#ifndef qOrvexErrorReportDialog_h
#define qOrvexErrorReportDialog_h

#include "qOrvexBaseQTAppExport.h"

#include <QDialog>
#include <QScopedPointer>

class qOrvexErrorReportDialogPrivate;

/// Helps a user report a problem: where to ask and report (with a bug-report link filled with
/// the application's name, version and platform), the application's recent log files with the
/// name, version, revision, date and time read from each file name, the selected file's text,
/// and buttons to copy that text, open the file or its folder, or edit the text before copying.
/// The file itself is never written.
class Q_ORVEX_BASE_QTAPP_EXPORT qOrvexErrorReportDialog : public QDialog
{
  Q_OBJECT

public:
  typedef QDialog Superclass;
  explicit qOrvexErrorReportDialog(QWidget* parent = nullptr);
  ~qOrvexErrorReportDialog() override;

protected Q_SLOTS:
  void onLogFileOpen();
  void onLogFileLocationOpen();
  void onLogCopy();
  void onLogFileSelectionChanged();
  void onLogFileEditClicked(bool editable);

protected:
  QScopedPointer<qOrvexErrorReportDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexErrorReportDialog);
  Q_DISABLE_COPY(qOrvexErrorReportDialog);
};

#endif
