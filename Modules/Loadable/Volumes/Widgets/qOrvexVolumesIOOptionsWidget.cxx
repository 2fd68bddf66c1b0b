/*
 * Keeps the load options in step with the form's controls. The connected controls report to
 * updateProperties, which rewrites the entries from the controls' state, so other methods only
 * have to set controls. setFileNames derives names and flags from the file names and sends them
 * along that path before it passes the list to the base class. The label map box also drives
 * updateColorSelector, whose choice returns through the colour combo box's signal.
 */
#include "qOrvexVolumesIOOptionsWidget.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexIOOptions_p.h"
#include "ui_qOrvexVolumesIOOptionsWidget.h"

#include <ctkFlowLayout.h>

#include <vtkKivoColorLogic.h>
#include <vtkKivoScene.h>
#include <vtkKivoVolumeArchetypeStorageNode.h>
#include <vtkOrvexApplicationLogic.h>

#include <vtkSmartPointer.h>

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

//-----------------------------------------------------------------------------
class qOrvexVolumesIOOptionsWidgetPrivate
  : public qOrvexIOOptionsPrivate
  , public Ui_qOrvexVolumesIOOptionsWidget
{
};

namespace
{
/// Names made of digits and punctuation only are numbers of a series.
const QRegularExpression NumberName(
  QRegularExpression::anchoredPattern("[0-9\\.\\-\\_\\@\\(\\)\\~]+"));
/// "label", "Labels", "seg" as a word or between underscores.
const QRegularExpression LabelWord("(\\b|_)([Ll]abel(s)?)(\\b|_)");
// The underscore needs its own alternative because it counts as a word character, so \b does not
// match between it and a letter. "brain_seg" and "seg-1" match; "segment" and "SEG" do not.
const QRegularExpression SegWord("(\\b|_)([Ss]eg)(\\b|_)");
} // namespace

//-----------------------------------------------------------------------------
qOrvexVolumesIOOptionsWidget::qOrvexVolumesIOOptionsWidget(QWidget* parent)
  : Superclass(new qOrvexVolumesIOOptionsWidgetPrivate, parent)
{
  Q_D(qOrvexVolumesIOOptionsWidget);
  d->setupUi(this);
  // Must follow setupUi, which creates the controls and the layout replaced here.
  ctkFlowLayout::replaceLayout(this);

  connect(d->NameLineEdit, SIGNAL(textChanged(QString)), this, SLOT(updateProperties()));
  for (QCheckBox* box : { d->LabelMapCheckBox, d->CenteredCheckBox, d->SingleFileCheckBox,
                          d->OrientationCheckBox, d->ShowCheckBox })
  {
    connect(box, SIGNAL(toggled(bool)), this, SLOT(updateProperties()));
  }
  connect(d->ColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(updateProperties()));
  // Slots run in the order of connection: updateProperties first stores the flag with the old
  // colour node, then this slot changes the node, and the combo box's signal stores the new one.
  connect(d->LabelMapCheckBox, SIGNAL(toggled(bool)), this, SLOT(updateColorSelector()));

  // Writes the first properties.
  d->SingleFileCheckBox->setChecked(true);
}

