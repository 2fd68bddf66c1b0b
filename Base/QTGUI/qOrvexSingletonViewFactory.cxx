/*
 * Serves one existing widget as the view for a single layout element name, instead of building a
 * new view per request. setWidget parks the widget under a hidden parent, and createViewFromXML
 * hands out that same pointer. If the widget is destroyed elsewhere, its destroyed signal clears
 * the pointer, so the factory then returns null.
 */
#include "qOrvexSingletonViewFactory.h"

#include <QDebug>
#include <QDomElement>
#include <QSharedPointer>
#include <QWidget>

class qOrvexSingletonViewFactoryPrivate
{
public:
  qOrvexSingletonViewFactoryPrivate()
    : InternalWidget(new QWidget)
  {
  }
  void init() {}

  // Not owned through this pointer; whichever parent the widget has at the time deletes it.
  QWidget* HostedWidget = nullptr;
  QString TagName;
  /// Never shown; the hosted widget's parent while no layout shows it.
  QSharedPointer<QWidget> InternalWidget;
};

//-----------------------------------------------------------------------------
qOrvexSingletonViewFactory::qOrvexSingletonViewFactory(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSingletonViewFactoryPrivate)
{
  Q_D(qOrvexSingletonViewFactory);
  d->init();
  this->setUseCachedViews(false);
}

//-----------------------------------------------------------------------------
qOrvexSingletonViewFactory::~qOrvexSingletonViewFactory()
{
  // Forgotten first, so that its deletion below reports nothing; the parking widget then takes a
  // hosted widget still parked on it along when the private part releases it.
  this->setWidget(nullptr);
}

//-----------------------------------------------------------------------------
QStringList qOrvexSingletonViewFactory::supportedElementNames() const
{
  Q_D(const qOrvexSingletonViewFactory);
  // One entry in every case, an empty string if no tag name has been set.
  return QStringList() << d->TagName;
}

//-----------------------------------------------------------------------------
void qOrvexSingletonViewFactory::setWidget(QWidget* widget)
{
  Q_D(qOrvexSingletonViewFactory);
  // Without this return, setting the same widget again would pull it out of the layout showing it.
  if (widget == d->HostedWidget)
  {
    return;
  }
  if (d->HostedWidget)
  {
    // Otherwise the later deletion of the replaced widget would clear the new one. The replaced
    // widget itself is neither deleted nor given another parent.
    QObject::disconnect(d->HostedWidget, &QObject::destroyed, this,
                        &qOrvexSingletonViewFactory::onWidgetDestroyed);
  }
  d->HostedWidget = widget;
  if (widget)
  {
    // Takes the widget from its previous parent and hides it, as setParent does for any QWidget.
    widget->setParent(d->InternalWidget.data());
    QObject::connect(widget, &QObject::destroyed, this,
                     &qOrvexSingletonViewFactory::onWidgetDestroyed);
  }
}

//-----------------------------------------------------------------------------
QWidget* qOrvexSingletonViewFactory::widget()
{
  Q_D(qOrvexSingletonViewFactory);
  return d->HostedWidget;
}

//-----------------------------------------------------------------------------
void qOrvexSingletonViewFactory::setTagName(const QString& tagName)
{
  Q_D(qOrvexSingletonViewFactory);
  d->TagName = tagName;
}

//-----------------------------------------------------------------------------
QString qOrvexSingletonViewFactory::tagName() const
{
  Q_D(const qOrvexSingletonViewFactory);
  return d->TagName;
}

//-----------------------------------------------------------------------------
void qOrvexSingletonViewFactory::onWidgetDestroyed()
{
  // Passing null skips the reparenting, which a widget already in its destructor could not take.
  this->setWidget(nullptr);
}

//-----------------------------------------------------------------------------
QWidget* qOrvexSingletonViewFactory::createViewFromXML(QDomElement layoutElement)
{
  Q_D(qOrvexSingletonViewFactory);
  Q_UNUSED(layoutElement);
  // A parked widget is never visible, as its parent is not shown. A visible one is only reported:
  // the same pointer is still returned below.
  if (d->HostedWidget && d->HostedWidget->isVisible())
  {
    qCritical().noquote() << "qOrvexSingletonViewFactory::createViewFromXML - Widget for view \"" +
                               d->TagName + "\" is already in use within the current layout!";
  }
  return this->widget();
}

#include "moc_qOrvexSingletonViewFactory.cpp"
