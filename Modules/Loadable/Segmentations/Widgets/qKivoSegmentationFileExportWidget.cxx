/*
 * Writes the segments of one segmentation to files through the segmentations logic. The chosen
 * format decides which controls are enabled and which logic call runs: STL and OBJ go out as
 * closed surfaces, NRRD and NIFTI as binary labelmaps. The panel's stored choices live in
 * QSettings under a key set by the owner, and are loaded when that key is set and saved at the
 * start of an export. The colour table and reference volume shown follow the segmentation, and a
 * table picked by the user is written back to it. exportToFilesDone() is emitted only after a
 * successful write.
 */
#include "qKivoSegmentationFileExportWidget.h"

#include "ui_qKivoSegmentationFileExportWidget.h"

#include "qOrvexCoreApplication.h"

#include "ctkMessageBox.h"
#include "ctkVTKObjectEventsObserver.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoVolumeNode.h"
#include "vtkOrvexSegmentationsModuleLogic.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QUrl>

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkWeakPointer.h>

namespace
{
/// The application home makes stored folders portable; without the application, paths stay as
/// they are.
QString toHomeRelative(const QString& path)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  return app ? app->toOrvexHomeRelativePath(path) : path;
}

// Counterpart of toHomeRelative(), used when a stored folder is read back. Without the
// application, a relative path is resolved against the working directory: "out" becomes "/tmp/out"
// when that is "/tmp".
QString toHomeAbsolute(const QString& path)
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  return app ? app->toOrvexHomeAbsolutePath(path) : QDir(path).absolutePath();
}

// The comparison is case sensitive: "STL" is a surface format here, "stl" is not.
bool isSurfaceFormat(const QString& format)
{
  return format == "STL" || format == "OBJ";
}

/// Restores the cursor on every way out of an export.
struct BusyCursor
{
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Pairing them in
  // the constructor and destructor keeps the stack balanced.
  BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::BusyCursor)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

//-----------------------------------------------------------------------------
class qKivoSegmentationFileExportWidgetPrivate : public Ui_qKivoSegmentationFileExportWidget
{
  Q_DECLARE_PUBLIC(qKivoSegmentationFileExportWidget);

protected:
  // The owning widget, not deleted from here.
  qKivoSegmentationFileExportWidget* const q_ptr;

public:
  explicit qKivoSegmentationFileExportWidgetPrivate(qKivoSegmentationFileExportWidget& object)
    : q_ptr(&object)
  {
  }
  void init();
  /// Shows the segmentation's labelmap conversion colour table without writing it back.
  void showColorTable();
  // Selects the volume that the segmentation refers to as its reference geometry, or none without
  // a segmentation.
  void showReferenceVolume();

  // Turns null by itself when the segmentation is deleted.
  vtkWeakPointer<vtkKivoSegmentationNode> SegmentationNode;
  // Prefix of the stored settings: with "Export", the format is kept under "Export/FileFormat".
  // While it is empty, nothing is loaded or saved.
  QString SettingsKey;
  // Null until init(), then a child of the widget, which deletes it.
  ctkVTKObjectEventsObserver* Observer = nullptr;
};

void qKivoSegmentationFileExportWidgetPrivate::init()
{
  Q_Q(qKivoSegmentationFileExportWidget);
  this->Observer = new ctkVTKObjectEventsObserver(q);
  this->setupUi(q);
  // Stays disabled until setSegmentationNode() receives a node.
  q->setEnabled(false);

  using Widget = qKivoSegmentationFileExportWidget;
  QObject::connect(this->ExportToFilesButton, &QPushButton::clicked, q, &Widget::exportToFiles);
  QObject::connect(this->ShowDestinationFolderButton, &QToolButton::clicked, q,
                   &Widget::showDestinationFolder);
  // Passes the new text on, so setFileFormat() adapts the controls to each change of format.
  QObject::connect(this->FileFormatComboBox, &QComboBox::currentTextChanged, q,
                   &Widget::setFileFormat);
  // Only a pick by the user changes the segmentation; the box filling itself from a scene or
  // showing the segmentation's table must not.
  QObject::connect(this->ColorTableNodeSelector, &qKivoNodeComboBox::nodeActivated, q,
                   [q](vtkKivoNode* node) {
                     // Clearing the choice, or picking a node without an ID, passes an empty
                     // string.
                     q->setColorNodeID(node && node->GetID() ? QString(node->GetID()) : QString());
                   });
  QObject::connect(this->UseColorTableValuesCheckBox, &QCheckBox::toggled, q,
                   &Widget::setUseLabelsFromColorNode);
}

