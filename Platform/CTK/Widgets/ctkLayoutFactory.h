#ifndef ctkLayoutFactory_h
#define ctkLayoutFactory_h

#include "CTKWidgetsExport.h"
#include "ctkLayoutManager.h"

class ctkLayoutFactoryPrivate;
class ctkLayoutViewFactory;

/// A layout manager whose views come from registered view factories. For each view element
/// the factories are asked last registered first: the first that supports the element gives
/// its widget(s) and later sets them up. Every layout is framed by beginSetupLayout() and
/// endSetupLayout() on every factory. Factories are never deleted here.
class CTKWIDGETS_EXPORT ctkLayoutFactory : public ctkLayoutManager
{
  Q_OBJECT

public:
  explicit ctkLayoutFactory(QWidget* viewport = nullptr, QObject* parent = nullptr);
  ~ctkLayoutFactory() override;

  /// Adds the factory (once) after those registered before.
  virtual void registerViewFactory(ctkLayoutViewFactory* factory);
  void unregisterViewFactory(ctkLayoutViewFactory* factory);
  /// In registration order.
  QList<ctkLayoutViewFactory*> registeredViewFactories() const;

  void setLayout(const QDomDocument& layout) override;

protected:
  QWidget* viewFromXML(QDomElement element) override;
  QList<QWidget*> viewsFromXML(QDomElement element) override;
  void setupView(QDomElement element, QWidget* view) override;

  QScopedPointer<ctkLayoutFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkLayoutFactory);
  Q_DISABLE_COPY(ctkLayoutFactory);
};

#endif
