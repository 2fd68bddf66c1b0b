/*
 * Tool-tip events pass through eventFilter() before their receiver sees them, and are either
 * swallowed, shown from here as wrapped text, or left to Qt. Trapped is tested first, so word
 * wrapping matters only while trapping is off. Both flags are read at each event, so a change
 * takes effect from the next tool tip.
 */
#include "ctkToolTipTrapper.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

class ctkToolTipTrapperPrivate
{
public:
  bool Trapped = true;
  bool WordWrapped = false;
};

ctkToolTipTrapper::ctkToolTipTrapper(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkToolTipTrapperPrivate)
{
  // The filter is installed only here, so a trapper created before the application object never
  // sees an event.
  if (QCoreApplication::instance())
  {
    QCoreApplication::instance()->installEventFilter(this);
  }
}

ctkToolTipTrapper::~ctkToolTipTrapper()
{
  if (QCoreApplication::instance())
  {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

bool ctkToolTipTrapper::toolTipsTrapped() const
{
  Q_D(const ctkToolTipTrapper);
  return d->Trapped;
}

void ctkToolTipTrapper::setToolTipsTrapped(bool trapped)
{
  Q_D(ctkToolTipTrapper);
  d->Trapped = trapped;
}

bool ctkToolTipTrapper::toolTipsWordWrapped() const
{
  Q_D(const ctkToolTipTrapper);
  return d->WordWrapped;
}

void ctkToolTipTrapper::setToolTipsWordWrapped(bool wordWrapped)
{
  Q_D(ctkToolTipTrapper);
  d->WordWrapped = wordWrapped;
}

bool ctkToolTipTrapper::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkToolTipTrapper);
  if (event->type() != QEvent::ToolTip)
  {
    return QObject::eventFilter(watched, event);
  }
  if (d->Trapped)
  {
    return true;
  }
  // An application-wide filter also gets events of objects that are not widgets; these cast to
  // null and keep Qt's handling.
  QWidget* widget = qobject_cast<QWidget*>(watched);
  if (d->WordWrapped && widget && !widget->toolTip().isEmpty() &&
      !Qt::mightBeRichText(widget->toolTip()))
  {
    // Qt wraps rich-text tool tips only: show plain text as rich text.
    QHelpEvent* helpEvent = static_cast<QHelpEvent*>(event);
    QToolTip::showText(helpEvent->globalPos(),
                       Qt::convertFromPlainText(widget->toolTip(), Qt::WhiteSpaceNormal), widget,
                       QRect(), widget->toolTipDuration());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

#include "moc_ctkToolTipTrapper.cpp"
