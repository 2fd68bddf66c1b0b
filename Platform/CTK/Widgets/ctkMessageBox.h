#ifndef ctkMessageBox_h
#define ctkMessageBox_h

#include "CTKWidgetsExport.h"

#include <QMessageBox>

class ctkMessageBoxPrivate;

/// A message box with a "Don't show this message again" check box. With a
/// settings key set, a ticked answer is stored under the key (the standard
/// button value, else the button role) and later boxes with that key return
/// it without showing. A stored -1 (or nothing) asks.
/// Tests answer boxes with setAutoAnswer() instead of a user.
class CTKWIDGETS_EXPORT ctkMessageBox : public QMessageBox
{
  Q_OBJECT
  Q_PROPERTY(bool dontShowAgain READ dontShowAgain WRITE setDontShowAgain)
  Q_PROPERTY(bool dontShowAgainVisible READ isDontShowAgainVisible WRITE setDontShowAgainVisible)
  Q_PROPERTY(QString dontShowAgainSettingsKey READ dontShowAgainSettingsKey WRITE
               setDontShowAgainSettingsKey)

public:
  explicit ctkMessageBox(QWidget* parent = nullptr);
  ctkMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons = NoButton, QWidget* parent = nullptr);
  ~ctkMessageBox() override;

  /// As QMessageBox's; custom buttons are counted in the order they are added,
  /// which is what exec() returns for them.
  QPushButton* addButton(const QString& text, QMessageBox::ButtonRole role);
  void addButton(QAbstractButton* button, QMessageBox::ButtonRole role);
  QPushButton* addButton(QMessageBox::StandardButton button);

  bool isDontShowAgainVisible() const;
  void setDontShowAgainVisible(bool visible);
  bool dontShowAgain() const;
  void setDontShowAgain(bool dontShow);

  /// A non-empty key also shows the check box. The key lives in the default
  /// QSettings (the user settings file).
  QString dontShowAgainSettingsKey() const;
  void setDontShowAgainSettingsKey(const QString& key);

  /// When roles are given, only answers by buttons of those roles are stored.
  void addDontShowAgainButtonRole(QMessageBox::ButtonRole role);

  /// Asks "Are you sure you want to exit?" with Ok and Cancel; true for Ok.
  static bool confirmExit(const QString& dontShowAgainKey, QWidget* parent = nullptr);

  /// Test seam: while set, every box that would show answers at once as if
  /// the button of that value (a standard button, or the index of a custom
  /// button) were clicked.
  static void setAutoAnswer(int result);
  static void clearAutoAnswer();

public Q_SLOTS:
  /// The stored answer when there is one for the key (nothing is shown),
  /// else the box's own answer: the standard button clicked, or the index of
  /// the custom button clicked. A box with Qt::WA_DeleteOnClose is deleted later (deferred), so
  /// that the box stays readable until control returns to the event loop.
  int exec() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QScopedPointer<ctkMessageBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkMessageBox);
  Q_DISABLE_COPY(ctkMessageBox);
};

#endif
