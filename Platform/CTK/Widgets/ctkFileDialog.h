#ifndef ctkFileDialog_h
#define ctkFileDialog_h

#include "CTKWidgetsExport.h"

#include <QFileDialog>

class ctkFileDialogPrivate;

/// Qt's own (never the desktop's) file dialog with room for an extra widget
/// under the file list (reader or writer options), an accept button that a
/// caller can keep disabled, and a signal for every selection change.
class CTKWIDGETS_EXPORT ctkFileDialog : public QFileDialog
{
  Q_OBJECT
public:
  explicit ctkFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                         const QString& directory = QString(), const QString& filter = QString());
  ~ctkFileDialog() override;

  /// Places \a widget under the file list, with \a label in the left column.
  /// The dialog owns it; an earlier bottom widget is deleted.
  void setBottomWidget(QWidget* widget, const QString& label = QString());
  QWidget* bottomWidget() const;

  /// The Open or Save button.
  QPushButton* acceptButton() const;

public Q_SLOTS:
  /// Enables or disables the accept button; the state holds although the
  /// dialog enables the button on its own when the selection changes.
  void setAcceptButtonEnable(bool enable);

Q_SIGNALS:
  /// The files selected in the list changed (absolute paths).
  void fileSelectionChanged(const QStringList& selected);

protected Q_SLOTS:
  void onSelectionChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QScopedPointer<ctkFileDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkFileDialog);
  Q_DISABLE_COPY(ctkFileDialog);
};

#endif
