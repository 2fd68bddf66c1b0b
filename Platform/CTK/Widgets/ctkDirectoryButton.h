#ifndef ctkDirectoryButton_h
#define ctkDirectoryButton_h

#include "CTKWidgetsExport.h"

// For the enumerations of the properties below.
#include <QFileDialog>
#include <QIcon>
#include <QWidget>

class QPushButton;
class ctkDirectoryButtonPrivate;

/// A button showing a folder (or its own text) that opens a (non-native)
/// folder dialog when clicked. Defaults: the current folder, a folder icon,
/// dialog options ShowDirsOnly, accept mode open.
class CTKWIDGETS_EXPORT ctkDirectoryButton : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY directoryChanged USER true)
  Q_PROPERTY(QString caption READ caption WRITE setCaption)
  Q_PROPERTY(QString text READ text WRITE setText)
  Q_PROPERTY(QIcon icon READ icon WRITE setIcon)
  Q_PROPERTY(QFileDialog::Options options READ options WRITE setOptions)
  Q_PROPERTY(QFileDialog::AcceptMode acceptMode READ acceptMode WRITE setAcceptMode)

public:
  explicit ctkDirectoryButton(QWidget* parent = nullptr);
  ctkDirectoryButton(const QString& directory, QWidget* parent = nullptr);
  ~ctkDirectoryButton() override;

  QString directory() const;
  QString caption() const;
  void setCaption(const QString& caption);
  /// Shown instead of the folder when not empty.
  QString text() const;
  void setText(const QString& text);
  QIcon icon() const;
  void setIcon(const QIcon& icon);
  QFileDialog::Options options() const;
  void setOptions(const QFileDialog::Options& options);
  QFileDialog::AcceptMode acceptMode() const;
  void setAcceptMode(QFileDialog::AcceptMode mode);

  QPushButton* pushButton() const;

public Q_SLOTS:
  /// Emits directoryChanged when the folder changes.
  void setDirectory(const QString& directory);
  /// Opens the folder dialog; a choice is reported with directorySelected.
  void browse();

Q_SIGNALS:
  void directoryChanged(const QString& directory);
  /// The user chose a folder in the dialog (also the same one again).
  void directorySelected(const QString& directory);

protected:
  QScopedPointer<ctkDirectoryButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDirectoryButton);
  Q_DISABLE_COPY(ctkDirectoryButton);
};

#endif
