/*
 * Gives out widgets for XML elements and remembers them in a list that pairs an element's text
 * with a widget. viewFromXML() and viewsFromXML() build the text with elementKey(), return the
 * live widgets registered under it, and otherwise call the create functions and register what
 * these make. The registrations are guarded pointers, so a widget deleted elsewhere drops out of
 * the lookups by itself. Its dead entry stays in the list until the next unregisterView() call.
 */
#include "ctkLayoutViewFactory.h"

#include <QDomElement>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace
{
/// Text that is the same for equal elements: tag, attributes by name, trimmed text and the
/// child elements in order. Attribute order in a document carries no meaning, so it is sorted.
QString elementKey(const QDomElement& element)
{
  QStringList attributes;
  const QDomNamedNodeMap map = element.attributes();
  for (int i = 0; i < map.count(); ++i)
  {
    const QDomAttr attribute = map.item(i).toAttr();
    // Quotes and angle brackets in a value are escaped, so they cannot read as the key's own
    // markup.
    attributes << attribute.name() + "=\"" + attribute.value().toHtmlEscaped() + "\"";
  }
  // Both <view b="2" a="1"> x </view> and <view a="1" b="2">x</view> end up as the key <view a="1"
  // b="2">x</view>.
  attributes.sort();
  QString key = "<" + element.tagName() + " " + attributes.join(' ') + ">";
  for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
  {
    if (child.isElement())
    {
      key += elementKey(child.toElement());
    }
    else if (child.isText() || child.isCDATASection())
    {
      key += child.nodeValue().trimmed().toHtmlEscaped();
    }
  }
  return key + "</" + element.tagName() + ">";
}
} // namespace

class ctkLayoutViewFactoryPrivate
{
public:
  struct Registration
  {
    QString Key;
    // Turns null when the widget is destroyed, since the factory does not own it.
    QPointer<QWidget> View;
  };

  /// Live registered widgets of the element, in registration order.
  QList<QWidget*> views(const QString& key)
  {
    QList<QWidget*> found;
    for (const Registration& registration : this->Registrations)
    {
      if (registration.View && registration.Key == key)
      {
        found << registration.View;
      }
    }
    return found;
  }

  // Turning this off leaves the registrations in place, so they answer again once it is turned
  // back on.
  bool UseCachedViews = true;
  QList<Registration> Registrations;
};

ctkLayoutViewFactory::ctkLayoutViewFactory(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkLayoutViewFactoryPrivate)
{
}

ctkLayoutViewFactory::~ctkLayoutViewFactory() = default;

QStringList ctkLayoutViewFactory::supportedElementNames() const
{
  return QStringList() << "view";
}

bool ctkLayoutViewFactory::isElementSupported(QDomElement element) const
{
  return this->supportedElementNames().contains(element.tagName());
}

void ctkLayoutViewFactory::beginSetupLayout() {}

void ctkLayoutViewFactory::endSetupLayout() {}

void ctkLayoutViewFactory::setupView(QDomElement element, QWidget* view)
{
  Q_UNUSED(element);
  if (view)
  {
    view->setVisible(true);
  }
}

QWidget* ctkLayoutViewFactory::viewFromXML(QDomElement element)
{
  Q_D(ctkLayoutViewFactory);
  if (!d->UseCachedViews)
  {
    return this->createViewFromXML(element);
  }
  const QList<QWidget*> cached = d->views(elementKey(element));
  if (!cached.isEmpty())
  {
    // An element with several widgets gets the one registered first.
    return cached.first();
  }
  QWidget* view = this->createViewFromXML(element);
  // A null result is not registered, so the next request for the element tries to make the view
  // again.
  if (view)
  {
    this->registerView(element, view);
  }
  return view;
}

QList<QWidget*> ctkLayoutViewFactory::viewsFromXML(QDomElement element)
{
  Q_D(ctkLayoutViewFactory);
  if (!d->UseCachedViews)
  {
    return this->createViewsFromXML(element);
  }
  QList<QWidget*> views = d->views(elementKey(element));
  // One live widget under the key is enough to answer; createViewsFromXML() runs only when none is
  // left.
  if (!views.isEmpty())
  {
    return views;
  }
  views = this->createViewsFromXML(element);
  for (QWidget* view : views)
  {
    // A null entry stays in the returned list but is not registered.
    if (view)
    {
      this->registerView(element, view);
    }
  }
  return views;
}

bool ctkLayoutViewFactory::useCachedViews() const
{
  Q_D(const ctkLayoutViewFactory);
  return d->UseCachedViews;
}

void ctkLayoutViewFactory::setUseCachedViews(bool use)
{
  Q_D(ctkLayoutViewFactory);
  d->UseCachedViews = use;
}

QList<QWidget*> ctkLayoutViewFactory::registeredViews() const
{
  Q_D(const ctkLayoutViewFactory);
  QList<QWidget*> views;
  for (const ctkLayoutViewFactoryPrivate::Registration& registration : d->Registrations)
  {
    // A widget registered for two elements has two entries but is listed once.
    if (registration.View && !views.contains(registration.View))
    {
      views << registration.View;
    }
  }
  return views;
}

void ctkLayoutViewFactory::registerView(QDomElement element, QWidget* view)
{
  Q_D(ctkLayoutViewFactory);
  if (!view)
  {
    return;
  }
  const QString key = elementKey(element);
  // Repeating a pair adds nothing, while the same widget may still be registered under another
  // key.
  if (!d->views(key).contains(view))
  {
    d->Registrations.append({ key, view });
  }
}

void ctkLayoutViewFactory::unregisterView(QDomElement element, QWidget* view)
{
  Q_D(ctkLayoutViewFactory);
  const QString key = elementKey(element);
  // Entries whose widget is gone are swept out as well. The others keep their order, on which
  // viewFromXML() relies to pick the first.
  d->Registrations.erase(
    std::remove_if(d->Registrations.begin(), d->Registrations.end(),
                   [&](const ctkLayoutViewFactoryPrivate::Registration& registration) {
                     return !registration.View ||
                            (registration.Key == key && registration.View == view);
                   }),
    d->Registrations.end());
}

void ctkLayoutViewFactory::unregisterView(QWidget* view)
{
  Q_D(ctkLayoutViewFactory);
  d->Registrations.erase(
    std::remove_if(d->Registrations.begin(), d->Registrations.end(),
                   [view](const ctkLayoutViewFactoryPrivate::Registration& registration)
                   { return !registration.View || registration.View == view; }),
    d->Registrations.end());
}

QWidget* ctkLayoutViewFactory::createViewFromXML(QDomElement element)
{
  Q_UNUSED(element);
  return nullptr;
}

QList<QWidget*> ctkLayoutViewFactory::createViewsFromXML(QDomElement element)
{
  QList<QWidget*> views;
  // No view gives an empty list, not a list holding null.
  if (QWidget* view = this->createViewFromXML(element))
  {
    views << view;
  }
  return views;
}

#include "moc_ctkLayoutViewFactory.cpp"
