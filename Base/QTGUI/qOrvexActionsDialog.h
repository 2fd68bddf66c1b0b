#ifndef qOrvexActionsDialog_h
#define qOrvexActionsDialog_h

#include "qOrvexBaseQTGUIExport.h"

#include <QDialog>
#include <QList>
#include <QScopedPointer>

class QAction;
class qOrvexActionsDialogPrivate;

/// A reference of actions and their keyboard shortcuts, listed under the group names their
/// caller gives, on a "Shortcuts" tab, with the documentation page on mouse and keyboard
/// shortcuts on a "More..." tab. The dialog lists nothing by itself: whoever opens it adds the
/// actions.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexActionsDialog : public QDialog
{
  Q_OBJECT

public:
  typedef QDialog Superclass;
  explicit qOrvexActionsDialog(QWidget* parent = nullptr);
  ~qOrvexActionsDialog() override;

  /// Lists \a action with its shortcut under the heading \a group.
  void addAction(QAction* action, const QString& group);
  void addActions(const QList<QAction*>& actions, const QString& group);
  /// Lists nothing any more.
  void clear();

  /// Whether actions without a shortcut are listed.
  void setActionsWithNoShortcutVisible(bool visible);
  /// Whether actions that open a menu are listed.
  void setMenuActionsVisible(bool visible);

protected:
  QScopedPointer<qOrvexActionsDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexActionsDialog);
  Q_DISABLE_COPY(qOrvexActionsDialog);
};

#endif