void qKivoSegmentationFileExportWidgetPrivate::showColorTable()
{
  const QSignalBlocker blocker(this->ColorTableNodeSelector);
  this->ColorTableNodeSelector->setCurrentNode(
    this->SegmentationNode ? this->SegmentationNode->GetLabelmapConversionColorTableNode()
                           : nullptr);
}

// Runs for a new segmentation and when its reference geometry changes, but not on a plain
// ModifiedEvent. A volume the user has picked for this export therefore survives unrelated changes
// of the segmentation.
void qKivoSegmentationFileExportWidgetPrivate::showReferenceVolume()
{
  this->ReferenceVolumeComboBox->setCurrentNode(
    this->SegmentationNode ? this->SegmentationNode->GetNodeReference(
                               vtkKivoSegmentationNode::GetReferenceImageGeometryReferenceRole())
                           : nullptr);
}

//-----------------------------------------------------------------------------
qKivoSegmentationFileExportWidget::qKivoSegmentationFileExportWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSegmentationFileExportWidgetPrivate(*this))
{
  Q_D(qKivoSegmentationFileExportWidget);
  d->init();
  this->updateWidgetFromSettings();
}

// Defaulted here because QScopedPointer needs the complete private class to delete it.
qKivoSegmentationFileExportWidget::~qKivoSegmentationFileExportWidget() = default;

vtkKivoSegmentationNode* qKivoSegmentationFileExportWidget::segmentationNode() const
{
  Q_D(const qKivoSegmentationFileExportWidget);
  return d->SegmentationNode;
}

QString qKivoSegmentationFileExportWidget::segmentationNodeID() const
{
  Q_D(const qKivoSegmentationFileExportWidget);
  return d->SegmentationNode && d->SegmentationNode->GetID() ? QString(d->SegmentationNode->GetID())
                                                             : QString();
}

QString qKivoSegmentationFileExportWidget::settingsKey() const
{
  Q_D(const qKivoSegmentationFileExportWidget);
  return d->SettingsKey;
}

// Replaces what the panel shows with the values stored under the new key. The current values are
// not saved under the old key first.
void qKivoSegmentationFileExportWidget::setSettingsKey(const QString& key)
{
  Q_D(qKivoSegmentationFileExportWidget);
  d->SettingsKey = key;
  this->updateWidgetFromSettings();
}

//-----------------------------------------------------------------------------
void qKivoSegmentationFileExportWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoSegmentationFileExportWidget);
  Superclass::setKivoScene(scene);
  // The selector may have changed its choice while it took on the new scene, so the segmentation's
  // table is shown again afterwards.
  d->showColorTable();
}

// Takes a node of any type, for callers that have only the base class. A node that is not a
// segmentation becomes null and so clears the panel.
void qKivoSegmentationFileExportWidget::setSegmentationNode(vtkKivoNode* node)
{
  this->setSegmentationNode(vtkKivoSegmentationNode::SafeDownCast(node));
}

void qKivoSegmentationFileExportWidget::setSegmentationNode(vtkKivoSegmentationNode* node)
{
  Q_D(qKivoSegmentationFileExportWidget);
  // Read before the member is overwritten, since the observer needs the old node to detach from
  // it.
  vtkKivoSegmentationNode* previous = d->SegmentationNode;
  d->Observer->addConnection(previous, node, vtkCommand::ModifiedEvent, this,
                             SLOT(updateWidgetFromKivo()));
  d->Observer->addConnection(previous, node,
                             vtkKivoSegmentationNode::ReferenceImageGeometryChangedEvent, this,
                             SLOT(onSegmentationReferenceImageGeometryChanged()));
  d->SegmentationNode = node;
  this->setEnabled(node != nullptr);
  d->showColorTable();
  // Setting the same segmentation again leaves the user's choice of reference volume alone.
  if (node && node != previous)
  {
    d->showReferenceVolume();
  }
}

