#ifndef qOrvexSingletonViewFactory_h
#define qOrvexSingletonViewFactory_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkLayoutViewFactory.h"

class qOrvexSingletonViewFactoryPrivate;

/// Puts one existing widget into view layouts: an element whose tag is the factory's tag name
/// gets that widget, every time a layout is set up (no cached views).
///
/// The hosted widget waits on a hidden parking parent of the factory while no layout shows it;
/// a widget deleted elsewhere is forgotten, and a parked one is deleted with the factory (one
/// shown in a layout belongs to the layout then and survives it). The tag name starts empty.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSingletonViewFactory : public ctkLayoutViewFactory
{
  Q_OBJECT

public:
  typedef ctkLayoutViewFactory Superclass;
  explicit qOrvexSingletonViewFactory(QObject* parent = nullptr);
  ~qOrvexSingletonViewFactory() override;

  /// The one tag name.
  QStringList supportedElementNames() const override;

  /// Hosts \a widget (parked until a layout shows it) instead of the previous one, which keeps
  /// its parent.
  Q_INVOKABLE virtual void setWidget(QWidget* widget);
  Q_INVOKABLE virtual QWidget* widget();

  Q_INVOKABLE virtual void setTagName(const QString& tagName);
  Q_INVOKABLE QString tagName() const;

public Q_SLOTS:
  virtual void onWidgetDestroyed();

protected:
  /// The hosted widget; a widget already shown is reported, since it can be in one place only.
  Q_INVOKABLE QWidget* createViewFromXML(QDomElement layoutElement) override;

  QScopedPointer<qOrvexSingletonViewFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSingletonViewFactory);
  Q_DISABLE_COPY(qOrvexSingletonViewFactory);
};

#endif
