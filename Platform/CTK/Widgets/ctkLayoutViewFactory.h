#ifndef ctkLayoutViewFactory_h
#define ctkLayoutViewFactory_h

#include "CTKWidgetsExport.h"

#include <QObject>

class QDomElement;
class ctkLayoutViewFactoryPrivate;

/// Makes the widgets that a layout description's view elements stand for. A layout factory
/// (ctkLayoutFactory) asks its registered view factories, last registered first, which one
/// supports an element, and that one gives the widget(s).
///
/// With cached views (the default) a widget is made once per element: an element equal to an
/// earlier one (same tag, attributes, text and children) gets the widget registered for it.
/// Without, createViewFromXML() runs every time and the subclass keeps its widgets itself.
/// The factory never deletes the widgets it hands out.
class CTKWIDGETS_EXPORT ctkLayoutViewFactory : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool useCachedViews READ useCachedViews WRITE setUseCachedViews)

public:
  explicit ctkLayoutViewFactory(QObject* parent = nullptr);
  ~ctkLayoutViewFactory() override;

  /// Tag names of the elements this factory answers for; {"view"} by default.
  virtual QStringList supportedElementNames() const;
  /// Whether the element's tag is among supportedElementNames().
  virtual bool isElementSupported(QDomElement element) const;
  /// Called before a layout places its views; nothing by default.
  virtual void beginSetupLayout();
  /// Called after a layout placed its views; nothing by default.
  virtual void endSetupLayout();
  /// Called for each widget this factory gave once the layout placed it; shows it by default.
  virtual void setupView(QDomElement element, QWidget* view);
  /// The widget for the element (see the class comment); null when none can be made.
  virtual QWidget* viewFromXML(QDomElement element);
  /// The widgets for an element standing for several views, in order.
  virtual QList<QWidget*> viewsFromXML(QDomElement element);

  bool useCachedViews() const;
  void setUseCachedViews(bool use);

  /// Registered widgets, each once, in registration order.
  QList<QWidget*> registeredViews() const;

  /// Remembers the widget for the element (an element may have several widgets).
  virtual void registerView(QDomElement element, QWidget* view);
  /// Forgets the widget for that element.
  virtual void unregisterView(QDomElement element, QWidget* view);
  /// Forgets the widget for every element it was registered for.
  virtual void unregisterView(QWidget* view);

protected:
  /// Makes a new widget for the element; null by default.
  virtual QWidget* createViewFromXML(QDomElement element);
  /// Makes the widgets of an element standing for several views; by default the one widget of
  /// createViewFromXML(), when there is one.
  virtual QList<QWidget*> createViewsFromXML(QDomElement element);

  QScopedPointer<ctkLayoutViewFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkLayoutViewFactory);
  Q_DISABLE_COPY(ctkLayoutViewFactory);
};

#endif
