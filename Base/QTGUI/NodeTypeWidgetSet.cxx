/*
 * Builds and runs the format row for one node class. The constructor fills the combo box from the
 * IO manager's writer formats, preselects one and calls updateOptionsWidget(); later choices
 * arrive through formatChangedSlot() and take the same path. That path looks up the format text in
 * a hash, asks the IO manager on a miss, and ends in changeCurrentOptionsWidget(), which keeps the
 * stack's page, its focus settings and currentOptionsWidget in step. The node is held weakly, so
 * it can become null while the widgets live on.
 */
#include "NodeTypeWidgetSet.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileWriterOptionsWidget.h"

#include "vtkDataFileFormatHelper.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"

#include <vtkSmartPointer.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace
{
/// The set's texts belong to the export node dialog, which shows them.
QString exportDialogTr(const char* text)
{
  return QCoreApplication::translate("qOrvexExportNodeDialog", text);
}

qOrvexCoreIOManager* coreIOManager()
{
  // Null without an application; the constructor turns that into an exception,
  // updateOptionsWidget() into a logged failure.
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  return application ? application->coreIOManager() : nullptr;
}

QString nodeName(vtkKivoStorableNode* node)
{
  return node && node->GetName() ? QString::fromUtf8(node->GetName()) : QString();
}

QString className(vtkKivoStorableNode* node)
{
  return node ? QString::fromUtf8(node->GetClassName()) : QString();
}

/// The default write extension (without dot) of the storage class the node would be given.
QString defaultStorageExtension(vtkKivoStorableNode* node, vtkKivoScene* scene)
{
  // The node must not be null here, which the constructor has checked. An empty result is no
  // error: the combo box then starts without a selection.
  const std::string storageClass = node->GetDefaultStorageNodeClassName();
  if (storageClass.empty() || !scene)
  {
    return QString();
  }
  vtkSmartPointer<vtkKivoNode> created;
  // TakeReference() adopts the reference of the new node without adding one, so this temporary
  // storage node is released when the function returns.
  created.TakeReference(scene->CreateNodeByClass(storageClass.c_str()));
  auto* storage = vtkKivoStorageNode::SafeDownCast(created);
  return storage && storage->GetDefaultWriteFileExtension()
           ? QString::fromUtf8(storage->GetDefaultWriteFileExtension())
           : QString();
}
} // namespace

