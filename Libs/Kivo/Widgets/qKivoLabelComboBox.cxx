/*
 * Mirrors the entries of a colour node's lookup table as combo box items and tracks which entry is
 * current. Changes of the node, the "None" option and the text options lead to
 * updateWidgetFromKivo(), which refills the items; choices made by the user or the setters go to
 * the combo box and return through onCurrentIndexChanged(). Both ways end in updateCurrentColor(),
 * which compares with the recorded entry and emits. Entry numbers and item positions differ by one
 * while "None" is enabled, so conversions rely on NoneEnabled matching the items in the box.
 */
#include "qKivoLabelComboBox.h"

#include "qKivoUtils.h"

#include <ctkComboBox.h>

#include <QDebug>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vtkCommand.h>
#include <vtkKivoColorNode.h>
#include <vtkLookupTable.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoLabelComboBoxPrivate
{
  Q_DECLARE_PUBLIC(qKivoLabelComboBox);

protected:
  qKivoLabelComboBox* const q_ptr;

public:
  explicit qKivoLabelComboBoxPrivate(qKivoLabelComboBox& object)
    : q_ptr(&object)
  {
  }
  void init();

  /// The entry of combo box item \a index; -1 for "None" or no item.
  int entryFromIndex(int index) const
  {
    // Without this test, no item (-1) would become -2 when "None" is enabled. With "None", item 0
    // gives -1 and item 3 gives entry 2; without it, item 3 is entry 3.
    if (index < 0)
    {
      return -1;
    }
    return this->NoneEnabled ? index - 1 : index;
  }
  /// The lookup table's colour of \a entry, black entries made opaque;
  /// invalid for -1 or without node.
  QColor entryColor(int entry) const;
  /// Records the combo box's current entry and announces it when it changed.
  void updateCurrentColor();

  ctkComboBox* ComboBox = nullptr;
  bool NoneEnabled = false;
  // Weak, so a node deleted elsewhere reads as null here instead of dangling.
  vtkWeakPointer<vtkKivoColorNode> ColorNode;
  // The entry last announced, not the item position; only updateCurrentColor() writes it.
  int CurrentColor = -1;
  int MaximumColorCount = 0;
  bool ColorNameVisible = true;
  bool LabelValueVisible = false;
};

//----------------------------------------------------------------------------
void qKivoLabelComboBoxPrivate::init()
{
  Q_Q(qKivoLabelComboBox);
  this->ComboBox = new ctkComboBox(q);
  // Shown by the combo box while it has no current item, so an empty selection reads like the
  // "None" item.
  this->ComboBox->setDefaultText("None");
  QVBoxLayout* layout = new QVBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this->ComboBox);
  QObject::connect(this->ComboBox, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onCurrentIndexChanged(int)));
  q->setEnabled(false);
}

//----------------------------------------------------------------------------
QColor qKivoLabelComboBoxPrivate::entryColor(int entry) const
{
  vtkLookupTable* table = this->ColorNode ? this->ColorNode->GetLookupTable() : nullptr;
  if (entry < 0 || !table)
  {
    return QColor();
  }
  double rgba[4] = { 0., 0., 0., 1. };
  table->GetTableValue(entry, rgba);
  // Black entries are usually a transparent background: shown opaque, or
  // their swatch would be invisible.
  if (rgba[0] == 0. && rgba[1] == 0. && rgba[2] == 0.)
  {
    // The test is exact: (0, 0, 0, 0) becomes opaque, while 0.01 in one channel keeps the table's
    // alpha.
    rgba[3] = 1.;
  }
  return QColor::fromRgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
}

//----------------------------------------------------------------------------
void qKivoLabelComboBoxPrivate::updateCurrentColor()
{
  Q_Q(qKivoLabelComboBox);
  const int index = this->ComboBox->currentIndex();
  const int entry = this->entryFromIndex(index);
  // Having no item and having "None" current are both entry -1, so moving between them is silent.
  if (entry == this->CurrentColor)
  {
    return;
  }
  // Recorded before the signals go out, so that a slot asking currentColor() gets the new entry.
  this->CurrentColor = entry;
  emit q->currentColorChanged(this->entryColor(entry));
  emit q->currentColorChanged(index < 0 ? QString() : this->ComboBox->itemText(index));
  emit q->currentColorChanged(entry);
}

