#ifndef ctkColorDialog_h
#define ctkColorDialog_h

#include "CTKWidgetsExport.h"

#include <QColorDialog>

#include <functional>

class QTabWidget;
class ctkColorDialogPrivate;

/// Qt's colour dialog (never the desktop's) with its content on the first
/// page of a tab widget, to which applications add pages of their own:
/// insertDefaultTab() gives a page to every dialog made afterwards. A page
/// reports a picked colour (and optionally its name) through signals; the
/// dialog takes them as its current colour and colorName().
/// Pages are borrowed: a page sits in a dialog only while the dialog is open
/// and leaves it, without a parent, when the dialog closes or is deleted.
/// Its owner keeps it, and a page its owner deleted is forgotten.
class CTKWIDGETS_EXPORT ctkColorDialog : public QColorDialog
{
  Q_OBJECT
  Q_PROPERTY(QString colorName READ colorName WRITE setColorName)

public:
  explicit ctkColorDialog(QWidget* parent = nullptr);
  explicit ctkColorDialog(const QColor& initial, QWidget* parent = nullptr);
  ~ctkColorDialog() override;

  /// The pages; page 0 holds Qt's colour dialog content.
  QTabWidget* tabWidget() const;

  /// The name of the current colour as the page that picked it gave it;
  /// empty once a colour is picked on the standard page.
  QString colorName() const;

  /// Every dialog made afterwards shows \a widget as a page titled \a label
  /// at \a tabIndex (-1: after the others). \a colorSignal (for example
  /// SIGNAL(colorSelected(QColor))) sets the dialog's current colour,
  /// \a nameSignal (SIGNAL(colorNameSelected(QString))) its colour name.
  /// Adding the same widget again replaces its earlier entry.
  static void insertDefaultTab(int tabIndex, QWidget* widget, const QString& label,
                               const char* colorSignal, const char* nameSignal = nullptr);
  /// The page dialogs open on (0, the standard page, by default).
  static void setDefaultTab(int index);
  static int defaultTab();

  /// Asks for a colour: the one chosen, or an invalid colour when the user
  /// cancels. \a title empty keeps the dialog's own title.
  static QColor getColor(const QColor& initial, QWidget* parent, const QString& title,
                         QColorDialog::ColorDialogOptions options = {});
  /// The colour name of the last colour getColor() returned (empty when it
  /// was not picked on a page giving names).
  static QString getColorName();

  /// Test seam: while set, exec() shows nothing and closes the dialog at
  /// once with what \a answer returns (QDialog::Accepted or Rejected); the
  /// answer may change the dialog first, as a user would.
  static void setAutoAnswer(const std::function<int(ctkColorDialog*)>& answer);
  static void clearAutoAnswer();

public Q_SLOTS:
  int exec() override;
  void done(int result) override;
  /// The current colour, keeping the colour name (pages call it).
  void setColor(const QColor& color);
  void setColorName(const QString& name);

protected Q_SLOTS:
  void onCurrentColorChanged();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  QScopedPointer<ctkColorDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkColorDialog);
  Q_DISABLE_COPY(ctkColorDialog);
};

#endif
