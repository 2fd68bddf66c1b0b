/*
 * Edits the compression settings for writing one node and collects them, with the node's ID, in
 * the options' Properties. setObject loads the controls from the node's storage node; the controls
 * then report changes to the two setter slots, which store them as properties. Loading goes
 * through the same connections as a user's click, so it can store values as well.
 */
#include "qOrvexNodeWriterOptionsWidget.h"

#include "qOrvexNodeWriterOptionsWidget_p.h"

#include <vtkKivoStorableNode.h>
#include <vtkKivoStorageNode.h>

//-----------------------------------------------------------------------------
qOrvexNodeWriterOptionsWidgetPrivate::~qOrvexNodeWriterOptionsWidgetPrivate() = default;

//-----------------------------------------------------------------------------
void qOrvexNodeWriterOptionsWidgetPrivate::setupUi(QWidget* widget)
{
  // The qualified call reaches the generated form code; an unqualified one would call this virtual
  // method again without end.
  this->Ui_qOrvexNodeWriterOptionsWidget::setupUi(widget);
  QObject::connect(this->UseCompressionCheckBox, SIGNAL(toggled(bool)), widget,
                   SLOT(setUseCompression(bool)));
  // The signature in SLOT picks the int overload; the QString one only selects an entry and so
  // ends up in this slot.
  QObject::connect(this->CompressionParameterSelector, SIGNAL(currentIndexChanged(int)), widget,
                   SLOT(setCompressionParameter(int)));
}

//-----------------------------------------------------------------------------
qOrvexNodeWriterOptionsWidget::qOrvexNodeWriterOptionsWidget(QWidget* parent)
  : qOrvexNodeWriterOptionsWidget(new qOrvexNodeWriterOptionsWidgetPrivate, parent)
{
  // Only this constructor builds the form. The one that takes a private object leaves that to the
  // derived editor.
  Q_D(qOrvexNodeWriterOptionsWidget);
  d->setupUi(this);
}

//-----------------------------------------------------------------------------
qOrvexNodeWriterOptionsWidget::qOrvexNodeWriterOptionsWidget(
  qOrvexNodeWriterOptionsWidgetPrivate* pimpl, QWidget* parent)
  : Superclass(pimpl, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexNodeWriterOptionsWidget::~qOrvexNodeWriterOptionsWidget() = default;

//-----------------------------------------------------------------------------
bool qOrvexNodeWriterOptionsWidget::isValid() const
{
  Q_D(const qOrvexNodeWriterOptionsWidget);
  return d->Properties.contains("nodeID") && d->Properties.contains("fileName");
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterOptionsWidget::setObject(vtkObject* object)
{
  Q_D(qOrvexNodeWriterOptionsWidget);
  vtkKivoStorableNode* storableNode = vtkKivoStorableNode::SafeDownCast(object);
  if (storableNode)
  {
    d->Properties["nodeID"] = QString::fromUtf8(storableNode->GetID());
  }
  else
  {
    // Without this ID isValid turns false, so the editor cannot be taken as ready for a node given
    // earlier.
    d->Properties.remove("nodeID");
  }

  vtkKivoStorageNode* storageNode = storableNode ? storableNode->GetStorageNode() : nullptr;
  d->UseCompressionCheckBox->setEnabled(storageNode != nullptr);
  if (storageNode)
  {
    // A change of the box or of the preset stores the new value through the connections.
    d->UseCompressionCheckBox->setChecked(storageNode->GetUseCompression() == 1);
    // Presets belong to one storage node, so those of the previous object go first.
    d->CompressionParameterSelector->clear();
    for (const vtkKivoStorageNode::CompressionPreset& preset : storageNode->GetCompressionPresets())
    {
      // The first item added to an empty combo box becomes current and is stored at once;
      // selecting the storage node's own parameter after the loop replaces it.
      d->CompressionParameterSelector->addItem(QString::fromStdString(preset.DisplayName),
                                               QString::fromStdString(preset.CompressionParameter));
    }
    this->setCompressionParameter(QString::fromStdString(storageNode->GetCompressionParameter()));
  }
  d->CompressionParameterSelector->setVisible(d->CompressionParameterSelector->count() > 0);
  // Worked out again here because setChecked sends no signal when the box already had that state.
  d->CompressionParameterSelector->setEnabled(storageNode &&
                                              d->UseCompressionCheckBox->isChecked());
  this->updateValid();
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterOptionsWidget::setUseCompression(bool use)
{
  Q_D(qOrvexNodeWriterOptionsWidget);
  d->Properties["useCompression"] = use ? 1 : 0;
  d->CompressionParameterSelector->setEnabled(d->UseCompressionCheckBox->isChecked());
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterOptionsWidget::setCompressionParameter(int index)
{
  Q_D(qOrvexNodeWriterOptionsWidget);
  d->Properties["compressionParameter"] =
    d->CompressionParameterSelector->itemData(index).toString();
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterOptionsWidget::setCompressionParameter(QString parameter)
{
  Q_D(qOrvexNodeWriterOptionsWidget);
  // findData gives -1 for an unknown parameter, and index -1 clears the selection.
  const int index = d->CompressionParameterSelector->findData(
    parameter, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  d->CompressionParameterSelector->setCurrentIndex(index);
}

//-----------------------------------------------------------------------------
bool qOrvexNodeWriterOptionsWidget::showUseCompression() const
{
  Q_D(const qOrvexNodeWriterOptionsWidget);
  // isVisible would be false for as long as the editor itself is not on screen; isVisibleTo
  // ignores that.
  return d->UseCompressionCheckBox->isVisibleTo(this);
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterOptionsWidget::setShowUseCompression(bool show)
{
  Q_D(qOrvexNodeWriterOptionsWidget);
  d->UseCompressionCheckBox->setVisible(show);
  // An empty preset list stays hidden even when compression is offered.
  d->CompressionParameterSelector->setVisible(show && d->CompressionParameterSelector->count() > 0);
}

#include "moc_qOrvexNodeWriterOptionsWidget.cpp"