void qKivoSegmentationFileExportWidget::updateWidgetFromKivo()
{
  Q_D(qKivoSegmentationFileExportWidget);
  d->showColorTable();
}

void qKivoSegmentationFileExportWidget::onSegmentationReferenceImageGeometryChanged()
{
  Q_D(qKivoSegmentationFileExportWidget);
  d->showReferenceVolume();
}

//-----------------------------------------------------------------------------
void qKivoSegmentationFileExportWidget::updateWidgetFromSettings()
{
  Q_D(qKivoSegmentationFileExportWidget);
  // Without a key the controls keep what they show.
  if (d->SettingsKey.isEmpty())
  {
    return;
  }
  QSettings settings;
  const QString key = d->SettingsKey;
  const QString format = settings.value(key + "/FileFormat", "STL").toString();
  d->FileFormatComboBox->setCurrentIndex(d->FileFormatComboBox->findText(format, Qt::MatchExactly));
  // Called directly because setCurrentIndex() emits nothing when the index stays the same, and the
  // controls would then not be adapted. Running twice does no harm, as the method only sets flags
  // from the format.
  this->setFileFormat(format);
  d->DestinationFolderButton->setDirectory(
    toHomeAbsolute(settings.value(key + "/DestinationFolder", ".").toString()));
  d->VisibleSegmentsOnlyCheckBox->setChecked(
    settings.value(key + "/VisibleSegmentsOnly", false).toBool());
  // One stored flag fills both merge boxes, of which setFileFormat() shows one at a time.
  const bool merge = settings.value(key + "/MergeIntoSingleFile", false).toBool();
  d->MergeIntoSingleSTLFileCheckBox->setChecked(merge);
  d->MergeIntoSingleOBJFileCheckBox->setChecked(merge);
  d->SizeScaleSpinBox->setValue(settings.value(key + "/SizeScale", 1.0).toDouble());
  d->ShowDestinationFolderOnExportCompleteCheckBox->setChecked(
    settings.value(key + "/ShowDestinationFolderOnExportComplete", true).toBool());
  // Looked up by text, so the stored choice survives a reordering of the items.
  d->CoordinateSystemComboBox->setCurrentIndex(d->CoordinateSystemComboBox->findText(
    settings.value(key + "/CoordinateSystem", "LPS").toString(), Qt::MatchExactly));
}

// exportToFiles() calls this before it writes, so the choices are kept even when the export fails
// or is cancelled.
void qKivoSegmentationFileExportWidget::updateSettingsFromWidget()
{
  Q_D(qKivoSegmentationFileExportWidget);
  if (d->SettingsKey.isEmpty())
  {
    return;
  }
  QSettings settings;
  const QString key = d->SettingsKey;
  settings.setValue(key + "/FileFormat", d->FileFormatComboBox->currentText());
  settings.setValue(key + "/DestinationFolder",
                    toHomeRelative(d->DestinationFolderButton->directory()));
  settings.setValue(key + "/VisibleSegmentsOnly", d->VisibleSegmentsOnlyCheckBox->isChecked());
  settings.setValue(key + "/MergeIntoSingleFile", d->MergeIntoSingleSTLFileCheckBox->isChecked());
  settings.setValue(key + "/SizeScale", d->SizeScaleSpinBox->value());
  settings.setValue(key + "/ShowDestinationFolderOnExportComplete",
                    d->ShowDestinationFolderOnExportCompleteCheckBox->isChecked());
  settings.setValue(key + "/CoordinateSystem", d->CoordinateSystemComboBox->currentText());
}

