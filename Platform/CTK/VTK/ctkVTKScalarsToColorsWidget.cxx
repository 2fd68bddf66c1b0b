/*
 * Fills a plain QWidget with a single scalars-to-colors view and gives access to it.
 */
#include "ctkVTKScalarsToColorsWidget.h"

#include "ctkVTKScalarsToColorsView.h"

#include <QVBoxLayout>

class ctkVTKScalarsToColorsWidgetPrivate
{
public:
  ctkVTKScalarsToColorsView* View = nullptr;
};

ctkVTKScalarsToColorsWidget::ctkVTKScalarsToColorsWidget(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkVTKScalarsToColorsWidgetPrivate)
{
  Q_D(ctkVTKScalarsToColorsWidget);
  // Owned by this widget as its Qt parent; the private part only points to it.
  d->View = new ctkVTKScalarsToColorsView(this);
  d->View->setObjectName("View");
  auto* layout = new QVBoxLayout(this);
  // No margins, so the view reaches the widget's edges.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(d->View);
}

ctkVTKScalarsToColorsWidget::~ctkVTKScalarsToColorsWidget() = default;

ctkVTKScalarsToColorsView* ctkVTKScalarsToColorsWidget::view() const
{
  Q_D(const ctkVTKScalarsToColorsWidget);
  return d->View;
}

#include "moc_ctkVTKScalarsToColorsWidget.cpp"
