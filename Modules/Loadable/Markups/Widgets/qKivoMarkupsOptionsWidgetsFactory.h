#ifndef qKivoMarkupsOptionsWidgetsFactory_h
#define qKivoMarkupsOptionsWidgetsFactory_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

class qKivoMarkupsAbstractOptionsWidget;

/// The process-wide registry of markups options widgets: one prototype per class name, from which
/// the Markups panel creates its own instances. The factory owns the prototypes it accepted; they
/// are deleted on unregistration, by unregisterAll(), and when the application is about to quit.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsOptionsWidgetsFactory : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  ~qKivoMarkupsOptionsWidgetsFactory() override;

  /// Deletes the instance, if any; the next instance() makes a new, empty one.
  static void cleanup();

Q_SIGNALS:
  void optionsWidgetRegistered();
  void optionsWidgetUnregistered();

public:
  /// The process-wide instance, created on first use.
  Q_INVOKABLE static qKivoMarkupsOptionsWidgetsFactory* instance();
  /// Files \a widget under its class name and takes it; a duplicate is refused and deleted.
  Q_INVOKABLE bool registerOptionsWidget(qKivoMarkupsAbstractOptionsWidget* widget);
  /// Removes the entry of \a className; the prototype is neither deleted nor announced.
  Q_INVOKABLE bool unregisterOptionsWidget(const QString& className);
  /// Deletes \a widget, the registered prototype of its class, and removes its entry.
  Q_INVOKABLE bool unregisterOptionsWidget(qKivoMarkupsAbstractOptionsWidget* widget);
  /// Deletes every live prototype and empties the registry, silently.
  Q_INVOKABLE void unregisterAll();
  /// The registered class names in ascending order.
  Q_INVOKABLE QList<QString> registeredOptionsWidgetsClassNames() const;
  /// A new unparented instance of the registered class, owned by the caller; null when the name
  /// is empty, not registered or its prototype was destroyed.
  Q_INVOKABLE qKivoMarkupsAbstractOptionsWidget* createWidget(const QString& widgetClassName);

protected:
  explicit qKivoMarkupsOptionsWidgetsFactory(QObject* parent = nullptr);

  QMap<QString, QPointer<qKivoMarkupsAbstractOptionsWidget>> Registry;

private:
  Q_DISABLE_COPY(qKivoMarkupsOptionsWidgetsFactory);
};

#endif
