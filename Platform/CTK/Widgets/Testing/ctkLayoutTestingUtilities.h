// Helpers shared by the tests of layout managers: the arrangement in a viewport as text.

#ifndef ctkLayoutTestingUtilities_h
#define ctkLayoutTestingUtilities_h

#include <QBoxLayout>
#include <QGridLayout>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

/// The arrangement inside a container as text: "h(a b)" and "v(a b)" for boxes and splitters,
/// "grid(a b / c d)" row by row, "tabs(a b)", and views by object name.
inline QString ctkLayoutText(QWidget* widget)
{
  if (!widget)
  {
    return "-";
  }
  QStringList parts;
  if (auto* splitter = qobject_cast<QSplitter*>(widget))
  {
    for (int i = 0; i < splitter->count(); ++i)
    {
      parts << ctkLayoutText(splitter->widget(i));
    }
    return (splitter->orientation() == Qt::Horizontal ? "h(" : "v(") + parts.join(' ') + ")";
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(widget))
  {
    for (int i = 0; i < tabs->count(); ++i)
    {
      // Each tab page holds the placed widget.
      QLayout* page = tabs->widget(i)->layout();
      parts << ctkLayoutText(page && page->count() ? page->itemAt(0)->widget() : nullptr);
    }
    return "tabs(" + parts.join(' ') + ")";
  }
  if (auto* grid = qobject_cast<QGridLayout*>(widget->layout()))
  {
    for (int row = 0; row < grid->rowCount(); ++row)
    {
      QStringList cells;
      for (int column = 0; column < grid->columnCount(); ++column)
      {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        cells << ctkLayoutText(item ? item->widget() : nullptr);
      }
      parts << cells.join(' ');
    }
    return "grid(" + parts.join(" / ") + ")";
  }
  if (auto* box = qobject_cast<QBoxLayout*>(widget->layout()))
  {
    for (int i = 0; i < box->count(); ++i)
    {
      parts << ctkLayoutText(box->itemAt(i)->widget());
    }
    return (box->direction() == QBoxLayout::LeftToRight ? "h(" : "v(") + parts.join(' ') + ")";
  }
  return widget->objectName();
}

/// The arrangement a layout manager put in a viewport; empty when there is none.
inline QString ctkViewportLayoutText(QWidget* viewport)
{
  QLayout* layout = viewport ? viewport->layout() : nullptr;
  QStringList parts;
  for (int i = 0; layout && i < layout->count(); ++i)
  {
    if (QWidget* widget = layout->itemAt(i)->widget())
    {
      parts << ctkLayoutText(widget);
    }
  }
  return parts.join(' ');
}

#endif
