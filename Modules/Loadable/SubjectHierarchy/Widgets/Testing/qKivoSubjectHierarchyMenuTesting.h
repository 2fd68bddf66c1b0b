// What the tests that open the tree view's context menus share: the view with the decoration
// rectangle of a cell reachable (where the eye or colour swatch is clicked), and the texts and
// actions of an opened menu.

#ifndef qKivoSubjectHierarchyMenuTesting_h
#define qKivoSubjectHierarchyMenuTesting_h

#include "qKivoSubjectHierarchyTreeView.h"

#include "qKivoItemDelegate.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

/// The view with the decoration rectangle of a cell reachable.
class qKivoTestingSubjectHierarchyTreeView : public qKivoSubjectHierarchyTreeView
{
public:
  QRect decorationRect(const QModelIndex& index) const
  {
    QStyleOptionViewItem option = this->viewOptions();
    option.rect = this->visualRect(index);
    qobject_cast<qKivoItemDelegate*>(this->itemDelegate())->initStyleOption(&option, index);
    return this->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
  }
};

/// The texts of the menu's visible actions, separators left out.
inline QStringList qKivoTestingVisibleTexts(QMenu* menu)
{
  QStringList texts;
  for (QAction* action : menu->actions())
  {
    if (action->isVisible() && !action->isSeparator())
    {
      texts << action->text();
    }
  }
  return texts;
}

/// The menu's action with the text; null when the menu has none.
inline QAction* qKivoTestingActionByText(QMenu* menu, const QString& text)
{
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
  {
    if (action->text() == text)
    {
      return action;
    }
  }
  return nullptr;
}

#endif