//-----------------------------------------------------------------------------
NodeTypeWidgetSet::NodeTypeWidgetSet(QWidget* parent, vtkKivoStorableNode* storableNode,
                                     vtkKivoScene* scene)
  : node(storableNode)
  , nodeType(className(storableNode))
{
  // The initializers above have already run, which is why className() accepts null. Throwing
  // before the frame exists leaves nothing to clean up.
  if (!storableNode)
  {
    throw std::runtime_error("NodeTypeWidgetSet: No node given.");
  }
  this->frame = new QFrame(parent);
  // A failed construction runs no destructor: the widgets made so far would stay behind in the
  // dialog.
  try
  {
    this->frameLayout = new QVBoxLayout(this->frame);
    this->exportFormatComboBox = new QComboBox(this->frame);
    this->exportFormatComboBox->setObjectName("ExportFormatComboBox");
    this->optionsStackedWidget = new QStackedWidget(this->frame);
    this->optionsStackedWidget->setObjectName("OptionsStackedWidget");
    // The blank page has to be added first: makeOptionsStackedWidgetBlank() relies on it being at
    // index 0.
    this->optionsStackedWidget->addWidget(new QWidget);
    this->frameLayout->addWidget(this->exportFormatComboBox);
    this->frameLayout->addWidget(this->optionsStackedWidget);

    qOrvexCoreIOManager* ioManager = coreIOManager();
    if (!ioManager)
    {
      throw std::runtime_error("NodeTypeWidgetSet: Core IO manager not found.");
    }

    QString defaultExtension;
    QString preferredSuffix;
    if (vtkKivoStorageNode* storage = storableNode->GetStorageNode())
    {
      defaultExtension = QString::fromUtf8(
        storage->GetDefaultWriteFileExtension() ? storage->GetDefaultWriteFileExtension() : "");
      preferredSuffix = ioManager->completeOrvexWritableFileNameSuffix(storableNode);
    }
    else
    {
      defaultExtension = defaultStorageExtension(storableNode, scene);
      // No format extension is a bare dot, so the default extension decides.
      preferredSuffix = ".";
    }

    // Stays -1 until a format matches. If several formats share the preferred suffix, the last one
    // wins.
    int preferredIndex = -1;
    for (const QString& format : ioManager->fileWriterExtensions(storableNode))
    {
      const QString extension = QString::fromStdString(
        vtkDataFileFormatHelper::GetFileExtensionFromFormatString(format.toUtf8().constData()));
      this->exportFormatComboBox->addItem(format, extension);
      if (extension == preferredSuffix)
      {
        preferredIndex = this->exportFormatComboBox->count() - 1;
      }
    }
    if (preferredIndex < 0 && !defaultExtension.isEmpty())
    {
      // The stored extensions start with a dot and the default one does not: "nrrd" is searched as
      // ".nrrd". Here the first matching format wins.
      preferredIndex = this->exportFormatComboBox->findData("." + defaultExtension);
    }
    if (preferredIndex >= 0)
    {
      this->exportFormatComboBox->setCurrentIndex(preferredIndex);
    }
    else
    {
      // A combo box shows a text that is not among its items only through a line edit, so it is
      // made editable for the prompt, and read-only so that nobody can type a format.
      this->exportFormatComboBox->setCurrentIndex(-1);
      this->exportFormatComboBox->setEditable(true);
      this->exportFormatComboBox->lineEdit()->setReadOnly(true);
      this->exportFormatComboBox->lineEdit()->setText(exportDialogTr("Select a format"));
    }

    // Connected only now, so that neither the preselection nor the prompt text runs the slot; the
    // call below makes the first options widget.
    QObject::connect(this->exportFormatComboBox, &QComboBox::currentTextChanged, this,
                     &NodeTypeWidgetSet::formatChangedSlot);

    if (!this->updateOptionsWidget())
    {
      throw std::runtime_error(
        ("NodeTypeWidgetSet: Unable to initialize options widget for " + nodeName(storableNode))
          .toStdString());
    }
  }
  catch (...)
  {
    // Deleting the frame also deletes its children: the combo box, the stack and the options
    // widgets on it. The label is created after this block, so it needs no cleanup.
    delete this->frame;
    throw;
  }

  this->label = new QLabel(parent);
  this->label->setObjectName("ExportFormatLabel");
  this->setLabelText(QString());
}

//-----------------------------------------------------------------------------
NodeTypeWidgetSet::~NodeTypeWidgetSet() = default;

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::formatChangedSlot()
{
  // The first choice of the user ends the "Select a format" state.
  this->exportFormatComboBox->setEditable(false);
  // The result is not needed here: each failing path has logged its message, and the set stays
  // usable for another format.
  this->updateOptionsWidget();
}

