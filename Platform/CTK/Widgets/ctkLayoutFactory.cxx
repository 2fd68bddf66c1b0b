/*
 * Lets registered factories supply and set up the views that the base layout manager arranges. The
 * base setLayout() calls back into viewFromXML() or viewsFromXML() for each view element and, once
 * the arrangement is built, into setupView(). The factory chosen for an element is remembered in
 * between, so that the one that made a view also sets it up. That memory lasts for one setLayout()
 * call.
 */
#include "ctkLayoutFactory.h"

#include "ctkLayoutViewFactory.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QPointer>
#include <QTextStream>

class ctkLayoutFactoryPrivate
{
public:
  /// The factory that answers for the element, last registered first; null (reported) when
  /// none does.
  ctkLayoutViewFactory* factoryFor(const QDomElement& element)
  {
    // Going backwards lets a later factory take over elements that an earlier one supports too.
    for (int i = this->Factories.size() - 1; i >= 0; --i)
    {
      ctkLayoutViewFactory* factory = this->Factories[i];
      // The guarded pointer is null once a factory has been deleted without being unregistered.
      if (factory && factory->isElementSupported(element))
      {
        this->ElementFactories << qMakePair(element, QPointer<ctkLayoutViewFactory>(factory));
        return factory;
      }
    }
    QString text;
    QTextStream stream(&text);
    // The element's XML goes into the warning, cut to 200 characters so that a large one does not
    // flood the log.
    element.save(stream, -1);
    qWarning().noquote() << "ctkLayoutFactory: no view factory supports" << text.left(200)
                         << "- the item is left empty";
    return nullptr;
  }

  QList<ctkLayoutViewFactory*> liveFactories() const
  {
    QList<ctkLayoutViewFactory*> factories;
    for (const QPointer<ctkLayoutViewFactory>& factory : this->Factories)
    {
      if (factory)
      {
        factories << factory;
      }
    }
    return factories;
  }

  QList<QPointer<ctkLayoutViewFactory>> Factories;
  /// Which factory gave the views of each element during the layout being built.
  QList<QPair<QDomElement, QPointer<ctkLayoutViewFactory>>> ElementFactories;
};

ctkLayoutFactory::ctkLayoutFactory(QWidget* viewport, QObject* parent)
  : ctkLayoutManager(viewport, parent)
  , d_ptr(new ctkLayoutFactoryPrivate)
{
}

ctkLayoutFactory::~ctkLayoutFactory() = default;

void ctkLayoutFactory::registerViewFactory(ctkLayoutViewFactory* factory)
{
  Q_D(ctkLayoutFactory);
  if (factory && !d->Factories.contains(factory))
  {
    d->Factories << factory;
  }
}

void ctkLayoutFactory::unregisterViewFactory(ctkLayoutViewFactory* factory)
{
  Q_D(ctkLayoutFactory);
  // The arrangement shown is not touched: views of this factory stay placed until the next layout.
  d->Factories.removeAll(factory);
}

QList<ctkLayoutViewFactory*> ctkLayoutFactory::registeredViewFactories() const
{
  Q_D(const ctkLayoutFactory);
  return d->liveFactories();
}

void ctkLayoutFactory::setLayout(const QDomDocument& layout)
{
  Q_D(ctkLayoutFactory);
  // Taken once, so the factories told of the beginning are the same ones told of the end, even if
  // one is registered meanwhile.
  const QList<ctkLayoutViewFactory*> factories = d->liveFactories();
  for (ctkLayoutViewFactory* factory : factories)
  {
    factory->beginSetupLayout();
  }
  this->ctkLayoutManager::setLayout(layout);
  for (ctkLayoutViewFactory* factory : factories)
  {
    factory->endSetupLayout();
  }
  // Cleared only here, as setupView() looks elements up until the base call returns.
  d->ElementFactories.clear();
}

QWidget* ctkLayoutFactory::viewFromXML(QDomElement element)
{
  Q_D(ctkLayoutFactory);
  ctkLayoutViewFactory* factory = d->factoryFor(element);
  return factory ? factory->viewFromXML(element) : nullptr;
}

QList<QWidget*> ctkLayoutFactory::viewsFromXML(QDomElement element)
{
  Q_D(ctkLayoutFactory);
  ctkLayoutViewFactory* factory = d->factoryFor(element);
  return factory ? factory->viewsFromXML(element) : QList<QWidget*>();
}

void ctkLayoutFactory::setupView(QDomElement element, QWidget* view)
{
  Q_D(ctkLayoutFactory);
  for (const auto& elementFactory : d->ElementFactories)
  {
    // QDomElement compares by node, not by content, so two elements with identical text keep their
    // own factories.
    if (elementFactory.first == element && elementFactory.second)
    {
      elementFactory.second->setupView(element, view);
      return;
    }
  }
  // Reached when no factory is recorded for the element or the recorded one is gone; the base then
  // just shows the view.
  this->ctkLayoutManager::setupView(element, view);
}

#include "moc_ctkLayoutFactory.cpp"
