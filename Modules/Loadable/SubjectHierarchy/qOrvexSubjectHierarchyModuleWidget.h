#ifndef qOrvexSubjectHierarchyModuleWidget_h
#define qOrvexSubjectHierarchyModuleWidget_h

#include "qOrvexSubjectHierarchyModuleExport.h"

#include "qOrvexAbstractModuleWidget.h"

class qOrvexSubjectHierarchyModuleWidgetPrivate;
class qOrvexSubjectHierarchyPluginLogic;

/// The panel of the Subject Hierarchy module: an empty frame that carries the module's
/// plug-in logic for those who reach the logic through the panel.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_EXPORT qOrvexSubjectHierarchyModuleWidget
  : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexSubjectHierarchyModuleWidget(QWidget* parent = nullptr);
  ~qOrvexSubjectHierarchyModuleWidget() override;

  /// The module's plug-in logic; not owned.
  Q_INVOKABLE qOrvexSubjectHierarchyPluginLogic* pluginLogic();
  Q_INVOKABLE void setPluginLogic(qOrvexSubjectHierarchyPluginLogic* pluginLogic);

protected:
  void setup() override;

  QScopedPointer<qOrvexSubjectHierarchyModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyModuleWidget);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyModuleWidget);
};

#endif