//-----------------------------------------------------------------------------
bool NodeTypeWidgetSet::updateOptionsWidget()
{
  // In the prompt state this is the text of the line edit, so the prompt itself serves as the
  // format.
  const QString format = this->exportFormatComboBox->currentText();
  // value() gives null for an unknown format. Formats without options are not stored, so they are
  // asked for again each time they are chosen.
  if (qOrvexFileWriterOptionsWidget* known = this->optionsWidgets.value(format))
  {
    this->changeCurrentOptionsWidget(known);
    return true;
  }
  qOrvexCoreIOManager* ioManager = coreIOManager();
  if (!ioManager)
  {
    qCritical() << Q_FUNC_INFO << "failed: Core IO manager not found.";
    return false;
  }
  qOrvexIOOptions* options = ioManager->fileWriterOptions(this->node, format);
  if (!options)
  {
    this->changeCurrentOptionsWidget(nullptr);
    return true;
  }
  // Options need not be widgets; only those that are can become a page of the stack.
  auto* widget = dynamic_cast<qOrvexFileWriterOptionsWidget*>(options);
  if (!widget)
  {
    // Nothing has taken ownership of the options yet, so they are deleted here.
    delete options;
    qCritical() << Q_FUNC_INFO << "failed: Unable to get options widget for"
                << nodeName(this->node);
    this->changeCurrentOptionsWidget(nullptr);
    return false;
  }
  // The stack becomes the owner. This must come before changeCurrentOptionsWidget(), which refuses
  // a widget that is not on the stack.
  this->optionsStackedWidget->addWidget(widget);
  widget->setObject(this->node);
  widget->setMinimumSize(widget->sizeHint());
  // Tabbing into the options reaches their first control.
  QWidget* next = widget->nextInFocusChain();
  // The focus chain is a ring: for a widget without controls, the next entry is the widget itself
  // or one outside it, and neither may become the proxy.
  if (next && next != widget && widget->isAncestorOf(next))
  {
    // Set before the proxy, because Qt passes a focus policy on to an existing proxy and would
    // overwrite the control's own.
    widget->setFocusPolicy(Qt::TabFocus);
    widget->setFocusProxy(next);
  }
  else
  {
    widget->setFocusPolicy(Qt::NoFocus);
  }
  this->changeCurrentOptionsWidget(widget);
  this->optionsWidgets.insert(format, widget);
  return true;
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::changeCurrentOptionsWidget(qOrvexFileWriterOptionsWidget* widget)
{
  // A foreign widget is treated like null, so the blank page shows rather than the options of the
  // previous format.
  if (widget && this->optionsStackedWidget->indexOf(widget) < 0)
  {
    qCritical() << Q_FUNC_INFO
                << "has detected an error: options widget is not part of its associated stacked "
                   "widget.";
    widget = nullptr;
  }
  this->currentOptionsWidget = widget;
  if (!widget)
  {
    this->makeOptionsStackedWidgetBlank();
    // The proxy goes first; otherwise NoFocus would be passed on to the options widget that is
    // leaving, which is used again when its format returns.
    this->optionsStackedWidget->setFocusProxy(nullptr);
    this->optionsStackedWidget->setFocusPolicy(Qt::NoFocus);
    return;
  }
  this->optionsStackedWidget->setCurrentWidget(widget);
  this->optionsStackedWidget->setFocusPolicy(Qt::TabFocus);
  // Focus can travel over two proxies: from the stack to the options widget, and from there to its
  // first control.
  this->optionsStackedWidget->setFocusProxy(widget);
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::makeOptionsStackedWidgetBlank()
{
  this->optionsStackedWidget->setCurrentIndex(0);
}

//-----------------------------------------------------------------------------
QString NodeTypeWidgetSet::formatText() const
{
  return this->exportFormatComboBox->currentText();
}

//-----------------------------------------------------------------------------
QString NodeTypeWidgetSet::extension() const
{
  // Without a selection the data is an invalid QVariant, which becomes an empty string.
  // formatText() returns the prompt in that state, so only the extension tells that no format is
  // chosen.
  return this->exportFormatComboBox->currentData().toString();
}

//-----------------------------------------------------------------------------
QString NodeTypeWidgetSet::getTypeDisplayName() const
{
  return this->node ? QString::fromStdString(this->node->GetTypeDisplayName()) : QString();
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::setLabelText(QString text)
{
  if (text.isEmpty())
  {
    // The indent is reset as well, since the same label may have carried an indented text before.
    this->label->setText(exportDialogTr("Export format:"));
    this->label->setIndent(0);
  }
  else
  {
    this->label->setText(text);
    this->label->setIndent(17);
  }
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::setMemberWidgetVisibility(bool visible)
{
  if (!this->frame || !this->label)
  {
    qCritical() << Q_FUNC_INFO << "failed: Member widgets are invalid!";
    return;
  }
  this->frame->setVisible(visible);
  this->label->setVisible(visible);
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::insertWidgetsAtRow(int row, QFormLayout* layout)
{
  // A row outside the form's range appends at the end. The layout also moves both widgets to the
  // widget it manages.
  layout->insertRow(row, this->label, this->frame);
  this->setMemberWidgetVisibility(true);
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::notifyRemovedFromDialog()
{
  // Only hides the widgets; taking them out of the form's layout is left to the caller.
  this->setMemberWidgetVisibility(false);
}

//-----------------------------------------------------------------------------
void NodeTypeWidgetSet::setFrameStyle(FrameStyle style)
{
  if (style == Framed)
  {
    this->frame->setFrameShape(QFrame::StyledPanel);
    this->frameLayout->setContentsMargins(9, 9, 9, 9);
  }
  else
  {
    this->frame->setFrameShape(QFrame::NoFrame);
    this->frameLayout->setContentsMargins(0, 0, 0, 0);
  }
}

#include "moc_NodeTypeWidgetSet.cpp"
