#ifndef qOrvexModuleFinderDialog_h
#define qOrvexModuleFinderDialog_h

#include "qOrvexBaseQTGUIExport.h"

#include <QDialog>

class QItemSelection;
class qOrvexAbstractModuleFactoryManager;
class qOrvexModuleFinderDialogPrivate;

/// The dialog in which the user finds a module by typing part of its title (or, with "Full
/// text", of any of its texts) and switches to it.
///
/// The arrow, page, Home and End keys move the current row of the list while the typing focus
/// stays in the search box; the selected module's description shows beside the list, and
/// "Switch to module" is enabled only for a loaded module. A double-click on the list accepts.
/// The caller reads `currentModuleName` after an accepted run; the dialog keeps its search text,
/// switches and selection between runs. Hidden modules are never listed, testing modules only
/// in developer mode when asked for.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModuleFinderDialog : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(QString currentModuleName READ currentModuleName)

public:
  typedef QDialog Superclass;
  explicit qOrvexModuleFinderDialog(QWidget* parent = nullptr);
  ~qOrvexModuleFinderDialog() override;

  /// The module selected last, loaded or not; empty when none is.
  QString currentModuleName() const;

  /// Gives the search box the focus and brings the current row into view.
  Q_INVOKABLE void setFocusToModuleTitleFilter();

  bool eventFilter(QObject* object, QEvent* event) override;

public Q_SLOTS:
  void setFactoryManager(qOrvexAbstractModuleFactoryManager* manager);
  void setModuleTitleFilterText(const QString& text);
  void setSearchInAllText(bool searchAll);
  void setShowBuiltInModules(bool show);
  void setShowTestingModules(bool show);

protected Q_SLOTS:
  void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void onModuleTitleFilterTextChanged();

protected:
  QScopedPointer<qOrvexModuleFinderDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModuleFinderDialog);
  Q_DISABLE_COPY(qOrvexModuleFinderDialog);
};

#endif
