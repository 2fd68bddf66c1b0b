/*
 * Exports scene nodes to files through one modal dialog that is kept between calls.
 * qOrvexExportNodeDialog::exec() turns the node IDs in its properties into node lists, passes them
 * to setup() and then runs the private dialog. There nodeList() picks one of three lists from two
 * check boxes, and the form shows one format row per node class, backed by widget sets that are
 * reused. accept() stores the user's choices and calls exportNodes(), which settles names and
 * questions first and then makes a single call to the IO manager. accept() closes the dialog only
 * when that export is reported as done.
 */
#include "qOrvexExportNodeDialog.h"
#include "qOrvexExportNodeDialog_p.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileWriterOptionsWidget.h"

#include "vtkDataFileFormatHelper.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoTransformableNode.h"

#include <vtkNew.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>
#include <stdexcept>

namespace
{
// Both classes and the free functions here translate in the one context "qOrvexExportNodeDialog".
// A count of 0 or more replaces %n in the text; the default -1 leaves the text without a count.
QString exportTr(const char* text, int n = -1)
{
  return QCoreApplication::translate("qOrvexExportNodeDialog", text, nullptr, n);
}

// Null when there is no application object, so callers must check before they use it.
qOrvexCoreIOManager* coreIOManager()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->coreIOManager() : nullptr;
}

// A null node and a node without a name both give an empty string, so the result can go straight
// into messages and file names.
QString nodeName(vtkKivoNode* node)
{
  return node && node->GetName() ? QString::fromUtf8(node->GetName()) : QString();
}

/// The storable node of an ID the dialog was given; null, and told, for any other ID.
vtkKivoStorableNode* receivedStorableNode(vtkKivoScene* scene, const QString& nodeID)
{
  // A null scene gives a null node here, and the downcast gives null for a missing node as well as
  // for a node of another kind. The three cases end in the same message below.
  auto* node =
    scene ? vtkKivoStorableNode::SafeDownCast(scene->GetNodeByID(nodeID.toUtf8().constData()))
          : nullptr;
  if (!node)
  {
    qCritical().noquote()
      << Q_FUNC_INFO
      << QString(": Received node ID %1, but unable to get an associated storable node.")
           .arg(nodeID);
  }
  return node;
}

/// The file lies strictly inside the folder (both absolute and clean).
bool isInsideFolder(const QString& filePath, const QString& folder)
{
  // The slash keeps "/output/a" from counting as inside "/out", which a bare prefix test would
  // accept. A root folder already ends with a slash and gets no second one. The size test rejects
  // the folder itself. As the comparison is plain text, a ".." left in either path would defeat
  // it.
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  return filePath.startsWith(prefix) && filePath.size() > prefix.size();
}
} // namespace

//-----------------------------------------------------------------------------
// qOrvexExportNodeDialogPrivate

qOrvexExportNodeDialogPrivate::qOrvexExportNodeDialogPrivate(QWidget* parentWidget)
  : QDialog(parentWidget)
{
  // The form's widgets exist only after this call, so it has to come before the connections and
  // the settings below.
  this->setupUi(this);

  QObject::connect(this->FilenameLineEdit, &QLineEdit::editingFinished, this,
                   &qOrvexExportNodeDialogPrivate::onFilenameEditingFinished);
  QObject::connect(this->RecursiveChildrenCheckBox, &QCheckBox::stateChanged, this,
                   &qOrvexExportNodeDialogPrivate::onNodeInclusionCheckboxStateChanged);
  QObject::connect(this->IncludeChildrenCheckBox, &QCheckBox::stateChanged, this,
                   &qOrvexExportNodeDialogPrivate::onNodeInclusionCheckboxStateChanged);
  // This box has two slots, called in the order they are connected: the rows are rebuilt first,
  // then the hierarchy box is updated. The order does no harm because the visibility of the
  // hierarchy box does not depend on this box, only its tick and enabled state do.
  QObject::connect(this->IncludeChildrenCheckBox, &QCheckBox::stateChanged, this,
                   &qOrvexExportNodeDialogPrivate::onIncludeChildrenCheckBoxStateChanged);

  this->DirectoryPathLineEdit->setLabel(exportTr("Output folder:"));
  this->DirectoryPathLineEdit->setFilters(ctkPathLineEdit::Dirs);
  this->DirectoryPathLineEdit->setMinimumSize(this->DirectoryPathLineEdit->sizeHint());
  this->DirectoryPathLineEdit->setFocusPolicy(Qt::StrongFocus);

  // The node-type rows go between the "Export formats:" row and the "Options:" row.
  int row = -1;
  QFormLayout::ItemRole role;
  // The row stays -1 when the label is not in the form, and setup() then refuses to go on. With
  // the label in row 2, the first node-type row is 3.
  this->formLayout->getWidgetPosition(this->ExportFormatsLabel, &row, &role);
  this->firstNodeTypeRow = row < 0 ? -1 : row + 1;

  // Only the text of the standard Save button changes; its role in the button box remains.
  this->ButtonBox->button(QDialogButtonBox::Save)->setText(exportTr("&Export"));
}

//-----------------------------------------------------------------------------
qOrvexExportNodeDialogPrivate::~qOrvexExportNodeDialogPrivate()
{
  // The dialog owns the widget sets, which stay in the map even while their rows are out of the
  // form. They are freed here, before the base class deletes the remaining child widgets.
  qDeleteAll(this->nodeTypeWidgetSets);
}

