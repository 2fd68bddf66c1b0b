#ifndef qOrvexSubjectHierarchyColorLegendPlugin_h
#define qOrvexSubjectHierarchyColorLegendPlugin_h

#include "qOrvexColorsSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

/// The subject-hierarchy plug-in "ColorLegend", through which items of displayable nodes will
/// offer their colour legend. For now it only takes its place with the plug-in handler: it owns
/// no item and offers no action.
class Q_ORVEX_COLORS_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchyColorLegendPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyColorLegendPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyColorLegendPlugin() override;

private:
  Q_DISABLE_COPY(qOrvexSubjectHierarchyColorLegendPlugin);
};

#endif
