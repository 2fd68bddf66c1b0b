#ifndef qKivoPlotViewControllerWidget_h
#define qKivoPlotViewControllerWidget_h

#include "qKivoViewControllerBar.h"

class qKivoPlotView;
class qKivoPlotViewControllerWidgetPrivate;
class vtkKivoPlotViewNode;
class vtkKivoScene;

/// The bar above a plot view: the view's label and a fit-to-window button, and a panel to
/// choose the view's chart (which also becomes the application's active chart), check the
/// series the chart holds, give all of them one plot type, choose what the mouse does in the
/// view, and export the plot as SVG. Choices are written into the nodes; the view follows
/// them. The export asks for a file through askExportFileName(), so tests and subclasses can
/// answer without a dialog, and tells the user when nothing could be written.
class QKIVOWIDGETS_EXPORT qKivoPlotViewControllerWidget : public qKivoViewControllerBar
{
  Q_OBJECT

public:
  typedef qKivoViewControllerBar Superclass;
  explicit qKivoPlotViewControllerWidget(QWidget* parent = nullptr);
  ~qKivoPlotViewControllerWidget() override;

  /// The bar's view node when it is a plot view node, else null.
  Q_INVOKABLE vtkKivoPlotViewNode* kivoPlotViewNode() const;

  /// The view node's layout label; both need a view node (reported when missing).
  void setViewLabel(const QString& newViewLabel);
  QString viewLabel() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene) override;
  /// The view to fit and export; not owned.
  void setPlotView(qKivoPlotView* PlotView);
  void setKivoPlotViewNode(vtkKivoPlotViewNode* PlotViewNode);
  void fitPlotToAxes();
  /// Writes the plot to the SVG file the user chooses, proposing the chart's name; a name
  /// without ".svg" gets it, and an existing file of that name is replaced only when the
  /// user agrees.
  void onExportButton();

protected Q_SLOTS:
  void updateWidgetFromKivoView() override;
  /// Shows the view node's chart, its series, plot type and the interaction mode; writes
  /// nothing.
  void updateWidgetFromKivo();

protected:
  /// Asks for the SVG file to write, proposing \a proposedName; empty when cancelled. The
  /// dialog gives a name without extension ".svg" before it asks about replacing a file.
  virtual QString askExportFileName(const QString& proposedName);
  /// Whether the existing \a fileName may be replaced.
  virtual bool askOverwrite(const QString& fileName);
  /// Tells the user what went wrong, in a modal warning box.
  virtual void warnUser(const QString& title, const QString& text);

private:
  Q_DECLARE_PRIVATE(qKivoPlotViewControllerWidget);
  Q_DISABLE_COPY(qKivoPlotViewControllerWidget);
};

#endif
