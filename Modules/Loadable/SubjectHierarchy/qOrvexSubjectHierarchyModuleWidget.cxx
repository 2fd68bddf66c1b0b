/*
 * Stores the plug-in logic for the panel and builds the panel from its form; the two don't depend
 * on each other, so the logic may be set before or after setup().
 */
#include "qOrvexSubjectHierarchyModuleWidget.h"
#include "ui_qOrvexSubjectHierarchyModule.h"

#include "qOrvexSubjectHierarchyPluginLogic.h"

#include <QPointer>

class qOrvexSubjectHierarchyModuleWidgetPrivate : public Ui_qOrvexSubjectHierarchyModule
{
public:
  /// Guarded: the module deletes the plug-in logic with itself.
  QPointer<qOrvexSubjectHierarchyPluginLogic> PluginLogic;
};

qOrvexSubjectHierarchyModuleWidget::qOrvexSubjectHierarchyModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSubjectHierarchyModuleWidgetPrivate)
{
}

qOrvexSubjectHierarchyModuleWidget::~qOrvexSubjectHierarchyModuleWidget() = default;

qOrvexSubjectHierarchyPluginLogic* qOrvexSubjectHierarchyModuleWidget::pluginLogic()
{
  Q_D(qOrvexSubjectHierarchyModuleWidget);
  // Becomes null by itself once the logic is destroyed, so test the result even if a logic was set
  // earlier.
  return d->PluginLogic;
}

void qOrvexSubjectHierarchyModuleWidget::setPluginLogic(
  qOrvexSubjectHierarchyPluginLogic* pluginLogic)
{
  Q_D(qOrvexSubjectHierarchyModuleWidget);
  d->PluginLogic = pluginLogic;
}

void qOrvexSubjectHierarchyModuleWidget::setup()
{
  Q_D(qOrvexSubjectHierarchyModuleWidget);
  // The form's widgets are made first, so they exist when the base class set-up runs.
  d->setupUi(this);
  this->Superclass::setup();
}
