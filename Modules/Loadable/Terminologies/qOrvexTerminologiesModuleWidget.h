/*
 * Declares the panel as a thin shell around a private class that is only named here, so the
 * generated form stays out of this header.
 */
#ifndef qOrvexTerminologiesModuleWidget_h
#define qOrvexTerminologiesModuleWidget_h

#include "qOrvexTerminologiesModuleExport.h"

#include "qOrvexAbstractModuleWidget.h"

class qOrvexTerminologiesModuleWidgetPrivate;

/// The panel of the Terminologies module: the terminology navigator.
class Q_ORVEX_TERMINOLOGIES_MODULE_EXPORT qOrvexTerminologiesModuleWidget
  : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexTerminologiesModuleWidget(QWidget* parent = nullptr);
  // Defined in the source file, because QScopedPointer can delete only a private class that is
  // complete.
  ~qOrvexTerminologiesModuleWidget() override;

protected:
  void setup() override;

  QScopedPointer<qOrvexTerminologiesModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexTerminologiesModuleWidget);
  Q_DISABLE_COPY(qOrvexTerminologiesModuleWidget);
};

#endif