//-----------------------------------------------------------------------------
void qKivoSegmentationFileExportWidget::setFileFormat(const QString& format)
{
  Q_D(qKivoSegmentationFileExportWidget);
  // The flags below are set on the controls themselves. While the whole panel is disabled they
  // have no visible effect, but Qt remembers them and they apply once a segmentation is set.
  const bool surface = isSurfaceFormat(format);
  // Just one of the two merge boxes is visible. For NRRD and NIFTI that is the OBJ box, greyed out
  // by the enabled flag below.
  d->MergeIntoSingleSTLFileCheckBox->setVisible(format == "STL");
  d->MergeIntoSingleOBJFileCheckBox->setVisible(format != "STL");
  d->MergeIntoSingleSTLFileCheckBox->setEnabled(surface);
  d->MergeIntoSingleOBJFileCheckBox->setEnabled(surface);
  d->CoordinateSystemComboBox->setEnabled(surface);
  d->SizeScaleSpinBox->setEnabled(surface);
  // These controls matter only for labelmaps, so they are enabled exactly when the surface options
  // above are not.
  d->ReferenceVolumeComboBox->setEnabled(!surface);
  d->UseCompressionCheckBox->setEnabled(!surface);
  d->UseColorTableValuesCheckBox->setEnabled(!surface);
  // Needs both a labelmap format and the ticked box. setUseLabelsFromColorNode() applies the same
  // rule when the box is toggled.
  d->ColorTableNodeSelector->setEnabled(!surface && d->UseColorTableValuesCheckBox->isChecked());
}

void qKivoSegmentationFileExportWidget::setColorNodeID(const QString& id)
{
  Q_D(qKivoSegmentationFileExportWidget);
  // Without a segmentation there is nowhere to store the choice, so it is dropped.
  if (d->SegmentationNode)
  {
    // The temporary UTF-8 buffer lives until the end of this statement, which covers the call.
    d->SegmentationNode->SetLabelmapConversionColorTableNodeID(id.toUtf8().constData());
  }
}

void qKivoSegmentationFileExportWidget::setUseLabelsFromColorNode(bool)
{
  // The argument is ignored and the state is read from the box. isEnabled() would be false while
  // the panel is disabled and would leave the selector disabled after a segmentation arrives;
  // isEnabledTo() leaves the panel's own state out.
  Q_D(qKivoSegmentationFileExportWidget);
  // Within this panel: the panel itself is disabled while it has no segmentation.
  d->ColorTableNodeSelector->setEnabled(d->UseColorTableValuesCheckBox->isEnabledTo(this) &&
                                        d->UseColorTableValuesCheckBox->isChecked());
}

//-----------------------------------------------------------------------------
int qKivoSegmentationFileExportWidget::askToCrop(ctkMessageBox* box)
{
  return box->exec();
}

void qKivoSegmentationFileExportWidget::warnExportFailed(const QString& title, const QString& text)
{
  QMessageBox::warning(this, title, text);
}

