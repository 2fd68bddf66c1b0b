#ifndef ctkActionsWidget_h
#define ctkActionsWidget_h

#include "CTKWidgetsExport.h"

#include <QWidget>

class QAction;
class QStandardItem;
class QTreeView;
class ctkActionsWidgetPrivate;

/// Lists actions with their shortcuts and shortcut context under group
/// headings (columns Action, Shortcut, Context), sorted by name, following
/// later changes of the actions. Defaults: actions without shortcut and
/// actions opening menus are listed.
class CTKWIDGETS_EXPORT ctkActionsWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(bool actionsWithNoShortcutVisible READ areActionsWithNoShortcutVisible WRITE
               setActionsWithNoShortcutVisible)
  Q_PROPERTY(bool menuActionsVisible READ areMenuActionsVisible WRITE setMenuActionsVisible)

public:
  explicit ctkActionsWidget(QWidget* parent = nullptr);
  ~ctkActionsWidget() override;

  /// Lists \a action under \a group (a heading at the top level; none when empty).
  void addAction(QAction* action, const QString& group = QString());
  void addActions(QList<QAction*> actions, const QString& group = QString());
  void clear();

  bool areActionsWithNoShortcutVisible() const;
  void setActionsWithNoShortcutVisible(bool visible);
  bool areMenuActionsVisible() const;
  void setMenuActionsVisible(bool visible);

  QTreeView* view() const;

protected Q_SLOTS:
  void onActionChanged();
  void onActionDestroyed(QObject* action);

protected:
  QScopedPointer<ctkActionsWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkActionsWidget);
  Q_DISABLE_COPY(ctkActionsWidget);
};

#endif