//-----------------------------------------------------------------------------
qOrvexVolumesIOOptionsWidget::~qOrvexVolumesIOOptionsWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidget::updateProperties()
{
  Q_D(qOrvexVolumesIOOptionsWidget);
  const QString text = d->NameLineEdit->text();
  // Splitting an empty text would give a list with one empty name, so the key is removed instead.
  if (text.isEmpty())
  {
    d->Properties.remove("name");
  }
  else
  {
    QStringList names;
    // Trimming undoes the space that setFileNames puts after each ";": "brain; mask" gives "brain"
    // and "mask". An empty piece, as in "a;;b", stays in the list, so later names keep their
    // position.
    for (const QString& name : text.split(';'))
    {
      names << name.trimmed();
    }
    d->Properties["name"] = names;
  }
  // Each flag is rewritten whichever control sent the signal, so one slot serves them all.
  d->Properties["labelmap"] = d->LabelMapCheckBox->isChecked();
  d->Properties["center"] = d->CenteredCheckBox->isChecked();
  d->Properties["singleFile"] = d->SingleFileCheckBox->isChecked();
  d->Properties["discardOrientation"] = d->OrientationCheckBox->isChecked();
  d->Properties["show"] = d->ShowCheckBox->isChecked();
  d->Properties["colorNodeID"] = d->ColorTableComboBox->currentNodeID();
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidget::updateColorSelector()
{
  Q_D(qOrvexVolumesIOOptionsWidget);
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  vtkOrvexApplicationLogic* applicationLogic = app ? app->applicationLogic() : nullptr;
  vtkKivoColorLogic* colorLogic = applicationLogic ? applicationLogic->GetColorLogic() : nullptr;
  // Without an application or its logics the current colour node stays selected.
  if (!colorLogic)
  {
    return;
  }
  const char* colorNodeID = d->LabelMapCheckBox->isChecked()
                              ? colorLogic->GetDefaultLabelMapColorNodeID()
                              : colorLogic->GetDefaultVolumeColorNodeID();
  d->ColorTableComboBox->setCurrentNodeID(QString::fromUtf8(colorNodeID ? colorNodeID : ""));
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidget::setFileName(const QString& fileName)
{
  this->setFileNames(QStringList() << fileName);
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidget::setFileNames(const QStringList& fileNames)
{
  Q_D(qOrvexVolumesIOOptionsWidget);

  // Only the extension rules of the storage node are needed: the node is made by the scene's
  // class registry and never added, so the scene does not change.
  vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode> storageNode;
  if (vtkKivoScene* scene = this->kivoScene())
  {
    vtkSmartPointer<vtkKivoNode> node;
    // CreateNodeByClass returns a reference that the caller owns. TakeReference adopts it without
    // raising the count; a plain assignment would leak the node.
    node.TakeReference(scene->CreateNodeByClass("vtkKivoVolumeArchetypeStorageNode"));
    // Adds a reference of its own, so the storage node outlives the local pointer.
    storageNode = vtkKivoVolumeArchetypeStorageNode::SafeDownCast(node);
  }
  // Covers a missing scene as well as a node that could not be created, so the loop below can use
  // storageNode without a check.
  if (!storageNode)
  {
    qWarning() << "qOrvexVolumesIOOptionsWidget::setFileNames: kivoScene is invalid, node name "
                  "may not be determined accurately";
    storageNode = vtkSmartPointer<vtkKivoVolumeArchetypeStorageNode>::New();
  }

  QStringList names;
  bool labelMap = false;
  bool numberName = false;
  bool numberExtension = false;
  for (const QString& fileName : fileNames)
  {
    const QFileInfo fileInfo(fileName);
    QString baseName = fileInfo.baseName();
    // A directory or a path that does not exist adds no name and leaves the number flags alone,
    // but its base name is still searched for label words.
    if (fileInfo.isFile())
    {
      baseName = QString::fromStdString(
        storageNode->GetFileNameWithoutExtension(fileInfo.fileName().toUtf8().constData()));
      names << baseName;
      // The last file decides.
      numberName = NumberName.match(baseName).hasMatch();
      // Only the success flag matters, not the number: "slice.012" sets it to true and
      // "slice.nrrd" to false.
      fileInfo.suffix().toInt(&numberExtension);
    }
    // One matching file is enough here, unlike the number flags, which each file overwrites.
    labelMap =
      labelMap || LabelWord.match(baseName).hasMatch() || SegWord.match(baseName).hasMatch();
  }

  // The controls' signals write the properties.
  d->NameLineEdit->setText(names.join("; "));
  // Either sign of a series turns the box off: a name like "001-02" or an extension like ".012".
  d->SingleFileCheckBox->setChecked(!numberName && !numberExtension);
  d->LabelMapCheckBox->setChecked(labelMap);

  this->Superclass::setFileNames(fileNames);
  // Called directly because toggled is not emitted when the label map box keeps its state, and the
  // colour node would then stay as it was.
  this->updateColorSelector();
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidget::updateGUI(const qOrvexIO::IOProperties& properties)
{
  Q_D(qOrvexVolumesIOOptionsWidget);
  this->Superclass::updateGUI(properties);
  // An absent key leaves the box as it is. A changed box emits toggled, which writes the value
  // back into the properties.
  if (properties.contains("singleFile"))
  {
    d->SingleFileCheckBox->setChecked(properties.value("singleFile").toBool());
  }
}

#include "moc_qOrvexVolumesIOOptionsWidget.cpp"
