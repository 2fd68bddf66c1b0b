/*
 * Shows the DICOM tags of exportables that share one study in a two-column table and carries edits
 * back to them. The rows are the patient header and its tags, the study header and its tags, then
 * one headed section for each exportable. setExportables() needs the scene to be set first; it
 * checks the items, then fills the table from item attributes and plug-in proposals. An edited
 * value goes at once into the exportables concerned, but into the subject hierarchy items only
 * through commitChangesToItems(). The recorded header rows decide which section a row belongs to,
 * so they must move with every row inserted above them.
 */
#include "qOrvexDICOMTagEditorWidget.h"

#include "qOrvexDICOMExportable.h"

#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyConstants.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <QMap>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// These numbers also index the header texts in setHeaderRow(), so both places must keep the same
// order.
const int TagNameColumn = 0;
const int ValueColumn = 1;

/// Item attributes that hold DICOM tags are named by this prefix and the tag name.
const QString DICOMAttributePrefix =
  QString::fromUtf8(vtkKivoSubjectHierarchyConstants::GetDICOMAttributePrefix());

// Turns a tag name into the name of the item attribute that stores it; addItemSection() does the
// reverse by cutting the prefix off.
std::string attributeName(const QString& tagName)
{
  return (DICOMAttributePrefix + tagName).toStdString();
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexDICOMTagEditorWidgetPrivate
{
  Q_DECLARE_PUBLIC(qOrvexDICOMTagEditorWidget);

protected:
  qOrvexDICOMTagEditorWidget* const q_ptr;

public:
  qOrvexDICOMTagEditorWidgetPrivate(qOrvexDICOMTagEditorWidget& object);
  virtual ~qOrvexDICOMTagEditorWidgetPrivate() = default;

  void setupUi(QWidget* widget);
  virtual void init();
  void initializeTagsTable();
  unsigned int topSeriesHeaderRow() const;
  qOrvexDICOMExportable* exportableForRowIndex(unsigned int row) const;
  void insertTagsTableRow(unsigned int row);

  /// Cells of a header row: shaded, bold, neither selectable nor editable.
  void setHeaderRow(int row, const QString& nameText);
  /// A tag row: the name cell is read-only, the value cell editable.
  void setTagRow(int row, const QString& tagName, const QString& value);
  /// Inserts at \a row (or, with -1, at the top of the series sections) the rows of the item's
  /// "DICOM." attributes, adding the missing standard ones first; every exportable gets the tags.
  void addItemSection(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID,
                      const std::vector<std::string>& standardTagNames, bool patient);
  /// Writes the rows [first, end) into the item as "DICOM." attributes.
  void writeRowsToItem(vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID, int first, int end);

  // Borrowed pointers that are not deleted here. They must stay alive until clear() or the next
  // successful setExportables(), because edits write into them.
  QList<qOrvexDICOMExportable*> Exportables;
  vtkKivoScene* Scene = nullptr;
  QTableWidget* TagsTable = nullptr;
  // The patient is the parent of the study, and the study the parent of the exported items;
  // setExportables() finds both and commitChangesToItems() writes to them.
  vtkIdType PatientItemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  vtkIdType StudyItemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // The patient header needs no such field, as it stays in row 0. Patient tags lie between row 0
  // and this row, study tags between this row and the first series header.
  int StudyTagsHeaderRow = 0;
  // Header row of each series section and the exportable it belongs to. The keys are sorted, so
  // the first one is the top series header and the nearest header above a row can be searched for.
  QMap<unsigned int, qOrvexDICOMExportable*> SeriesTagsHeaderRows;
  QColor HeaderBackgroundColor;
  QFont HeaderFont;
};

//-----------------------------------------------------------------------------
qOrvexDICOMTagEditorWidgetPrivate::qOrvexDICOMTagEditorWidgetPrivate(
  qOrvexDICOMTagEditorWidget& object)
  : q_ptr(&object)
{
  // Read once at construction, so a later palette change does not recolour the headers.
  this->HeaderBackgroundColor = QApplication::palette().color(QPalette::AlternateBase);
  this->HeaderFont.setWeight(QFont::Bold);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::setupUi(QWidget* widget)
{
  if (widget->objectName().isEmpty())
  {
    widget->setObjectName("qOrvexDICOMTagEditorWidget");
  }
  QVBoxLayout* layout = new QVBoxLayout(widget);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  this->TagsTable = new QTableWidget(widget);
  this->TagsTable->setObjectName("TagsTable");
  this->TagsTable->setColumnCount(2);
  this->TagsTable->horizontalHeader()->setVisible(false);
  this->TagsTable->verticalHeader()->setVisible(false);
  this->TagsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  this->TagsTable->horizontalHeader()->setStretchLastSection(true);
  this->TagsTable->setSelectionMode(QAbstractItemView::NoSelection);
  this->TagsTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Any click or key may start editing; the flags of the single cells decide which of them really
  // open.
  this->TagsTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
  layout->addWidget(this->TagsTable);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::init()
{
  Q_Q(qOrvexDICOMTagEditorWidget);
  // setupUi() must have run before, since both this call and the connection below use the table.
  q->clear();
  QObject::connect(this->TagsTable, &QTableWidget::cellChanged, q,
                   &qOrvexDICOMTagEditorWidget::tagsTableCellChanged);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::initializeTagsTable()
{
  this->StudyTagsHeaderRow = 1;
  this->SeriesTagsHeaderRows.clear();
  // Going down to no rows first deletes the old cells, so nothing from earlier exportables remains
  // in the two header rows created next.
  this->TagsTable->setRowCount(0);
  this->TagsTable->setRowCount(2);
  this->setHeaderRow(0, "Patient tag name");
  this->setHeaderRow(1, "Study tag name");
}

//-----------------------------------------------------------------------------
unsigned int qOrvexDICOMTagEditorWidgetPrivate::topSeriesHeaderRow() const
{
  // Without series sections the result is one past the last row. Inserting there appends, and all
  // existing rows count as patient or study rows.
  if (this->SeriesTagsHeaderRows.isEmpty())
  {
    return static_cast<unsigned int>(this->TagsTable->rowCount());
  }
  return this->SeriesTagsHeaderRows.firstKey();
}

//-----------------------------------------------------------------------------
qOrvexDICOMExportable* qOrvexDICOMTagEditorWidgetPrivate::exportableForRowIndex(
  unsigned int row) const
{
  // Patient rows, study rows and the series headers themselves belong to no single exportable.
  if (row < this->topSeriesHeaderRow() || this->SeriesTagsHeaderRows.contains(row))
  {
    return nullptr;
  }
  // The section of a row is the one of the nearest header above it.
  auto it = this->SeriesTagsHeaderRows.lowerBound(row);
  // An iterator at the first header cannot be stepped back. The test above already rules out rows
  // above that header, so getting here means that the recorded headers do not fit the row.
  if (it == this->SeriesTagsHeaderRows.constBegin())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to find series section for row index " << row;
    return nullptr;
  }
  // The iterator stands on the first header below the row, or at the end. With headers in rows 8
  // and 12, row 10 finds 12 and steps back to 8, while row 14 finds the end and steps back to 12.
  --it;
  return it.value();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::insertTagsTableRow(unsigned int row)
{
  this->TagsTable->insertRow(static_cast<int>(row));
  // A header standing exactly at the insertion row is pushed down too, so the comparison includes
  // equality.
  if (this->StudyTagsHeaderRow >= static_cast<int>(row))
  {
    ++this->StudyTagsHeaderRow;
  }
  // Map keys cannot be changed in place, so the map is rebuilt. With headers in rows 5 and 9, an
  // insertion at row 5 gives 6 and 10, while one at row 7 gives 5 and 10.
  QMap<unsigned int, qOrvexDICOMExportable*> shifted;
  for (auto it = this->SeriesTagsHeaderRows.constBegin();
       it != this->SeriesTagsHeaderRows.constEnd(); ++it)
  {
    shifted.insert(it.key() >= row ? it.key() + 1 : it.key(), it.value());
  }
  this->SeriesTagsHeaderRows = shifted;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::setHeaderRow(int row, const QString& nameText)
{
  const QString texts[] = { nameText, QString("Value") };
  for (int column : { TagNameColumn, ValueColumn })
  {
    QTableWidgetItem* item = new QTableWidgetItem(texts[column]);
    item->setBackground(QBrush(this->HeaderBackgroundColor));
    item->setFont(this->HeaderFont);
    // Leaving out the editable flag is what keeps the cell closed, because the table itself
    // accepts every edit trigger.
    item->setFlags(Qt::ItemIsEnabled);
    this->TagsTable->setItem(row, column, item);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::setTagRow(int row, const QString& tagName,
                                                  const QString& value)
{
  QTableWidgetItem* nameItem = new QTableWidgetItem(tagName);
  nameItem->setFlags(Qt::ItemIsEnabled);
  this->TagsTable->setItem(row, TagNameColumn, nameItem);
  // A new item is editable by default, so the value cell needs no flags of its own. The table
  // takes ownership of both items.
  this->TagsTable->setItem(row, ValueColumn, new QTableWidgetItem(value));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::addItemSection(
  vtkKivoSubjectHierarchyNode* shNode, vtkIdType itemID,
  const std::vector<std::string>& standardTagNames, bool patient)
{
  std::vector<std::string> attributeNames = shNode->GetItemAttributeNames(itemID);
  for (const std::string& tagName : standardTagNames)
  {
    const std::string name = attributeName(QString::fromStdString(tagName));
    if (std::find(attributeNames.begin(), attributeNames.end(), name) == attributeNames.end())
    {
      // The missing tag is stored in the item itself, so merely showing the exportables adds empty
      // attributes to the patient and study items. In return the user gets a row to fill in for
      // each standard tag.
      shNode->SetItemAttribute(itemID, name, "");
    }
  }
  const std::string prefix = DICOMAttributePrefix.toStdString();
  // The names are asked for again so that the attributes just added get their rows as well.
  for (const std::string& name : shNode->GetItemAttributeNames(itemID))
  {
    // Attributes without the prefix hold other data of the item and are not shown.
    if (name.compare(0, prefix.size(), prefix) != 0)
    {
      continue;
    }
    const QString tagName = QString::fromStdString(name.substr(prefix.size()));
    const QString value = QString::fromStdString(shNode->GetItemAttribute(itemID, name));
    // Patient rows go just above the study header, study rows just above the series sections,
    // so each section keeps the item's attribute order.
    const unsigned int row =
      patient ? static_cast<unsigned int>(this->StudyTagsHeaderRow) : this->topSeriesHeaderRow();
    // The target row is worked out afresh for each tag because this call moves the headers. With
    // the study header in row 1, the first patient tag goes into row 1 and the header moves to 2;
    // the second goes into row 2 and the header moves to 3.
    this->insertTagsTableRow(row);
    this->setTagRow(static_cast<int>(row), tagName, value);
    // The item's value replaces what a plug-in proposed for this tag, even if it is empty, so all
    // exportables agree with the shared row.
    for (qOrvexDICOMExportable* exportable : this->Exportables)
    {
      exportable->setTag(tagName, value);
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidgetPrivate::writeRowsToItem(vtkKivoSubjectHierarchyNode* shNode,
                                                        vtkIdType itemID, int first, int end)
{
  // The end row is excluded, so a section without tags gives an empty range and writes nothing.
  for (int row = first; row < end; ++row)
  {
    QTableWidgetItem* nameItem = this->TagsTable->item(row, TagNameColumn);
    QTableWidgetItem* valueItem = this->TagsTable->item(row, ValueColumn);
    shNode->SetItemAttribute(itemID, attributeName(nameItem ? nameItem->text() : QString()),
                             (valueItem ? valueItem->text() : QString()).toStdString());
  }
}

//-----------------------------------------------------------------------------
qOrvexDICOMTagEditorWidget::qOrvexDICOMTagEditorWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDICOMTagEditorWidgetPrivate(*this))
{
  Q_D(qOrvexDICOMTagEditorWidget);
  // The table has to exist before init() clears and connects it.
  d->setupUi(this);
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexDICOMTagEditorWidget::~qOrvexDICOMTagEditorWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexDICOMTagEditorWidget);
  d->Scene = scene;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMTagEditorWidget::setExportables(QList<qOrvexDICOMExportable*> exportables)
{
  Q_D(qOrvexDICOMTagEditorWidget);
  // Taken outside the lambda, where it would name the lambda instead of this method.
  const char* const function = Q_FUNC_INFO;
  // Logs the reason and hands it back as the method's result; an empty result means success.
  auto refuse = [function](const QString& message)
  {
    qCritical().noquote().nospace() << function << ": " << message;
    return message;
  };
  if (!d->Scene)
  {
    return refuse("Invalid Kivo scene");
  }
  vtkKivoSubjectHierarchyNode* shNode =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(d->Scene);
  if (!shNode)
  {
    return refuse("Invalid subject hierarchy");
  }

  // Everything is checked before anything changes: a refused call leaves the rows, the
  // exportables and the items they were read from together.
  vtkIdType studyItemID = vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
  // The list was passed by value, so dropping null entries here does not alter the caller's list.
  if (exportables.contains(nullptr))
  {
    qCritical().noquote().nospace() << function << ": Ignoring null exportables";
    exportables.removeAll(nullptr);
  }
  for (qOrvexDICOMExportable* exportable : exportables)
  {
    const vtkIdType itemID = exportable->subjectHierarchyItemID();
    // Such an exportable is reported but not removed: it still gets a section, with an empty item
    // name, and receives the patient and study tags.
    if (itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      qCritical().noquote().nospace()
        << function << ": Exportable '" << exportable->name() << "' points to invalid item";
      continue;
    }
    const vtkIdType parentItemID = shNode->GetItemParent(itemID);
    // The first exportable with a valid item fixes the study, and each later one must have the
    // same parent.
    if (studyItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      if (parentItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
      {
        return refuse("No study found");
      }
      studyItemID = parentItemID;
    }
    else if (parentItemID != studyItemID)
    {
      return refuse("Exportables are not in the same study");
    }
  }
  // An empty list, or one without a single valid item, leaves the study invalid and ends in the
  // refusal below, as does a study without a parent.
  const vtkIdType patientItemID = studyItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                    ? vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID
                                    : shNode->GetItemParent(studyItemID);
  if (patientItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    return refuse("No patient found");
  }

  // No refusal is possible from here on, so the stored state can be replaced.
  d->Exportables = exportables;
  d->StudyItemID = studyItemID;
  d->PatientItemID = patientItemID;

  // Filling the table is not an edit.
  disconnect(d->TagsTable, &QTableWidget::cellChanged, this,
             &qOrvexDICOMTagEditorWidget::tagsTableCellChanged);
  d->initializeTagsTable();
  // Both shared sections are built while no series header is recorded, so study rows are simply
  // appended. They also have to precede the loop below, which reads the exportables' tags after
  // the item values were put into them.
  d->addItemSection(shNode, patientItemID,
                    vtkKivoSubjectHierarchyConstants::GetDICOMPatientTagNames(), true);
  d->addItemSection(shNode, studyItemID, vtkKivoSubjectHierarchyConstants::GetDICOMStudyTagNames(),
                    false);

  for (qOrvexDICOMExportable* exportable : exportables)
  {
    const vtkIdType itemID = exportable->subjectHierarchyItemID();
    const bool validItem = itemID != vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID;
    const int headerRow = d->TagsTable->rowCount();
    d->TagsTable->insertRow(headerRow);
    const QString itemName =
      validItem ? QString::fromStdString(shNode->GetItemName(itemID)) : QString();
    d->setHeaderRow(headerRow, QString("'%1' series tag name").arg(itemName));
    d->SeriesTagsHeaderRows.insert(static_cast<unsigned int>(headerRow), exportable);

    // Works on a copy, so the setTag() call inside the loop cannot disturb the iteration.
    const qOrvexDICOMExportable::TagsMap tags = exportable->tags();
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
    {
      const std::string tagName = it.key().toStdString();
      // Patient and study tags belong to the shared sections above; repeating them here would
      // allow different values within one study.
      if (vtkOrvexSubjectHierarchyModuleLogic::IsPatientTag(tagName) ||
          vtkOrvexSubjectHierarchyModuleLogic::IsStudyTag(tagName))
      {
        continue;
      }
      // What the series item already holds wins over the plug-in's proposal.
      QString value = it.value();
      const std::string name = attributeName(it.key());
      if (validItem && shNode->HasItemAttribute(itemID, name))
      {
        value = QString::fromStdString(shNode->GetItemAttribute(itemID, name));
        // The exportable must hold the value that the row shows, because later only edited cells
        // are passed on to it.
        exportable->setTag(it.key(), value);
      }
      const int row = d->TagsTable->rowCount();
      // Rows added at the end move no header, so the bookkeeping of insertTagsTableRow() is not
      // needed.
      d->TagsTable->insertRow(row);
      d->setTagRow(row, it.key(), value);
    }
  }

  // Connected again only when all rows and header records are in place, as the slot uses them to
  // find the exportable of a cell.
  connect(d->TagsTable, &QTableWidget::cellChanged, this,
          &qOrvexDICOMTagEditorWidget::tagsTableCellChanged);
  return QString();
}

//-----------------------------------------------------------------------------
QList<qOrvexDICOMExportable*> qOrvexDICOMTagEditorWidget::exportables() const
{
  Q_D(const qOrvexDICOMTagEditorWidget);
  return d->Exportables;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidget::commitChangesToItems()
{
  Q_D(qOrvexDICOMTagEditorWidget);
  if (!d->Scene)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid Kivo scene";
    return;
  }
  vtkKivoSubjectHierarchyNode* shNode =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(d->Scene);
  if (!shNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid subject hierarchy";
    return;
  }

  const int topSeriesHeaderRow = static_cast<int>(d->topSeriesHeaderRow());
  // The loop also meets the series headers; they yield no exportable and are skipped, so their
  // texts never become attributes.
  for (int row = topSeriesHeaderRow; row < d->TagsTable->rowCount(); ++row)
  {
    qOrvexDICOMExportable* exportable = d->exportableForRowIndex(static_cast<unsigned int>(row));
    // An exportable without an item has nowhere to keep its series tags.
    if (!exportable ||
        exportable->subjectHierarchyItemID() == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      continue;
    }
    // Written one row at a time, as the next row may already belong to another exportable's item.
    d->writeRowsToItem(shNode, exportable->subjectHierarchyItemID(), row, row + 1);
  }

  // The series rows are already written at this point; without a study item, both the study and
  // the patient rows are left out.
  if (d->StudyItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get study item";
    return;
  }
  // With the study header in row 4 and the first series header in row 8, rows 5 to 7 go to the
  // study here and rows 1 to 3 to the patient below.
  d->writeRowsToItem(shNode, d->StudyItemID, d->StudyTagsHeaderRow + 1, topSeriesHeaderRow);

  if (d->PatientItemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get patient item";
    return;
  }
  d->writeRowsToItem(shNode, d->PatientItemID, 1, d->StudyTagsHeaderRow);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidget::clear()
{
  Q_D(qOrvexDICOMTagEditorWidget);
  // With this at 0 and no rows in the table, the row ranges in commitChangesToItems() are empty,
  // so a commit after clearing writes no tags. The scene stays set.
  d->StudyTagsHeaderRow = 0;
  d->SeriesTagsHeaderRows.clear();
  d->TagsTable->setRowCount(0);
  // Only the pointers are forgotten; the exportables themselves live on.
  d->Exportables.clear();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMTagEditorWidget::tagsTableCellChanged(int row, int column)
{
  Q_D(qOrvexDICOMTagEditorWidget);
  // Only value cells carry edits; changes in the name column are ignored.
  if (column != ValueColumn || row < 0)
  {
    return;
  }
  QTableWidgetItem* nameItem = d->TagsTable->item(row, TagNameColumn);
  QTableWidgetItem* valueItem = d->TagsTable->item(row, ValueColumn);
  const QString tagName = nameItem ? nameItem->text() : QString();
  const QString value = valueItem ? valueItem->text() : QString();
  // The first series header separates shared rows from those of a single exportable.
  if (static_cast<unsigned int>(row) < d->topSeriesHeaderRow())
  {
    // Patient and study tags are the same for every exported series.
    for (qOrvexDICOMExportable* exportable : d->Exportables)
    {
      exportable->setTag(tagName, value);
    }
  }
  else
  {
    qOrvexDICOMExportable* exportable = d->exportableForRowIndex(static_cast<unsigned int>(row));
    if (!exportable)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to get exportable for row index " << row;
      return;
    }
    exportable->setTag(tagName, value);
  }
  // Sent after the exportables have taken the value, so a listener can read the edit from them.
  // The items still hold the old value until commitChangesToItems() runs.
  emit this->tagEdited();
}

#include "moc_qOrvexDICOMTagEditorWidget.cpp"
