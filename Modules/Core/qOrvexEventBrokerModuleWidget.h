#ifndef qOrvexEventBrokerModuleWidget_h
#define qOrvexEventBrokerModuleWidget_h

#include "qOrvexModulesCoreExport.h"

#include "qOrvexAbstractModuleWidget.h"

class qOrvexEventBrokerModuleWidgetPrivate;
class vtkObject;

/// Panel of the event broker module: the broker's observations as a tree that the buttons
/// refresh, reset the elapsed times of, or unfold where time was spent, and below it the full
/// state of the object of the selected row as read-only plain text.
class Q_ORVEX_MODULES_CORE_EXPORT qOrvexEventBrokerModuleWidget : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexEventBrokerModuleWidget(QWidget* parent = nullptr);
  ~qOrvexEventBrokerModuleWidget() override;

public Q_SLOTS:
  /// Shows the state \a object prints; a null object leaves the text as it is.
  void onCurrentObjectChanged(vtkObject* object);

protected:
  /// Builds the form. The form names the panel and titles it, so the base's naming after the
  /// module is not run.
  void setup() override;

private:
  QScopedPointer<qOrvexEventBrokerModuleWidgetPrivate> EventBrokerWidgetPrivate;
  Q_DECLARE_PRIVATE_D(EventBrokerWidgetPrivate, qOrvexEventBrokerModuleWidget);
  Q_DISABLE_COPY(qOrvexEventBrokerModuleWidget);
};

#endif
