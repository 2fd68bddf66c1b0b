#ifndef qOrvexTerminologySelectorDialog_h
#define qOrvexTerminologySelectorDialog_h

#include "qOrvexTerminologiesModuleWidgetsExport.h"
#include "qOrvexTerminologyNavigatorWidget.h"

#include <QObject>
#include <QScopedPointer>

#include <functional> // For the runner of the window

class QDialog;
class qOrvexTerminologySelectorDialogPrivate;
class vtkOrvexTerminologyEntry;

/// A terminology navigator in a modal window titled "Terminology", with Select and Cancel:
/// edits a whole terminology info bundle or only a terminology entry. Select is enabled while
/// the navigator's selection is valid; double-clicking a type accepts at once.
///
/// The object is no widget: it owns the window, which has no parent of its own.
class Q_ORVEX_TERMINOLOGIES_MODULE_WIDGETS_EXPORT qOrvexTerminologySelectorDialog : public QObject
{
  Q_OBJECT
  Q_PROPERTY(
    bool overrideSectionVisible READ overrideSectionVisible WRITE setOverrideSectionVisible)

public:
  typedef QObject Superclass;
  typedef qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle TerminologyInfoBundle;

  explicit qOrvexTerminologySelectorDialog(QObject* parent = nullptr);
  /// Starts from a copy of \a bundle.
  qOrvexTerminologySelectorDialog(TerminologyInfoBundle& bundle, QObject* parent = nullptr);
  ~qOrvexTerminologySelectorDialog() override;

  /// Shows the dialog's bundle, runs the window modally and takes the choice back into the
  /// bundle when the user accepted; true then.
  virtual bool exec();
  Q_INVOKABLE bool execDialog();

  /// Copies the dialog's bundle into \a bundle.
  void terminologyInfo(TerminologyInfoBundle& bundle);

  bool overrideSectionVisible() const;

  /// Lets the user edit \a bundle; true, with the choice in \a bundle, when accepted. The
  /// bundle's generated colour passes through unchanged.
  static bool getTerminology(TerminologyInfoBundle& bundle, QObject* parent);
  /// Lets the user choose an entry, without name and colour; true, with the choice copied into
  /// \a entry, when accepted. \a entry is not written otherwise.
  static bool getTerminology(vtkOrvexTerminologyEntry* entry, QObject* parent);

  /// Runs a window modally and returns QDialog's result code.
  using Runner = std::function<int(QDialog* window)>;
  /// Replaces QDialog::exec() for every selector dialog, also those of getTerminology(), so
  /// that tests answer them without a human; an empty runner restores QDialog::exec().
  static void setRunner(const Runner& runner);

protected Q_SLOTS:
  void setSelectButtonEnabled(bool enabled);
  void setOverrideSectionVisible(bool visible);

protected:
  QScopedPointer<qOrvexTerminologySelectorDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexTerminologySelectorDialog);
  Q_DISABLE_COPY(qOrvexTerminologySelectorDialog);
};

#endif