//----------------------------------------------------------------------------
qKivoLabelComboBox::qKivoLabelComboBox(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoLabelComboBoxPrivate(*this))
{
  Q_D(qKivoLabelComboBox);
  d->init();
}

//----------------------------------------------------------------------------
qKivoLabelComboBox::~qKivoLabelComboBox() = default;

//----------------------------------------------------------------------------
vtkKivoColorNode* qKivoLabelComboBox::kivoColorNode() const
{
  Q_D(const qKivoLabelComboBox);
  return d->ColorNode;
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setKivoColorNode(vtkKivoNode* node)
{
  Q_D(qKivoLabelComboBox);
  vtkKivoColorNode* colorNode = vtkKivoColorNode::SafeDownCast(node);
  if (colorNode == d->ColorNode)
  {
    return;
  }
  // Needs the old node still in d->ColorNode to stop observing it, so the member is replaced only
  // afterwards.
  this->qvtkReconnect(d->ColorNode, colorNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  this->setEnabled(colorNode != nullptr);
  d->ColorNode = colorNode;
  // The entry number is carried over to the new node: entry 3 stays current when the new list also
  // has an entry 3.
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::updateWidgetFromKivo()
{
  Q_D(qKivoLabelComboBox);
  const int previous = d->CurrentColor;
  {
    // Filled quietly, then the entry that was current is made current again:
    // the current entry is announced once, and only when it changed.
    QSignalBlocker blocker(d->ComboBox);
    // Runs for a null node and for uninitialised names too: both leave the list empty and the
    // entry at -1.
    d->ComboBox->clear();
    vtkKivoColorNode* node = d->ColorNode;
    if (node && !node->GetNamesInitialised())
    {
      qCritical() << "qKivoLabelComboBox::updateWidgetFromKivo - ColorNode names are NOT "
                     "initialized !";
    }
    else if (node)
    {
      if (d->NoneEnabled)
      {
        d->ComboBox->addItem("None");
      }
      vtkLookupTable* table = node->GetLookupTable();
      // A positive maximum is used as it stands; otherwise the table's size counts, and without a
      // table there are no entries.
      const int count = d->MaximumColorCount > 0
                          ? d->MaximumColorCount
                          : (table ? static_cast<int>(table->GetNumberOfColors()) : 0);
      for (int entry = 0; entry < count; ++entry)
      {
        const char* colorName = node->GetColorName(entry);
        // With both parts shown, entry 3 named "bone" reads "3, bone"; setCurrentColor(const
        // QString&) compares against this whole text.
        QStringList parts;
        if (d->LabelValueVisible)
        {
          parts << QString::number(entry);
        }
        if (d->ColorNameVisible)
        {
          // A null name gives an empty part, so the entry still gets its item and positions stay
          // in step with entries.
          parts << QString::fromUtf8(colorName ? colorName : "");
        }
        d->ComboBox->addItem(qKivoUtils::createColorPixmap(this->style(), d->entryColor(entry)),
                             parts.join(", "));
      }
      // Entry 2 goes back to item 3 with "None" and to item 2 without. An entry past the end, such
      // as 5 in a list of 4, falls to the "None" item or, lacking that, to no item.
      int index = -1;
      if (previous >= 0 && previous < count)
      {
        index = d->NoneEnabled ? previous + 1 : previous;
      }
      else if (d->NoneEnabled)
      {
        index = 0;
      }
      // Needed for -1 as well: QComboBox makes the first item added to an empty box current by
      // itself.
      d->ComboBox->setCurrentIndex(index);
    }
  }
  // The blocked signals announced nothing, so the outcome is compared and announced here.
  d->updateCurrentColor();
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::onCurrentIndexChanged(int)
{
  Q_D(qKivoLabelComboBox);
  d->updateCurrentColor();
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setCurrentColor(int index)
{
  Q_D(qKivoLabelComboBox);
  if (index == d->CurrentColor)
  {
    return;
  }
  const int count = d->ComboBox->count();
  // The "None" item takes one of the count: 5 items allow entries -1 to 3, which are items 0 to 4.
  if (d->NoneEnabled && index >= -1 && index <= count - 2)
  {
    // Only the box is set; its signal runs updateCurrentColor(), which records and announces the
    // entry.
    d->ComboBox->setCurrentIndex(index + 1);
  }
  else if (!d->NoneEnabled && index >= 0 && index <= count - 1)
  {
    d->ComboBox->setCurrentIndex(index);
  }
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setCurrentColor(const QString& colorName)
{
  Q_D(qKivoLabelComboBox);
  // findText() gives -1 for a text that is not in the list, which setCurrentIndex() takes as no
  // current item.
  d->ComboBox->setCurrentIndex(
    d->ComboBox->findText(colorName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

//----------------------------------------------------------------------------
int qKivoLabelComboBox::currentColor() const
{
  Q_D(const qKivoLabelComboBox);
  return d->CurrentColor;
}

//----------------------------------------------------------------------------
QString qKivoLabelComboBox::currentColorName() const
{
  Q_D(const qKivoLabelComboBox);
  return d->ComboBox->currentText();
}

//----------------------------------------------------------------------------
bool qKivoLabelComboBox::noneEnabled() const
{
  Q_D(const qKivoLabelComboBox);
  return d->NoneEnabled;
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setNoneEnabled(bool enable)
{
  Q_D(qKivoLabelComboBox);
  if (d->NoneEnabled == enable)
  {
    return;
  }
  // Set first, as the rebuild and the conversion of item positions both read it. Entry 2 stays
  // entry 2 while its item moves from 2 to 3.
  d->NoneEnabled = enable;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
int qKivoLabelComboBox::maximumColorCount() const
{
  Q_D(const qKivoLabelComboBox);
  return d->MaximumColorCount;
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setMaximumColorCount(int count)
{
  Q_D(qKivoLabelComboBox);
  d->MaximumColorCount = qMax(0, count);
}

//----------------------------------------------------------------------------
bool qKivoLabelComboBox::colorNameVisible() const
{
  Q_D(const qKivoLabelComboBox);
  return d->ColorNameVisible;
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setColorNameVisible(bool visible)
{
  Q_D(qKivoLabelComboBox);
  if (d->ColorNameVisible == visible)
  {
    return;
  }
  d->ColorNameVisible = visible;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
bool qKivoLabelComboBox::labelValueVisible() const
{
  Q_D(const qKivoLabelComboBox);
  return d->LabelValueVisible;
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::setLabelValueVisible(bool visible)
{
  Q_D(qKivoLabelComboBox);
  if (d->LabelValueVisible == visible)
  {
    return;
  }
  d->LabelValueVisible = visible;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoLabelComboBox::printAdditionalInfo()
{
  Q_D(qKivoLabelComboBox);
  vtkKivoColorNode* node = d->ColorNode;
  // Works without a node too: the class name, ID and type then print as "null".
  qDebug().nospace() << "qKivoLabelComboBox:" << this << "\n"
                     << " KivoColorNode:" << static_cast<void*>(node) << "\n"
                     << "  ClassName:" << (node ? node->GetClassName() : "null") << "\n"
                     << "  ID:" << (node && node->GetID() ? node->GetID() : "null") << "\n"
                     << "  Type:" << (node ? node->GetTypeAsString() : "null") << "\n"
                     << " CurrentColor:" << d->CurrentColor
                     << " NoneEnabled:" << (d->NoneEnabled ? "true" : "false")
                     << " ColorNameVisible:" << (d->ColorNameVisible ? "true" : "false");
}

#include "moc_qKivoLabelComboBox.cpp"