//-----------------------------------------------------------------------------
bool qOrvexExportNodeDialogPrivate::setup(vtkKivoScene* scene,
                                          const QList<vtkKivoStorableNode*>& nonRecursiveNodes,
                                          const QList<vtkKivoStorableNode*>& recursiveNodes,
                                          vtkKivoStorableNode* selectedNode,
                                          const QVariantHash& hierarchyPaths)
{
  // The lists are stored before anything else because nodeList() reads them, and the check boxes
  // are set next because they decide which list it returns. The updates and the form rows further
  // down depend on both.
  this->scene = scene;
  this->recursiveNodeList = recursiveNodes;
  this->nonRecursiveNodeList = nonRecursiveNodes;
  this->hierarchyPaths = hierarchyPaths;
  this->selectedNodeList.clear();
  if (selectedNode)
  {
    // This list holds one node or none, so nodeList() can return it as it is when children are
    // left out.
    this->selectedNodeList << selectedNode;
  }

  {
    // Without the blocker, setChecked() would run the inclusion slots and rebuild the rows while
    // the other boxes still hold the state of the previous call.
    const QSignalBlocker blocker(this->IncludeChildrenCheckBox);
    if (!selectedNode)
    {
      // A folder item exports its children or nothing.
      this->IncludeChildrenCheckBox->setVisible(false);
      // Left unticked, nodeList() would return the empty selectedNodeList and there would be
      // nothing to export.
      this->IncludeChildrenCheckBox->setChecked(true);
    }
    else if (this->recursiveNodeList.size() == 1)
    {
      // exec() puts the selected node first in the recursive list, so a size of 1 means that no
      // deeper node was received and the choice would be pointless.
      this->IncludeChildrenCheckBox->setVisible(false);
      this->IncludeChildrenCheckBox->setChecked(false);
    }
    else
    {
      this->IncludeChildrenCheckBox->setVisible(true);
      this->IncludeChildrenCheckBox->setChecked(this->rememberedIncludeChildren);
    }
    this->IncludeChildrenCheckBox->setEnabled(true);
  }

  {
    const QSignalBlocker blocker(this->RecursiveChildrenCheckBox);
    // True when the recursive list adds something to the direct one. With direct nodes {A, B} and
    // recursive nodes {A, B, C}, C makes the box worth showing; with equal lists it is hidden.
    const bool deeperNodes = std::any_of(
      this->recursiveNodeList.cbegin(), this->recursiveNodeList.cend(),
      [this](vtkKivoStorableNode* node) { return !this->nonRecursiveNodeList.contains(node); });
    const bool includeChildren = this->IncludeChildrenCheckBox->isChecked();
    this->RecursiveChildrenCheckBox->setVisible(deeperNodes);
    this->RecursiveChildrenCheckBox->setEnabled(includeChildren);
    // The remembered choice counts only while children are included, as the box has no meaning
    // otherwise.
    this->RecursiveChildrenCheckBox->setChecked(includeChildren && this->rememberedRecursive);
    if (this->nonRecursiveNodeList.isEmpty())
    {
      // Nothing directly under the item: only the deeper nodes can be exported.
      this->RecursiveChildrenCheckBox->setVisible(false);
      // Unticked, nodeList() would return the empty direct list. As the box is hidden,
      // saveWidgetStates() does not take this forced tick for the user's choice.
      this->RecursiveChildrenCheckBox->setChecked(true);
    }
  }

  // Both calls read the inclusion boxes, so those must be settled by now. They also come before
  // the rows are filled, because that step ends by checking which general options are visible.
  this->updateHardenTransformCheckBox();
  this->updatePreserveHierarchyCheckBox();

  // The folder in use when accept() last ran wins over the scene's root directory, even if that
  // export did not succeed.
  QString outputFolder = this->rememberedOutputFolder;
  if (outputFolder.isEmpty() && scene && scene->GetRootDirectory())
  {
    outputFolder = QString::fromUtf8(scene->GetRootDirectory());
  }
  this->DirectoryPathLineEdit->setCurrentPath(outputFolder);

  if (this->firstNodeTypeRow < 0)
  {
    qCritical() << Q_FUNC_INFO
                << "failed: No row index available for the expected placeholder widget.";
    return false;
  }
  if (!this->populateNodeTypeWidgetSets())
  {
    qCritical() << Q_FUNC_INFO << "failed: Unable to populate node-type-specific widgets.";
    return false;
  }
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexExportNodeDialogPrivate::populateNodeTypeWidgetSets()
{
  // Rows are taken out by index, so the form must still hold all the rows listed in
  // shownNodeTypes. With a first row of 3 and two shown types, it needs at least 5 rows.
  if (this->formLayout->rowCount() < this->firstNodeTypeRow + this->shownNodeTypes.size())
  {
    qCritical() << Q_FUNC_INFO
                << "failed: The list that tracks node-type-specific widgets is too long; it "
                   "cannot be valid.";
    return false;
  }

  // The previous rows leave the form; their widgets stay with their sets.
  for (int index = this->shownNodeTypes.size() - 1; index >= 0; --index)
  {
    // Going from last to first keeps the remaining indexes valid: taking row 4 leaves row 3 where
    // it is, while taking row 3 first would move row 4 up.
    NodeTypeWidgetSet* widgetSet =
      this->getNodeTypeWidgetSetSafe(this->shownNodeTypes[index], true);
    if (!widgetSet)
    {
      return false;
    }
    widgetSet->notifyRemovedFromDialog();
    const QFormLayout::TakeRowResult taken =
      this->formLayout->takeRow(this->firstNodeTypeRow + index);
    // takeRow() hands the layout items over to the caller. An item that wraps a widget does not
    // own it, so deleting the item leaves the widget alive for the next use.
    delete taken.labelItem;
    delete taken.fieldItem;
  }
  // From here on the list matches the rows in the form: it starts empty, and a type is added only
  // after its row is inserted. The next call relies on this to take out the right rows.
  this->shownNodeTypes.clear();

  const QList<vtkKivoStorableNode*> nodes = this->nodeList();
  QList<NodeTypeWidgetSet::NodeType> nodeTypes;
  for (vtkKivoStorableNode* node : nodes)
  {
    // The class name is the key for rows, widget sets and lookups at export. Nodes of classes A,
    // B, A give the two types A and B, and the first A stands for its class.
    const NodeTypeWidgetSet::NodeType nodeType = QString::fromUtf8(node->GetClassName());
    if (nodeTypes.contains(nodeType))
    {
      continue;
    }
    NodeTypeWidgetSet* widgetSet = this->nodeTypeWidgetSets.value(nodeType);
    if (widgetSet)
    {
      // A reused set keeps its widgets and its one connection to formatChangedSlot(), but it must
      // point to a node of the present list, not to one from an earlier call.
      widgetSet->node = node;
    }
    else
    {
      try
      {
        // The constructor reports failure by throwing. Only std::runtime_error is turned into a
        // false result here; an exception of another type passes through.
        widgetSet = new NodeTypeWidgetSet(this, node, this->scene);
      }
      catch (const std::runtime_error& error)
      {
        qCritical() << Q_FUNC_INFO
                    << "failed: Encountered NodeTypeWidgetSet constructor error:" << error.what();
        return false;
      }
      // Out of sight until its row is inserted: a later failure may leave it unused.
      widgetSet->setMemberWidgetVisibility(false);
      // The map takes ownership at this point, and the destructor of the dialog deletes the set.
      this->nodeTypeWidgetSets.insert(nodeType, widgetSet);
      // Connected once, when the set is made, so reuse does not lead to repeated calls. A text set
      // by the constructor comes too early to reach the slot.
      QObject::connect(widgetSet->exportFormatComboBox, &QComboBox::currentTextChanged, this,
                       &qOrvexExportNodeDialogPrivate::formatChangedSlot);
    }
    nodeTypes << nodeType;
  }
  // Sorted by class name without regard to case, so the row order does not depend on the order of
  // the nodes. Names that differ only in case keep the order in which they were found.
  std::stable_sort(nodeTypes.begin(), nodeTypes.end(),
                   [](const QString& left, const QString& right)
                   { return QString::compare(left, right, Qt::CaseInsensitive) < 0; });

  for (const NodeTypeWidgetSet::NodeType& nodeType : nodeTypes)
  {
    NodeTypeWidgetSet* widgetSet = this->getNodeTypeWidgetSetSafe(nodeType, true);
    if (!widgetSet)
    {
      return false;
    }
    // The number of types already shown is the offset of the next row: with a first row of 3, the
    // types land in rows 3, 4 and 5.
    widgetSet->insertWidgetsAtRow(this->firstNodeTypeRow + this->shownNodeTypes.size(),
                                  this->formLayout);
    this->shownNodeTypes << nodeType;
  }

  if (this->shownNodeTypes.size() == 1)
  {
    // The map can be read without a null check here, as each type in shownNodeTypes was looked up
    // with success in the loop above.
    NodeTypeWidgetSet* widgetSet = this->nodeTypeWidgetSets.value(this->shownNodeTypes.first());
    widgetSet->setFrameStyle(NodeTypeWidgetSet::Unframed);
    widgetSet->setLabelText(QString());
  }
  else
  {
    // The names are collected first because a clash can only be seen once the full list is known.
    QStringList displayNames;
    for (const NodeTypeWidgetSet::NodeType& nodeType : this->shownNodeTypes)
    {
      displayNames << this->nodeTypeWidgetSets.value(nodeType)->getTypeDisplayName();
    }
    for (int index = 0; index < this->shownNodeTypes.size(); ++index)
    {
      NodeTypeWidgetSet* widgetSet = this->nodeTypeWidgetSets.value(this->shownNodeTypes[index]);
      widgetSet->setFrameStyle(NodeTypeWidgetSet::Framed);
      // Classes that share a display name are told apart by their class names.
      const bool ambiguous = displayNames.count(displayNames[index]) > 1;
      // With the display names "Mesh", "Mesh" and "Image", the first two rows show their class
      // names and the third shows "Image".
      widgetSet->setLabelText(ambiguous ? this->shownNodeTypes[index] : displayNames[index]);
    }
  }

  // This title is for several nodes; the branch for a single node replaces it with one that holds
  // the node's name.
  this->setWindowTitle(exportTr("Export %n node(s)", nodes.size()));

  if (nodes.size() < 2)
  {
    if (nodes.size() != 1)
    {
      qCritical() << Q_FUNC_INFO << "failed: There is nothing to export.";
      return false;
    }
    NodeTypeWidgetSet* widgetSet = this->theOnlyNodeTypeWidgetSet();
    // The enabled state of this field also tells other methods whether the name is the user's to
    // choose. exportFile(), exportNodes(), recommendedFilename() and onFilenameEditingFinished()
    // read it.
    this->FilenameLineEdit->setEnabled(true);
    this->FilenameLineEdit->setToolTip(QString());
    // Each rebuild puts the default name back, so toggling an inclusion box replaces a name typed
    // before. setText() does not emit editingFinished, so the format is not changed by it.
    this->FilenameLineEdit->setText(
      defaultFilename(this->theOnlyNode(), widgetSet ? widgetSet->extension() : QString()));
    this->FilenameLineEdit->setFocus();
    this->setWindowTitle(exportTr("Export ") + nodeName(this->theOnlyNode()));
  }
  else
  {
    this->FilenameLineEdit->setEnabled(false);
    this->FilenameLineEdit->setToolTip(
      exportTr("When exporting multiple nodes, filenames are automatically set"));
    // This placeholder does not become a file name: while the field is disabled, exportFile()
    // makes a name for each node from the node itself.
    this->FilenameLineEdit->setText(exportTr("<automatic>"));
    this->ButtonBox->setFocus();
  }

  if (this->shownNodeTypes.isEmpty())
  {
    qCritical() << Q_FUNC_INFO << "failed: Somehow, the list of detected node types is empty!";
    return false;
  }
  // A heading over a single unlabelled row would add nothing, so it appears from two types on.
  this->ExportFormatsLabel->setVisible(this->shownNodeTypes.size() > 1);
  this->formLayout->invalidate();

  // This has to follow the check box updates made by the callers, as the label is shown only if at
  // least one widget of that layout is.
  this->GeneralOptionsLabel->setVisible(
    !layoutWidgetsAllInvisible(this->GeneralOptionsLayout, this));

  // The tab chain runs through the widgets of the shown rows, so it is made again after the rows
  // change.
  this->adjustTabbingOrder();
  this->adjustSize();
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::updateHardenTransformCheckBox()
{
  // One node under a transform is enough to show the box. A hidden box is also unticked, so
  // exportNodes() can pass its state on without a visibility check. The tick is taken from the
  // remembered value, not from what the box shows at the moment.
  const QList<vtkKivoStorableNode*> nodes = this->nodeList();
  const bool transformed =
    std::any_of(nodes.cbegin(), nodes.cend(),
                [](vtkKivoStorableNode* node)
                {
                  auto* transformable = vtkKivoTransformableNode::SafeDownCast(node);
                  return transformable && transformable->GetParentTransformNode();
                });
  this->HardenTransformCheckBox->setVisible(transformed);
  this->HardenTransformCheckBox->setChecked(transformed && this->rememberedHardenTransforms);
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::updatePreserveHierarchyCheckBox()
{
  const bool includeChildren = this->IncludeChildrenCheckBox->isChecked();
  // With no selected node, or with more than that node in the recursive list, there may be folders
  // to rebuild. When children are not included the box is disabled and unticked, and the selected
  // node goes straight into the output folder.
  this->PreserveHierarchyCheckBox->setVisible(this->selectedNodeList.isEmpty() ||
                                              this->recursiveNodeList.size() > 1);
  this->PreserveHierarchyCheckBox->setEnabled(includeChildren);
  this->PreserveHierarchyCheckBox->setChecked(includeChildren && this->rememberedPreserveHierarchy);
}

//-----------------------------------------------------------------------------
QList<vtkKivoStorableNode*> qOrvexExportNodeDialogPrivate::nodeList() const
{
  // The one place that decides what is exported; the rows, the title, the names and the export
  // itself ask here. Unticked children mean the selected node alone, whatever the recursive box
  // says.
  if (!this->IncludeChildrenCheckBox->isChecked())
  {
    return this->selectedNodeList;
  }
  return this->RecursiveChildrenCheckBox->isChecked() ? this->recursiveNodeList
                                                      : this->nonRecursiveNodeList;
}

//-----------------------------------------------------------------------------
NodeTypeWidgetSet* qOrvexExportNodeDialogPrivate::getNodeTypeWidgetSetSafe(
  const NodeTypeWidgetSet::NodeType& nodeType, bool complain) const
{
  // value() gives a null pointer for an unknown type and adds no entry. The flag decides only
  // whether that is logged.
  NodeTypeWidgetSet* widgetSet = this->nodeTypeWidgetSets.value(nodeType);
  if (!widgetSet && complain)
  {
    qCritical() << Q_FUNC_INFO << "error: No NodeTypeWidgetSet was made for" << nodeType;
  }
  return widgetSet;
}

//-----------------------------------------------------------------------------
NodeTypeWidgetSet* qOrvexExportNodeDialogPrivate::theOnlyNodeTypeWidgetSet() const
{
  return this->shownNodeTypes.size() == 1
           ? this->getNodeTypeWidgetSetSafe(this->shownNodeTypes.first(), true)
           : nullptr;
}

//-----------------------------------------------------------------------------
vtkKivoStorableNode* qOrvexExportNodeDialogPrivate::theOnlyNode() const
{
  // One shown type does not mean one node: three nodes of the same class share a row, and then
  // theOnlyNodeTypeWidgetSet() gives a set while this gives null.
  const QList<vtkKivoStorableNode*> nodes = this->nodeList();
  return nodes.size() == 1 ? nodes.first() : nullptr;
}

//-----------------------------------------------------------------------------
QComboBox* qOrvexExportNodeDialogPrivate::theOnlyExportFormatComboBox() const
{
  NodeTypeWidgetSet* widgetSet = this->theOnlyNodeTypeWidgetSet();
  return widgetSet ? widgetSet->exportFormatComboBox : nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::adjustTabbingOrder()
{
  // Each call places its second widget right after its first, so the chain has to be built from
  // front to back. With two types it runs: name, folder, format 1, options 1, format 2, options 2,
  // check boxes, buttons.
  QWidget::setTabOrder(this->FilenameLineEdit, this->DirectoryPathLineEdit);
  QWidget* previous = this->DirectoryPathLineEdit;
  for (const NodeTypeWidgetSet::NodeType& nodeType : this->shownNodeTypes)
  {
    NodeTypeWidgetSet* widgetSet = this->nodeTypeWidgetSets.value(nodeType);
    if (!widgetSet)
    {
      qWarning() << Q_FUNC_INFO << "error: could not find widgets while setting tabbing order.";
      return;
    }
    QWidget::setTabOrder(previous, widgetSet->exportFormatComboBox);
    QWidget::setTabOrder(widgetSet->exportFormatComboBox, widgetSet->optionsStackedWidget);
    previous = widgetSet->optionsStackedWidget;
  }
  QWidget::setTabOrder(previous, this->IncludeChildrenCheckBox);
  QWidget::setTabOrder(this->IncludeChildrenCheckBox, this->RecursiveChildrenCheckBox);
  QWidget::setTabOrder(this->RecursiveChildrenCheckBox, this->PreserveHierarchyCheckBox);
  QWidget::setTabOrder(this->PreserveHierarchyCheckBox, this->HardenTransformCheckBox);
  QWidget::setTabOrder(this->HardenTransformCheckBox, this->ButtonBox);
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::saveWidgetStates()
{
  // accept() calls this before the export, so the choices last even if the export then fails or is
  // cancelled. setup() reads them back the next time.
  this->rememberedOutputFolder = this->DirectoryPathLineEdit->currentPath();
  // A hidden box holds a state the dialog set, not a choice of the user.
  if (this->HardenTransformCheckBox->isVisibleTo(this))
  {
    this->rememberedHardenTransforms = this->HardenTransformCheckBox->isChecked();
  }
  if (this->PreserveHierarchyCheckBox->isVisibleTo(this))
  {
    this->rememberedPreserveHierarchy = this->PreserveHierarchyCheckBox->isChecked();
  }
  if (this->IncludeChildrenCheckBox->isVisibleTo(this))
  {
    this->rememberedIncludeChildren = this->IncludeChildrenCheckBox->isChecked();
  }
  if (this->RecursiveChildrenCheckBox->isVisibleTo(this))
  {
    this->rememberedRecursive = this->RecursiveChildrenCheckBox->isChecked();
  }
}

//-----------------------------------------------------------------------------
QString qOrvexExportNodeDialogPrivate::exportFile(vtkKivoStorableNode* node,
                                                  NodeTypeWidgetSet* widgetSet,
                                                  const QStringList& takenFiles, bool& abort)
{
  // There are three outcomes. A path means go on; an empty string with abort set means the user
  // was told and can correct the typed name; an empty string without abort means this node is
  // skipped with only a log entry.
  abort = false;
  const QString name = nodeName(node);
  const bool typedName = this->FilenameLineEdit->isEnabled();
  // isInsideFolder() needs an absolute path without "." or ".." parts, so the folder is brought
  // into that form before the comparison.
  const QString outputFolder =
    QDir::cleanPath(QDir(this->DirectoryPathLineEdit->currentPath()).absolutePath());
  const QDir directory = this->PreserveHierarchyCheckBox->isChecked()
                           ? this->getSubjectHierarchyBasedDirectory(node)
                           : QDir(outputFolder);

  QString fileName;
  if (!typedName)
  {
    fileName = defaultFilename(node, widgetSet->extension());
  }
  else if (this->nodeList().size() == 1)
  {
    fileName = this->FilenameLineEdit->text();
  }
  else
  {
    qCritical() << Q_FUNC_INFO
                << "error: The filename text box should not have been editable when multiple "
                   "nodes are being exported.";
    fileName = defaultFilename(node, widgetSet->extension());
  }

  // QFileInfo ignores the directory when the name is an absolute path, and a typed name may hold
  // folders. A name that ends in a slash has an empty fileName() and counts as empty below.
  const QFileInfo file(directory, fileName);
  if (file.fileName().isEmpty())
  {
    if (typedName)
    {
      this->showMessage(QMessageBox::Critical, exportTr("Export Error"),
                        exportTr("Failed to export node %1; filename is empty.").arg(name));
      abort = true;
      return QString();
    }
    qCritical() << Q_FUNC_INFO << "error: Failed to generate a filename for" << name;
    return QString();
  }

  // A name "." or "..", or a typed path leading elsewhere, would write outside the folder the
  // user chose.
  const QString path = QDir::cleanPath(file.absoluteFilePath());
  // In the folder "/out", typing "../a.vtk" gives "/a.vtk" and is refused, while "sub/a.vtk" stays
  // inside and passes. The two dot names need their own test: in "/out/A/B", ".." becomes
  // "/out/A", which is inside "/out" but names a folder.
  if (file.fileName() == "." || file.fileName() == ".." || !isInsideFolder(path, outputFolder))
  {
    if (typedName)
    {
      this->showMessage(
        QMessageBox::Critical, exportTr("Export Error"),
        exportTr("Failed to export node %1; the file %2 would not be inside the output folder %3.")
          .arg(name, path, outputFolder));
      abort = true;
      return QString();
    }
    qCritical() << Q_FUNC_INFO << "error: Refusing the file" << path << "for" << name
                << "as it is not inside the output folder" << outputFolder;
    return QString();
  }

  if (!takenFiles.contains(path))
  {
    return path;
  }
  // Nodes of the same name in the same folder: the later ones are numbered before the
  // extension, so that no file of this export overwrites another.
  QString stem = path;
  QString extension;
  // The extension is cut as a whole, so one with two parts is not split. With ".nii.gz",
  // "/out/scan.nii.gz" gives the stem "/out/scan". If the path ends otherwise, the number goes to
  // its very end.
  if (!widgetSet->extension().isEmpty() && path.endsWith(widgetSet->extension()))
  {
    extension = widgetSet->extension();
    stem.chop(extension.size());
  }
  QString uniquePath = path;
  // A second "/out/scan.nii.gz" becomes "/out/scan_1.nii.gz" and a third "/out/scan_2.nii.gz".
  // Only names of this export are avoided; exportNodes() asks about files already on disk.
  for (int number = 1; takenFiles.contains(uniquePath); ++number)
  {
    uniquePath = stem + "_" + QString::number(number) + extension;
  }
  qWarning() << Q_FUNC_INFO << "warning: The file of" << name << "would be" << path
             << "as that of another node of this export; it is written as" << uniquePath;
  return uniquePath;
}

//-----------------------------------------------------------------------------
bool qOrvexExportNodeDialogPrivate::exportNodes()
{
  // Returns true only if the export was carried out and reported without errors; false keeps the
  // dialog open. The questions come before the call that writes, so a cancel at one of them leaves
  // the disk as it was.
  const QList<vtkKivoStorableNode*> nodes = this->nodeList();
  if (nodes.size() == 1 && this->FilenameLineEdit->isEnabled())
  {
    const QString recommended = this->recommendedFilename(this->theOnlyNode());
    if (this->FilenameLineEdit->text() != recommended)
    {
      QMessageBox messageBox(QMessageBox::Warning, exportTr("Filename not standard"),
                             exportTr("The following filename is recommended:") + "\n" +
                               recommended,
                             QMessageBox::NoButton, this);
      QPushButton* acceptButton =
        messageBox.addButton(exportTr("Accept recommended"), QMessageBox::YesRole);
      QPushButton* keepButton =
        messageBox.addButton(exportTr("Keep my filename"), QMessageBox::NoRole);
      // Escape and closing the box count as Cancel, so neither is mistaken for keeping the typed
      // name.
      messageBox.setEscapeButton(messageBox.addButton(QMessageBox::Cancel));
      QAbstractButton* answer = this->execMessageBox(messageBox);
      if (answer == acceptButton)
      {
        // exportFile() reads the name from the field later, so the accepted name must be put
        // there.
        this->FilenameLineEdit->setText(recommended);
      }
      else if (answer != keepButton)
      {
        return false;
      }
    }
  }

  // The loop only gathers one set of properties per file, in node order. Nothing is written until
  // the list is complete.
  QList<qOrvexIO::IOProperties> propertiesList;
  QStringList takenFiles;
  // At most one of these two can become true: replaceAll skips the question from then on, and
  // skipAllExisting leaves the loop step before it is asked.
  bool replaceAll = false;
  bool skipAllExisting = false;
  for (vtkKivoStorableNode* node : nodes)
  {
    const NodeTypeWidgetSet::NodeType nodeType = QString::fromUtf8(node->GetClassName());
    NodeTypeWidgetSet* widgetSet = this->nodeTypeWidgetSets.value(nodeType);
    if (!widgetSet)
    {
      qCritical() << Q_FUNC_INFO
                  << "error: Map of NodeTypeWidgetSet was not properly populated. Skipping"
                  << nodeName(node);
      continue;
    }
    // Widget sets outlive their rows, so finding one does not prove that the user saw its format
    // and options in this run.
    if (!this->shownNodeTypes.contains(nodeType))
    {
      qCritical() << Q_FUNC_INFO << "error: Failed to add NodeTypeWidgetSet for" << nodeType
                  << "into dialog. Skipping" << nodeName(node);
      continue;
    }

    bool abort = false;
    const QString file = this->exportFile(node, widgetSet, takenFiles, abort);
    if (abort)
    {
      return false;
    }
    if (file.isEmpty())
    {
      continue;
    }
    // Taken whatever the answer below, so that the names do not depend on it.
    takenFiles << file;

    if (QFileInfo::exists(file) && !replaceAll)
    {
      if (skipAllExisting)
      {
        continue;
      }
      // The answers for all files are offered only when there is more than one node.
      const QMessageBox::StandardButtons buttons =
        nodes.size() > 1 ? QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                             QMessageBox::NoToAll | QMessageBox::Cancel
                         : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      QMessageBox messageBox(
        QMessageBox::Question, exportTr("File Exists"),
        exportTr("The file %1 already exists. Do you want to replace it?").arg(file), buttons,
        this);
      messageBox.setDefaultButton(QMessageBox::Yes);
      // Cancel ends up in the last branch, and so does a box that gives no button at all, because
      // only the answers named below let the export go on.
      const QMessageBox::StandardButton answer =
        messageBox.standardButton(this->execMessageBox(messageBox));
      if (answer == QMessageBox::YesToAll)
      {
        replaceAll = true;
      }
      else if (answer == QMessageBox::No)
      {
        continue;
      }
      else if (answer == QMessageBox::NoToAll)
      {
        skipAllExisting = true;
        continue;
      }
      else if (answer != QMessageBox::Yes)
      {
        return false;
      }
    }

    qOrvexIO::IOProperties properties;
    if (qOrvexFileWriterOptionsWidget* options = widgetSet->currentOptionsWidget)
    {
      // Options the user could not see must not shape the output, so the whole export stops here
      // instead of skipping the node.
      if (!options->isVisibleTo(this))
      {
        qCritical() << Q_FUNC_INFO << "error: attempted to use options from an invisible widget.";
        return false;
      }
      properties = options->properties();
    }
    // These three keys are written after the options are copied in, so they replace options of the
    // same name.
    properties["nodeID"] = QString::fromUtf8(node->GetID());
    properties["fileName"] = file;
    properties["fileFormat"] = widgetSet->formatText();
    propertiesList << properties;
  }

  // Reached when each node was skipped, for instance by answering No for a single existing file.
  // The dialog stays open for another try.
  if (propertiesList.isEmpty())
  {
    this->showMessage(QMessageBox::Information, exportTr("Export Information"),
                      exportTr("Nothing was exported."));
    return false;
  }
  qOrvexCoreIOManager* ioManager = coreIOManager();
  if (!ioManager)
  {
    qCritical() << Q_FUNC_INFO << "failed: Core IO manager not found.";
    return false;
  }

  vtkNew<vtkKivoMessageCollection> messages;
  // The cursor is restored before the result is reported, so a message box does not appear under a
  // busy cursor.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  const bool success =
    ioManager->exportNodes(propertiesList, this->HardenTransformCheckBox->isChecked(), messages);
  QApplication::restoreOverrideCursor();
  return this->reportExportResult(success, messages);
}

//-----------------------------------------------------------------------------
bool qOrvexExportNodeDialogPrivate::reportExportResult(bool success,
                                                       vtkKivoMessageCollection* messages)
{
  // Only the returned value decides whether the dialog closes. Failure or an error message gives
  // false; warnings and plain information are shown but give true; success without messages closes
  // the dialog with no further box.
  bool errorFound = false;
  bool warningFound = false;
  QString text;
  int messageCount = 0;
  if (messages)
  {
    // The call fills both flags while it joins the messages into one text. Without a collection
    // they stay false and the count stays 0.
    text = QString::fromStdString(messages->GetAllMessagesAsString(&errorFound, &warningFound));
    messageCount = messages->GetNumberOfMessages();
  }
  if (!success)
  {
    // A failure that left no message would otherwise show an empty box.
    if (messageCount == 0)
    {
      text = exportTr("Error encountered while exporting.");
    }
    qCritical().noquote() << Q_FUNC_INFO << "Data export error:" << text;
    this->showMessage(QMessageBox::Critical, exportTr("Export Error"), text);
    return false;
  }
  if (messageCount == 0)
  {
    return true;
  }
  // Errors are tested before warnings, so a mix of both counts as an error and keeps the dialog
  // open even though the write returned success.
  if (errorFound)
  {
    qWarning().noquote() << Q_FUNC_INFO
                         << "Data export warning: node write returned success, but there were "
                            "error messages during write."
                         << text;
    this->showMessage(QMessageBox::Critical, exportTr("Export Error"), text);
    return false;
  }
  if (warningFound)
  {
    qWarning().noquote() << Q_FUNC_INFO
                         << "Data export warning: node write returned success, but there were "
                            "warning messages during write."
                         << text;
    this->showMessage(QMessageBox::Warning, exportTr("Export Warning"), text);
    return true;
  }
  qDebug().noquote() << Q_FUNC_INFO << "Data export information:" << text;
  this->showMessage(QMessageBox::Information, exportTr("Export Information"), text);
  return true;
}

//-----------------------------------------------------------------------------
QString qOrvexExportNodeDialogPrivate::recommendedFilename(vtkKivoStorableNode* node) const
{
  // The result is built from the text in the field, which is only a placeholder while the field is
  // disabled.
  if (!this->FilenameLineEdit->isEnabled())
  {
    qWarning() << Q_FUNC_INFO << "should not be used when the filename text box is disabled.";
    return QString();
  }
  NodeTypeWidgetSet* widgetSet = this->theOnlyNodeTypeWidgetSet();
  QString extension;
  if (widgetSet)
  {
    extension = QString::fromStdString(vtkDataFileFormatHelper::GetFileExtensionFromFormatString(
      widgetSet->formatText().toUtf8().constData()));
  }
  // "*" stands for no fixed extension here. Left in place, it would be added to the file name as a
  // character.
  if (extension == "*")
  {
    extension.clear();
  }
  // With "scan.nrrd" typed and ".vtk" as the extension of the chosen format, the result is
  // "scan.vtk", provided the IO manager strips ".nrrd" for this node.
  return forceFileNameExtension(this->FilenameLineEdit->text(), extension, node);
}

//-----------------------------------------------------------------------------
QDir qOrvexExportNodeDialogPrivate::getSubjectHierarchyBasedDirectory(
  vtkKivoStorableNode* node) const
{
  // Only builds the path; no folder is made here. When there is no usable hierarchy, the result is
  // the output folder itself.
  const QDir outputFolder(QDir(this->DirectoryPathLineEdit->currentPath()).absolutePath());
  const QString nodeID = QString::fromUtf8(node->GetID());
  const QVariant path = this->hierarchyPaths.value(nodeID);
  // An ID that is missing and a value that is not a list of names are treated alike: a warning,
  // and the file goes into the output folder.
  if (!this->hierarchyPaths.contains(nodeID) || !path.canConvert<QStringList>())
  {
    qWarning().noquote() << Q_FUNC_INFO << "warning: lookup for" << nodeName(node)
                         << "failed in nodeIdToSubjectHierarchyPath; \"Preserve hierarchy\" will "
                            "not work correctly";
    return outputFolder;
  }
  const QStringList names = path.toStringList();
  QStringList levels;
  // The last name becomes the outermost folder, so the list is walked backwards: {"Knee",
  // "Patient"} gives "Patient/Knee".
  for (int index = names.size() - 1; index >= 0; --index)
  {
    // Each name is made valid on its own, before the slashes are added, so the joined path has one
    // folder for each name that is kept.
    const QString level = qOrvexCoreIOManager::forceFileNameValidCharacters(names[index]);
    // Such a level would name no folder, or one outside the output folder.
    if (level.isEmpty() || level == "." || level == "..")
    {
      qWarning() << Q_FUNC_INFO << "warning: the hierarchy name" << names[index] << "above"
                 << nodeName(node)
                 << "gives no folder name; it is left out of the folder structure";
      continue;
    }
    levels << level;
  }
  return levels.isEmpty() ? outputFolder : QDir(outputFolder.absoluteFilePath(levels.join('/')));
}

//-----------------------------------------------------------------------------
QString qOrvexExportNodeDialogPrivate::defaultFilename(vtkKivoNode* node, QString extension)
{
  const QString name = nodeName(node);
  // Without a manager the name is left empty, which exportFile() takes as a reason to skip the
  // node.
  if (!coreIOManager())
  {
    qCritical() << Q_FUNC_INFO << "failed: Core IO manager not found.";
    return QString();
  }
  return forceFileNameExtension(qOrvexCoreIOManager::fileNameStemFromNodeName(name), extension,
                                node);
}

//-----------------------------------------------------------------------------
QString qOrvexExportNodeDialogPrivate::forceFileNameExtension(const QString& fileName,
                                                              const QString& extension,
                                                              vtkKivoNode* node)
{
  // The known extension is removed before the wanted one is added, so "scan.vtk" with ".vtk" does
  // not become "scan.vtk.vtk". An empty extension gives the bare name. Without a manager nothing
  // is stripped and the extension is simply added.
  const QString validName = qOrvexCoreIOManager::forceFileNameValidCharacters(fileName);
  qOrvexCoreIOManager* ioManager = coreIOManager();
  return (ioManager ? ioManager->stripKnownExtension(validName, node) : validName) + extension;
}

//-----------------------------------------------------------------------------
bool qOrvexExportNodeDialogPrivate::layoutWidgetsAllInvisible(const QLayout* layout,
                                                              const QWidget* parent)
{
  if (!layout)
  {
    return true;
  }
  for (int index = 0; index < layout->count(); ++index)
  {
    // Spacers and nested layouts have no widget here and count as invisible. isVisibleTo() is
    // needed because isVisible() is false for each child as long as the dialog is not on screen.
    QWidget* widget = layout->itemAt(index)->widget();
    if (widget && widget->isVisibleTo(parent))
    {
      return false;
    }
  }
  return true;
}

//-----------------------------------------------------------------------------
int qOrvexExportNodeDialogPrivate::runModal()
{
  return this->exec();
}

//-----------------------------------------------------------------------------
QAbstractButton* qOrvexExportNodeDialogPrivate::execMessageBox(QMessageBox& messageBox)
{
  // The message boxes of both classes are run through this method, so the waiting for an answer
  // happens in one place. The result is the button pressed, which the caller compares or converts.
  messageBox.exec();
  return messageBox.clickedButton();
}

//-----------------------------------------------------------------------------
QAbstractButton* qOrvexExportNodeDialogPrivate::showMessage(int icon, const QString& title,
                                                            const QString& text)
{
  // The icon arrives as an int and must be a value of QMessageBox::Icon.
  QMessageBox messageBox(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, this);
  return this->execMessageBox(messageBox);
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::accept()
{
  // The states are saved first because they should last whatever the export does. If exportNodes()
  // gives false, the base accept() is not called and the user can change the settings and try
  // again.
  this->saveWidgetStates();
  if (this->exportNodes())
  {
    this->Superclass::accept();
  }
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::formatChangedSlot()
{
  // With one node the name follows the newly chosen format. The flag is set while the format is
  // being taken from a typed name; without it, this slot would overwrite the text the user just
  // entered.
  if (this->nodeList().size() == 1 && !this->settingFormatFromFilename)
  {
    this->FilenameLineEdit->setText(this->recommendedFilename(this->theOnlyNode()));
  }
  this->adjustTabbingOrder();
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::onFilenameEditingFinished()
{
  // Disabling the focused field ends its editing too; nothing was typed then.
  if (!this->FilenameLineEdit->isEnabled())
  {
    return;
  }
  if (this->nodeList().size() != 1 || this->shownNodeTypes.size() != 1)
  {
    qCritical() << Q_FUNC_INFO
                << "detected an error: This should not be called when there are multiple nodes to "
                   "export.";
    return;
  }
  qOrvexCoreIOManager* ioManager = coreIOManager();
  QComboBox* comboBox = this->theOnlyExportFormatComboBox();
  if (!ioManager || !comboBox)
  {
    return;
  }
  // findData() compares with case, so the name is put into lower case first: "SCAN.NRRD" can then
  // match an entry stored as ".nrrd". The text in the field keeps its case.
  const QString name =
    qOrvexCoreIOManager::forceFileNameValidCharacters(this->FilenameLineEdit->text()).toLower();
  const QString extension = ioManager->extractKnownExtension(name, this->theOnlyNode());
  const int index = comboBox->findData(extension);
  // An extension that the format list does not hold leaves the chosen format alone. exportNodes()
  // compares the name with the recommended one later and asks the user.
  if (index < 0)
  {
    return;
  }
  // The typed name stays as it is; only the format follows it.
  this->settingFormatFromFilename = true;
  // setCurrentIndex() runs formatChangedSlot() before it returns, so setting the flag just around
  // this call is enough. If the index is already current, no signal comes.
  comboBox->setCurrentIndex(index);
  this->settingFormatFromFilename = false;
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::onNodeInclusionCheckboxStateChanged(int state)
{
  Q_UNUSED(state);
  {
    // Unticking the recursive box below would call this same slot again and rebuild the rows a
    // second time.
    const QSignalBlocker blocker(this->RecursiveChildrenCheckBox);
    if (this->IncludeChildrenCheckBox->isChecked())
    {
      this->RecursiveChildrenCheckBox->setEnabled(true);
    }
    else
    {
      // nodeList() ignores this box once children are excluded. When they are included again the
      // box is only enabled; its tick does not come back by itself.
      this->RecursiveChildrenCheckBox->setChecked(false);
      this->RecursiveChildrenCheckBox->setEnabled(false);
    }
  }
  // The rows are filled last, for the same reason as in setup(): the visibility of the options
  // label depends on this box.
  this->updateHardenTransformCheckBox();
  this->populateNodeTypeWidgetSets();
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogPrivate::onIncludeChildrenCheckBoxStateChanged(int state)
{
  Q_UNUSED(state);
  // Connected only to the box for children, since the hierarchy box does not depend on the
  // recursive one.
  this->updatePreserveHierarchyCheckBox();
}

//-----------------------------------------------------------------------------
// qOrvexExportNodeDialog

qOrvexExportNodeDialog::qOrvexExportNodeDialog(QObject* parent)
  : qOrvexExportNodeDialog(new qOrvexExportNodeDialogPrivate, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexExportNodeDialog::qOrvexExportNodeDialog(qOrvexExportNodeDialogPrivate* pimpl,
                                               QObject* parent)
  : Superclass(parent)
  , d_ptr(pimpl)
{
}

//-----------------------------------------------------------------------------
qOrvexExportNodeDialog::~qOrvexExportNodeDialog() = default;

//-----------------------------------------------------------------------------
qOrvexIO::IOFileType qOrvexExportNodeDialog::fileType() const
{
  // A fixed identifier, so unlike the description it is not translated.
  return QString("GenericNodeExport");
}

//-----------------------------------------------------------------------------
QString qOrvexExportNodeDialog::description() const
{
  return exportTr("Export an individual node");
}

//-----------------------------------------------------------------------------
qOrvexFileDialog::IOAction qOrvexExportNodeDialog::action() const
{
  return qOrvexFileDialog::Write;
}

//-----------------------------------------------------------------------------
bool qOrvexExportNodeDialog::exec(const qOrvexIO::IOProperties& properties)
{
  // True means that the dialog was accepted, which happens only after an export reported without
  // errors. The private dialog is not made anew per call, so remembered choices and widget sets
  // carry over.
  Q_D(qOrvexExportNodeDialog);
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  vtkKivoScene* scene = application ? application->kivoScene() : nullptr;

  // Only the presence of the keys is tested. Keys with empty lists or unknown IDs pass and are
  // caught further down, where a log entry takes the place of the message box.
  if (!properties.contains("childIdsNonrecursive") && !properties.contains("childIdsRecursive") &&
      !properties.contains("selectedNodeID"))
  {
    QMessageBox messageBox(QMessageBox::Critical, exportTr("Export error"),
                           exportTr("There is nothing to export."), QMessageBox::Ok, d);
    d->execMessageBox(messageBox);
    return false;
  }

  // The selected node comes first in both lists.
  vtkKivoStorableNode* selectedNode =
    properties.contains("selectedNodeID")
      ? receivedStorableNode(scene, properties.value("selectedNodeID").toString())
      : nullptr;
  QList<vtkKivoStorableNode*> nonRecursiveNodes;
  QList<vtkKivoStorableNode*> recursiveNodes;
  if (selectedNode)
  {
    // Duplicates are not removed, so the child lists must not name this node again: it would be
    // exported twice, the second time under a numbered name.
    nonRecursiveNodes << selectedNode;
    recursiveNodes << selectedNode;
  }
  for (const QString& nodeID : properties.value("childIdsNonrecursive").toStringList())
  {
    // An ID that gives no storable node is logged and left out; the others are still exported.
    if (vtkKivoStorableNode* node = receivedStorableNode(scene, nodeID))
    {
      nonRecursiveNodes << node;
    }
  }
  for (const QString& nodeID : properties.value("childIdsRecursive").toStringList())
  {
    if (vtkKivoStorableNode* node = receivedStorableNode(scene, nodeID))
    {
      recursiveNodes << node;
    }
  }

  // A map given from scripts converts as well.
  const QVariant paths = properties.value("nodeIdToSubjectHierarchyPath");
  QVariantHash hierarchyPaths;
  if (properties.contains("nodeIdToSubjectHierarchyPath") && paths.canConvert<QVariantHash>())
  {
    hierarchyPaths = paths.value<QVariantHash>();
  }
  else
  {
    // The export goes on without the mapping. Each lookup then fails, and the files go straight
    // into the output folder.
    qWarning().noquote() << Q_FUNC_INFO
                         << " warning: Did not receive a nodeIdToSubjectHierarchyPath mapping; "
                            "\"Preserve hierarchy\" will not work";
  }

  // Also the way out when there is no scene, because then no ID can be resolved.
  if (nonRecursiveNodes.isEmpty() && recursiveNodes.isEmpty())
  {
    qCritical() << Q_FUNC_INFO << "failed: There is nothing left to export.";
    return false;
  }
  // If the form could not be filled, the dialog is not opened at all.
  if (!d->setup(scene, nonRecursiveNodes, recursiveNodes, selectedNode, hierarchyPaths))
  {
    return false;
  }
  return d->runModal() == QDialog::Accepted;
}

#include "moc_qOrvexExportNodeDialog.cpp"
