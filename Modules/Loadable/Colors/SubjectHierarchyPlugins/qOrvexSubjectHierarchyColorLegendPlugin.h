#ifndef qOrvexSubjectHierarchyColorLegendPlugin_h
#define qOrvexSubjectHierarchyColorLegendPlugin_h

#include "qOrvexColorsSubjectHierarchyPluginsExport.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

class qOrvexSubjectHierarchyColorLegendPluginPrivate;
class vtkKivoSliceNode;
class vtkKivoViewNode;

/// The subject-hierarchy plug-in "ColorLegend": it owns no item and offers "Show color legend" in
/// the visibility menu of every displayable item whose display node uses a colour table, creating
/// the legend when there is none. It also shows the colour legend of a scalar volume in one view
/// or in all views.
class Q_ORVEX_COLORS_SUBJECT_HIERARCHY_PLUGINS_EXPORT qOrvexSubjectHierarchyColorLegendPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  explicit qOrvexSubjectHierarchyColorLegendPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyColorLegendPlugin() override;

  QList<QAction*> visibilityContextMenuActions() const override;
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;
  /// Shows the scalar volume's legend (created when missing) in the view, keeping the views it
  /// is shown in already; without a view, in all views. \a allItemsToShow is not used.
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override;

  ///@{
  /// Shows the scalar volume's legend in that view only (all views without one), or hides it
  /// everywhere.
  Q_INVOKABLE bool showColorLegendInView(bool show, vtkIdType itemID, vtkKivoViewNode* viewNode);
  Q_INVOKABLE bool showColorLegendInSlice(bool show, vtkIdType itemID, vtkKivoSliceNode* sliceNode);
  ///@}

public Q_SLOTS:
  void toggleVisibilityForCurrentItem(bool on);

protected:
  QScopedPointer<qOrvexSubjectHierarchyColorLegendPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyColorLegendPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyColorLegendPlugin);
};

#endif
