#ifndef qOrvexExportNodeDialog_p_h
#define qOrvexExportNodeDialog_p_h

// Not part of the library's API: the window of the export node dialog, which tests derive
// from to answer its modal runs.

#include "NodeTypeWidgetSet.h"
#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexIO.h"
#include "ui_qOrvexExportNodeDialog.h"

#include <vtkWeakPointer.h> // the scene is not owned

#include <QDialog>
#include <QDir>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QAbstractButton;
class QComboBox;
class QLayout;
class QMessageBox;
class vtkKivoMessageCollection;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoStorableNode;

/// The export node dialog's window: the form, the node lists of the current export, one
/// widget set per node class met so far, and what the last Export press left.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexExportNodeDialogPrivate
  : public QDialog
  , public Ui_qOrvexExportNodeDialog
{
  Q_OBJECT

public:
  typedef QDialog Superclass;
  explicit qOrvexExportNodeDialogPrivate(QWidget* parentWidget = nullptr);
  ~qOrvexExportNodeDialogPrivate() override;

  /// Takes the nodes of one export and arranges the dialog for them; false (logged) when it
  /// cannot be prepared.
  bool setup(vtkKivoScene* scene, const QList<vtkKivoStorableNode*>& nonRecursiveNodes,
             const QList<vtkKivoStorableNode*>& recursiveNodes, vtkKivoStorableNode* selectedNode,
             const QVariantHash& hierarchyPaths);
  /// Replaces the node-type rows by those of the nodes to export and rearranges the dialog.
  bool populateNodeTypeWidgetSets();
  void updateHardenTransformCheckBox();
  void updatePreserveHierarchyCheckBox();
  /// The nodes the check boxes select for export.
  QList<vtkKivoStorableNode*> nodeList() const;
  NodeTypeWidgetSet* getNodeTypeWidgetSetSafe(const NodeTypeWidgetSet::NodeType& nodeType,
                                              bool complain) const;
  NodeTypeWidgetSet* theOnlyNodeTypeWidgetSet() const;
  vtkKivoStorableNode* theOnlyNode() const;
  QComboBox* theOnlyExportFormatComboBox() const;
  void adjustTabbingOrder();
  void saveWidgetStates();
  /// Asks what has to be asked, exports and reports; true when the dialog may close.
  bool exportNodes();
  /// The outcome of the core export told to the user; true when the dialog may close.
  bool reportExportResult(bool success, vtkKivoMessageCollection* messages);
  QString recommendedFilename(vtkKivoStorableNode* node) const;
  QDir getSubjectHierarchyBasedDirectory(vtkKivoStorableNode* node) const;

  static QString defaultFilename(vtkKivoNode* node, QString extension);
  static QString forceFileNameExtension(const QString& fileName, const QString& extension,
                                        vtkKivoNode* node);
  static bool layoutWidgetsAllInvisible(const QLayout* layout, const QWidget* parent);

  /// Runs the window modally; tests answer it without a human.
  virtual int runModal();
  /// Runs the message box modally and returns the button pressed (the escape button when it
  /// was closed otherwise); tests answer it without a human.
  virtual QAbstractButton* execMessageBox(QMessageBox& messageBox);

public Q_SLOTS:
  /// The Export button: exports, and closes only when that succeeded.
  void accept() override;
  void formatChangedSlot();
  void onFilenameEditingFinished();
  void onNodeInclusionCheckboxStateChanged(int state);
  void onIncludeChildrenCheckBoxStateChanged(int state);

public:
  vtkWeakPointer<vtkKivoScene> scene;
  QList<vtkKivoStorableNode*> recursiveNodeList;
  QList<vtkKivoStorableNode*> nonRecursiveNodeList;
  QVariantHash hierarchyPaths;
  QList<vtkKivoStorableNode*> selectedNodeList;
  QString rememberedOutputFolder;
  bool rememberedHardenTransforms = false;
  bool rememberedPreserveHierarchy = true;
  bool rememberedRecursive = true;
  bool rememberedIncludeChildren = true;
  QHash<NodeTypeWidgetSet::NodeType, NodeTypeWidgetSet*> nodeTypeWidgetSets;
  int firstNodeTypeRow = -1;
  QList<NodeTypeWidgetSet::NodeType> shownNodeTypes;
  bool settingFormatFromFilename = false;

private:
  /// The file of the node: a name kept inside the output folder and told apart from the
  /// files already taken by this export; empty when the node is skipped, with \a abort set
  /// when the whole export stops.
  QString exportFile(vtkKivoStorableNode* node, NodeTypeWidgetSet* widgetSet,
                     const QStringList& takenFiles, bool& abort);
  QAbstractButton* showMessage(int icon, const QString& title, const QString& text);

  Q_DISABLE_COPY(qOrvexExportNodeDialogPrivate);
};

#endif