// Works in two stages. The inner block gathers the choices and writes under a busy cursor; the
// code after it reports the outcome with the normal cursor restored.
void qKivoSegmentationFileExportWidget::exportToFiles()
{
  Q_D(qKivoSegmentationFileExportWidget);
  bool written = false;
  bool nothingVisible = false;
  const QString folder = d->DestinationFolderButton->directory();
  {
    BusyCursor busy;
    this->updateSettingsFromWidget();

    // Stays null unless the box for visible segments is ticked and the segmentation has a display
    // node of the expected type.
    vtkSmartPointer<vtkStringArray> segmentIDs;
    vtkKivoSegmentationDisplayNode* displayNode =
      d->SegmentationNode
        ? vtkKivoSegmentationDisplayNode::SafeDownCast(d->SegmentationNode->GetDisplayNode())
        : nullptr;
    if (d->VisibleSegmentsOnlyCheckBox->isChecked() && displayNode)
    {
      segmentIDs = vtkSmartPointer<vtkStringArray>::New();
      displayNode->GetVisibleSegmentIDs(segmentIDs);
      // The logic reads an empty list as every segment: with none visible, nothing is written.
      nothingVisible = segmentIDs->GetNumberOfValues() == 0;
    }

    const QString format = d->FileFormatComboBox->currentText();
    const QString upperFormat = format.toUpper();
    if (nothingVisible)
    {
      // Told below, once the cursor is back.
    }
    else if (upperFormat == "STL" || upperFormat == "OBJ")
    {
      // The OBJ box is the merge flag while OBJ is chosen: its state is what the user sees.
      const bool merge = upperFormat == "OBJ" ? d->MergeIntoSingleOBJFileCheckBox->isChecked()
                                              : d->MergeIntoSingleSTLFileCheckBox->isChecked();
      // The coordinate argument is true for the text "LPS" and false for any other choice.
      written = vtkOrvexSegmentationsModuleLogic::ExportSegmentsClosedSurfaceRepresentationToFiles(
        folder.toStdString(), d->SegmentationNode, segmentIDs, format.toStdString(),
        d->CoordinateSystemComboBox->currentText() == "LPS", d->SizeScaleSpinBox->value(), merge);
    }
    else if (upperFormat == "NRRD" || upperFormat == "NIFTI")
    {
      // NIFTI becomes "nii.gz" with compression ticked and "nii" without, while NRRD is passed on
      // as its own format text.
      QString extension = format;
      if (format == "NIFTI")
      {
        extension = d->UseCompressionCheckBox->isChecked() ? "nii.gz" : "nii";
      }
      // Null when the box is unticked or no colour table is selected.
      vtkKivoColorTableNode* colorTable =
        d->UseColorTableValuesCheckBox->isChecked()
          ? vtkKivoColorTableNode::SafeDownCast(d->ColorTableNodeSelector->currentNode())
          : nullptr;
      vtkKivoVolumeNode* referenceVolume =
        vtkKivoVolumeNode::SafeDownCast(d->ReferenceVolumeComboBox->currentNode());
      // The question about cropping comes up only when a reference volume is chosen and the
      // segments reach outside it.
      if (referenceVolume && d->SegmentationNode &&
          vtkOrvexSegmentationsModuleLogic::IsEffectiveExentOutsideReferenceVolume(
            referenceVolume, d->SegmentationNode, segmentIDs))
      {
        ctkMessageBox* box = new ctkMessageBox(this);
        // Qt deletes the box once it is closed, so it must not be used after askToCrop() returns.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(tr("Exporting may erase data"));
        box->setIcon(QMessageBox::Warning);
        box->setText(tr("The current segmentation does not completely fit into the new "
                        "geometry.\nDo you want to crop the segmentation?\n"));
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDontShowAgainSettingsKey("Segmentations/AlwaysCropDuringSegmentationFileExport");
        if (this->askToCrop(box) != QMessageBox::Ok)
        {
          // Cancelling is not a failure: no file is written, no warning is shown and no signal is
          // emitted. The BusyCursor destructor still restores the cursor.
          return;
        }
      }
      written = vtkOrvexSegmentationsModuleLogic::ExportSegmentsBinaryLabelmapRepresentationToFiles(
        folder.toStdString(), d->SegmentationNode, segmentIDs, extension.toStdString(),
        d->UseCompressionCheckBox->isChecked(), referenceVolume, 5, colorTable);
    }
  }
  // Handled before the test of written, which is also false in this case and would bring up the
  // general failure message instead.
  if (nothingVisible)
  {
    this->warnExportFailed(tr("Export failed"), tr("No segment is visible: nothing was exported."));
    return;
  }
  // Also reached for a format that matches neither branch above, since written then keeps its
  // initial false.
  if (!written)
  {
    this->warnExportFailed(tr("Export failed"),
                           tr("Failed to export segments to folder %1.\nSee the application "
                              "log for details.")
                             .arg(QDir::toNativeSeparators(folder)));
    return;
  }
  if (d->ShowDestinationFolderOnExportCompleteCheckBox->isChecked())
  {
    this->showDestinationFolder();
  }
  emit exportToFilesDone();
}

// Opens the folder with the desktop's file manager. It is run by its button as well as after an
// export, and reads the folder at the time of the call.
void qKivoSegmentationFileExportWidget::showDestinationFolder()
{
  Q_D(qKivoSegmentationFileExportWidget);
  QDesktopServices::openUrl(QUrl::fromLocalFile(d->DestinationFolderButton->directory()));
}

#include "moc_qKivoSegmentationFileExportWidget.cpp"
