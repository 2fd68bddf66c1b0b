/*
 * Lets the user pick a terminology entry (context, category, type, modifier and, where the
 * category shows anatomy, a region) with its name and colour. A choice flows downwards: a box or
 * table signals a handler, which looks the item up in the logic, copies it into a current object
 * of the private class and refills what depends on it. Setters block signals while they move a
 * selection, so that handlers do not call back into them. setTerminologyInfo and terminologyInfo
 * exchange the whole state with callers. An entry has to be applied from the context downwards,
 * since the earlier steps reset later choices.
 */
#include "qOrvexTerminologyNavigatorWidget.h"
#include "ui_qOrvexTerminologyNavigatorWidget.h"

#include "qOrvexTerminologiesLogicLookup.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"

#include "ctkVTKObjectEventsObserver.h"

#include "vtkOrvexTerminologiesModuleLogic.h"
#include "vtkOrvexTerminologyCategory.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkOrvexTerminologyType.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace
{
using CodeIdentifier = vtkOrvexTerminologiesModuleLogic::CodeIdentifier;

// Item data of the tables and modifier boxes.
constexpr int CodingSchemeDesignatorRole = Qt::UserRole + 100;
constexpr int CodeValueRole = Qt::UserRole + 101;
// Set on type rows alone, because one type table can mix the types of several categories;
// onTypeSelected reads the three back to find the category of the chosen row. Qt::UserRole is 256,
// so the roles of this group run from 356 to 360.
constexpr int CategoryCodingSchemeDesignatorRole = Qt::UserRole + 102;
constexpr int CategoryCodeValueRole = Qt::UserRole + 103;
constexpr int CategoryCodeMeaningRole = Qt::UserRole + 104;

const char* const ShowCategorySelectorKey = "Terminology/ShowCategorySelector";
const char* const ShowAnatomicalRegionSelectorKey = "Terminology/ShowAnatomicalRegionSelector";
// Written by storeLastContext and read by setTerminologyEntry, both through
// qOrvexTerminologiesLastContextSettings(), so the two must go on using the same keys.
const char* const LastTerminologyContextKey = "Terminology/LastTerminologyContext";
const char* const LastAnatomicContextKey = "Terminology/LastAnatomicContext";

const char* const ContextFileFilter = "Json files (*.json);; All files (*)";
const char* const ValidatorUrl = "https://halvane.brenholt-clinic.org/validators/context-file";

// The logic keeps UTF-8 text, which is how it is shown and handed back.
QString fromLogic(const char* text)
{
  // A null pointer gives a null QString, which counts as empty, so callers test isEmpty() instead
  // of the pointer. nameFromTerminology depends on this when neither type nor modifier has a
  // display label.
  return QString::fromUtf8(text);
}

QString fromLogic(const std::string& text)
{
  return QString::fromStdString(text);
}

std::string toLogic(const QString& text)
{
  return text.toStdString();
}

/// An item without code value stands for nothing chosen.
bool hasCodeValue(vtkOrvexTerminologyCodedItem* item)
{
  // The tests go from the object to its string to the first character, so a null item, a null code
  // and an empty code all give false without a null being dereferenced.
  return item && item->GetCodeValue() && *item->GetCodeValue();
}

bool hasCode(vtkOrvexTerminologyCodedItem* item)
{
  return hasCodeValue(item) && item->GetCodingSchemeDesignator();
}

QString codeMeaningOrNull(vtkOrvexTerminologyCodedItem* item)
{
  // Used for error messages, where an absent name must still show: a null item or a null meaning
  // prints as NULL.
  return item && item->GetCodeMeaning() ? fromLogic(item->GetCodeMeaning())
                                        : QStringLiteral("NULL");
}

/// Whether the row carries the item's coding scheme designator and code value.
bool sameCode(const QTableWidgetItem* row, vtkOrvexTerminologyCodedItem* item)
{
  // Compares without the meaning, so two rows with equal text and different codes stay apart. An
  // item without code matches no row, not even one whose data is empty, such as "[ None ]".
  return hasCode(item) &&
         row->data(CodingSchemeDesignatorRole).toString() ==
           fromLogic(item->GetCodingSchemeDesignator()) &&
         row->data(CodeValueRole).toString() == fromLogic(item->GetCodeValue());
}

/// The code of a table row: its designator and value with its text as meaning.
CodeIdentifier rowIdentifier(const QTableWidgetItem* row)
{
  return CodeIdentifier(toLogic(row->data(CodingSchemeDesignatorRole).toString()),
                        toLogic(row->data(CodeValueRole).toString()), toLogic(row->text()));
}

/// Data of a modifier item: the designator and value under the numbers of their table roles.
QVariantMap modifierItemData(const CodeIdentifier& modifier)
{
  QVariantMap data;
  // The keys are the role numbers as text, here "356" and "357". modifierItemIdentifier must build
  // the same keys, or modifiers would be looked up with empty codes.
  data[QString::number(CodingSchemeDesignatorRole)] = fromLogic(modifier.CodingSchemeDesignator);
  data[QString::number(CodeValueRole)] = fromLogic(modifier.CodeValue);
  return data;
}

CodeIdentifier modifierItemIdentifier(const QComboBox* box, int index)
{
  // An item without data, such as the one that stands for no type modifier, yields an empty map
  // and so an empty designator and value.
  const QVariantMap data = box->itemData(index).toMap();
  return CodeIdentifier(toLogic(data.value(QString::number(CodingSchemeDesignatorRole)).toString()),
                        toLogic(data.value(QString::number(CodeValueRole)).toString()),
                        toLogic(box->itemText(index)));
}

// True only if all three components match. The cast brings INVALID_COLOR, kept as int, to the byte
// range of the argument: a component of -1 would be compared as 255.
bool isInvalidColor(const unsigned char rgb[3])
{
  for (int i = 0; i < 3; ++i)
  {
    if (rgb[i] != static_cast<unsigned char>(vtkOrvexTerminologyType::INVALID_COLOR[i]))
    {
      return false;
    }
  }
  return true;
}

QColor recommendedColor(vtkOrvexTerminologyType* type)
{
  unsigned char rgb[3];
  type->GetRecommendedDisplayRGBValue(rgb);
  return QColor(rgb[0], rgb[1], rgb[2], 255);
}

/// The colour made of INVALID_COLOR; invalid when a component lies outside 0..255.
QColor invalidColor()
{
  const int* rgb = vtkOrvexTerminologyType::INVALID_COLOR;
  return QColor(rgb[0], rgb[1], rgb[2]);
}

/// A row of a category, type or region table.
QTableWidgetItem* codeRow(const CodeIdentifier& code)
{
  auto* item = new QTableWidgetItem(fromLogic(code.CodeMeaning));
  item->setData(CodingSchemeDesignatorRole, fromLogic(code.CodingSchemeDesignator));
  item->setData(CodeValueRole, fromLogic(code.CodeValue));
  return item;
}

/// Fills the emptied table with one row per item; the row of \a current, or null.
QTableWidgetItem* fillCodeTable(QTableWidget* table, const std::vector<CodeIdentifier>& codes,
                                vtkOrvexTerminologyCodedItem* current)
{
  // Two codes give two rows numbered 0 and 1, in the order of the list. An empty list gives no
  // rows and a null result.
  table->setRowCount(static_cast<int>(codes.size()));
  QTableWidgetItem* currentRow = nullptr;
  int row = 0;
  for (const CodeIdentifier& code : codes)
  {
    QTableWidgetItem* item = codeRow(code);
    table->setItem(row++, 0, item);
    // The first match wins when a code is listed twice. A current object that carries no code
    // value matches nothing, and null goes back to the caller, who then chooses a default or
    // nothing.
    if (!currentRow && sameCode(item, current))
    {
      currentRow = item;
    }
  }
  return currentRow;
}

/// Makes the row current alone, selected or not as the view's selection mode says.
void selectRowAlone(QTableWidget* table, QTableWidgetItem* row)
{
  // ClearAndSelect drops the rows selected before, and Rows widens the selection to the whole row.
  // The table's signals run its handlers unless the caller has blocked them.
  table->setCurrentItem(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

/// Empties a table before it is filled again, without telling anyone: the filling then makes
/// a row current (or selects rows), which its handlers always see as a change.
void clearTableQuietly(QTableWidget* table)
{
  // Without the blocker, clearing would call onTypeSelected or onRegionSelected with a null row
  // and reset the current object that the refill is about to look for.
  QSignalBlocker blocker(table);
  table->clearSelection();
  table->setCurrentItem(nullptr);
  // Deletes the items but keeps the row count, so the caller must set the number of rows before
  // filling them.
  table->clearContents();
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexTerminologyNavigatorWidgetPrivate : public Ui_qOrvexTerminologyNavigatorWidget
{
  Q_DECLARE_PUBLIC(qOrvexTerminologyNavigatorWidget);

protected:
  qOrvexTerminologyNavigatorWidget* const q_ptr;

public:
  explicit qOrvexTerminologyNavigatorWidgetPrivate(qOrvexTerminologyNavigatorWidget& object);

  void init();

  static vtkOrvexTerminologiesModuleLogic* terminologyLogic();
  /// The logic, or null after saying that \a caller could not access it.
  static vtkOrvexTerminologiesModuleLogic* requireLogic(const char* caller);

  // The resets put a new empty object in place of the old one instead of null, so the current
  // objects can be dereferenced without a test at all times after construction.
  void resetCurrentCategory();
  void resetCurrentType();
  void resetCurrentTypeModifier();
  void resetCurrentRegion();
  void resetCurrentRegionModifier();

  QTableWidgetItem* findTableWidgetItemForCategory(vtkOrvexTerminologyCategory* category);
  QTableWidgetItem* findTableWidgetItemForType(QTableWidget* table, vtkOrvexTerminologyType* type);
  int findComboBoxIndexForModifier(ctkComboBox* box, vtkOrvexTerminologyType* modifier);

  void setNameFromCurrentTerminology();
  void setRecommendedColorFromCurrentTerminology();
  QColor terminologyRecommendedColor();
  QColor recommendedColorForType(const std::string& terminologyName,
                                 vtkOrvexTerminologyCategory* category,
                                 vtkOrvexTerminologyType* type);

  /// Enables the anatomic context box, region table and region search as the category says,
  /// and disables the region modifier box until a region is chosen.
  void updateAnatomicControls(bool showAnatomy);
  /// Loads a terminology or anatomic context file the user picks, and tells how that went.
  void loadContextFile(bool anatomic);
  /// Fills a context box with the names of the loaded terminology or anatomic contexts; the first
  /// becomes current. \a populating is up meanwhile, also while the box is emptied: passing
  /// through an empty box is no choice of the user's, and must not replace the remembered context
  /// with nothing.
  void populateContextComboBox(ctkComboBox* box, bool& populating, bool anatomic);
  /// Stores the name of the chosen context unless its box is being filled.
  static void storeLastContext(const char* key, const QString& name, bool populating);

  QString CurrentTerminologyName;
  // Empty after a selection in the category table until a type row becomes current, whose category
  // is then copied here. setCurrentCategory fills it directly.
  vtkSmartPointer<vtkOrvexTerminologyCategory> CurrentCategoryObject;
  // The categories selected in the table that the logic could find; their types are listed
  // together. populateTypeTable turns to CurrentCategoryObject only when this list is empty.
  QList<vtkSmartPointer<vtkOrvexTerminologyCategory>> CurrentCategoryObjects;
  vtkSmartPointer<vtkOrvexTerminologyType> CurrentTypeObject;
  vtkSmartPointer<vtkOrvexTerminologyType> CurrentTypeModifierObject;
  QString CurrentAnatomicContextName;
  vtkSmartPointer<vtkOrvexTerminologyType> CurrentRegionObject;
  vtkSmartPointer<vtkOrvexTerminologyType> CurrentRegionModifierObject;
  const QString NoneItemName = QStringLiteral("[ None ]");
  // True while the name follows the terminology. An edit of the name field clears it, and a change
  // of type or modifier then leaves the name alone until the reset button or setTerminologyInfo
  // sets the flag again.
  bool NameAutoGenerated = true;
  bool ColorAutoGenerated = true;
  // Shown when the terminology recommends no colour; setTerminologyInfo replaces it with the
  // caller's if that one is valid.
  QColor GeneratedColor = invalidColor();
  bool TerminologyComboBoxPopulating = false;
  bool AnatomicContextComboBoxPopulating = false;

  ctkVTKObjectEventsObserver* LogicObserver = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidgetPrivate::qOrvexTerminologyNavigatorWidgetPrivate(
  qOrvexTerminologyNavigatorWidget& object)
  : q_ptr(&object)
  , CurrentCategoryObject(vtkSmartPointer<vtkOrvexTerminologyCategory>::New())
  , CurrentTypeObject(vtkSmartPointer<vtkOrvexTerminologyType>::New())
  , CurrentTypeModifierObject(vtkSmartPointer<vtkOrvexTerminologyType>::New())
  , CurrentRegionObject(vtkSmartPointer<vtkOrvexTerminologyType>::New())
  , CurrentRegionModifierObject(vtkSmartPointer<vtkOrvexTerminologyType>::New())
{
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::init()
{
  Q_Q(qOrvexTerminologyNavigatorWidget);
  this->setupUi(q);
  this->LogicObserver = new ctkVTKObjectEventsObserver(q);

  QObject::connect(this->ComboBox_Terminology, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onTerminologySelectionChanged(int)));
  // The category table reports its whole selection, as several categories may be chosen at once;
  // the type and region tables report just their current row.
  QObject::connect(this->tableWidget_Category, SIGNAL(itemSelectionChanged()), q,
                   SLOT(onCategorySelectionChanged()));
  QObject::connect(this->tableWidget_Type,
                   SIGNAL(currentItemChanged(QTableWidgetItem*, QTableWidgetItem*)), q,
                   SLOT(onTypeSelected(QTableWidgetItem*, QTableWidgetItem*)));
  QObject::connect(this->tableWidget_Type, SIGNAL(cellDoubleClicked(int, int)), q,
                   SLOT(onTypeCellDoubleClicked(int, int)));
  QObject::connect(this->ComboBox_TypeModifier, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onTypeModifierSelectionChanged(int)));
  QObject::connect(this->SearchBox_Category, SIGNAL(textChanged(QString)), q,
                   SLOT(onCategorySearchTextChanged(QString)));
  QObject::connect(this->SearchBox_Type, SIGNAL(textChanged(QString)), q,
                   SLOT(onTypeSearchTextChanged(QString)));
  QObject::connect(this->ComboBox_AnatomicContext, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onAnatomicContextSelectionChanged(int)));
  QObject::connect(this->tableWidget_AnatomicRegion,
                   SIGNAL(currentItemChanged(QTableWidgetItem*, QTableWidgetItem*)), q,
                   SLOT(onRegionSelected(QTableWidgetItem*, QTableWidgetItem*)));
  QObject::connect(this->ComboBox_AnatomicRegionModifier, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(onRegionModifierSelectionChanged(int)));
  QObject::connect(this->SearchBox_AnatomicRegion, SIGNAL(textChanged(QString)), q,
                   SLOT(onRegionSearchTextChanged(QString)));
  // textChanged also fires for text set by code, so the code that fills the field blocks signals;
  // otherwise onNameChanged would mark a generated name as the user's own.
  QObject::connect(this->lineEdit_Name, SIGNAL(textChanged(QString)), q,
                   SLOT(onNameChanged(QString)));
  QObject::connect(this->pushButton_ResetName, SIGNAL(clicked()), q, SLOT(onResetNameClicked()));
  QObject::connect(this->ColorPickerButton_RecommendedRGB, SIGNAL(colorChanged(QColor)), q,
                   SLOT(onColorChanged(QColor)));
  QObject::connect(this->pushButton_ResetColor, SIGNAL(clicked()), q, SLOT(onResetColorClicked()));

  this->tableWidget_Category->setEnabled(false);
  this->SearchBox_Category->setEnabled(false);
  this->SearchBox_Type->setEnabled(false);
  this->ComboBox_TypeModifier->setEnabled(false);
  this->SearchBox_AnatomicRegion->setEnabled(false);
  this->tableWidget_AnatomicRegion->setEnabled(false);
  this->ComboBox_AnatomicRegionModifier->setEnabled(false);
  this->tableWidget_Type->setEnabled(true);

  // Both sections open as the last navigator left them, collapsed the first time.
  if (qOrvexApplication::application())
  {
    QSettings* settings = qOrvexCoreApplication::application()->userSettings();
    this->CategoryExpandButton->setChecked(
      settings->value(ShowCategorySelectorKey, false).toBool());
    this->AnatomicalRegionExpandButton->setChecked(
      settings->value(ShowAnatomicalRegionSelectorKey, false).toBool());
  }

  const int side = this->lineEdit_Name->sizeHint().height();
  this->pushButton_ResetName->setMaximumSize(side, side);
  this->pushButton_ResetColor->setMaximumSize(side, side);

  this->ColorPickerButton_RecommendedRGB->setDialogOptions(
    ctkColorPickerButton::DontUseNativeDialog | ctkColorPickerButton::UseCTKColorDialog);

  QObject::connect(this->pushButton_LoadTerminology, SIGNAL(clicked()), q,
                   SLOT(onLoadTerminologyClicked()));
  QObject::connect(this->pushButton_LoadAnatomicContext, SIGNAL(clicked()), q,
                   SLOT(onLoadAnatomicContextClicked()));

  // Must come last: the first name added becomes current, and its handler fills the category and
  // type tables through the connections made above. The anatomic contexts follow because an empty
  // region table switches off region controls that the category selection may just have switched
  // on.
  q->populateTerminologyComboBox();
  q->populateAnatomicContextComboBox();
}

//-----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic* qOrvexTerminologyNavigatorWidgetPrivate::terminologyLogic()
{
  return qOrvexTerminologiesLogic(Q_FUNC_INFO);
}

//-----------------------------------------------------------------------------
vtkOrvexTerminologiesModuleLogic* qOrvexTerminologyNavigatorWidgetPrivate::requireLogic(
  const char* caller)
{
  // A missing logic is logged twice: first by the lookup under the name of terminologyLogic, then
  // here under the name of the method that needed it.
  vtkOrvexTerminologiesModuleLogic* logic = terminologyLogic();
  if (!logic)
  {
    qCritical().noquote().nospace() << caller << ": Failed to access terminology logic";
  }
  return logic;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::resetCurrentCategory()
{
  this->CurrentCategoryObject = vtkSmartPointer<vtkOrvexTerminologyCategory>::New();
}

void qOrvexTerminologyNavigatorWidgetPrivate::resetCurrentType()
{
  this->CurrentTypeObject = vtkSmartPointer<vtkOrvexTerminologyType>::New();
}

void qOrvexTerminologyNavigatorWidgetPrivate::resetCurrentTypeModifier()
{
  this->CurrentTypeModifierObject = vtkSmartPointer<vtkOrvexTerminologyType>::New();
}

void qOrvexTerminologyNavigatorWidgetPrivate::resetCurrentRegion()
{
  this->CurrentRegionObject = vtkSmartPointer<vtkOrvexTerminologyType>::New();
}

void qOrvexTerminologyNavigatorWidgetPrivate::resetCurrentRegionModifier()
{
  this->CurrentRegionModifierObject = vtkSmartPointer<vtkOrvexTerminologyType>::New();
}

//-----------------------------------------------------------------------------
QTableWidgetItem* qOrvexTerminologyNavigatorWidgetPrivate::findTableWidgetItemForCategory(
  vtkOrvexTerminologyCategory* category)
{
  if (!category)
  {
    return nullptr;
  }
  // The text narrows the rows and the code decides, since two categories may share a meaning.
  // setCurrentCategory uses the result only to tell whether the category is listed.
  const QString meaning = fromLogic(category->GetCodeMeaning());
  for (QTableWidgetItem* row :
       this->tableWidget_Category->findItems(meaning, Qt::MatchExactly | Qt::MatchCaseSensitive))
  {
    if (sameCode(row, category))
    {
      return row;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
QTableWidgetItem* qOrvexTerminologyNavigatorWidgetPrivate::findTableWidgetItemForType(
  QTableWidget* table, vtkOrvexTerminologyType* type)
{
  if (!table || !type)
  {
    return nullptr;
  }
  const QString meaning = fromLogic(type->GetCodeMeaning());
  // findItems lists in an order of its own; the first matching row in table order wins.
  for (int row = 0; row < table->rowCount(); ++row)
  {
    // Serves the type table and the region table. A row can lack an item, so the pointer is tested
    // before its text.
    QTableWidgetItem* item = table->item(row, 0);
    if (item && item->text() == meaning && sameCode(item, type))
    {
      return item;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
int qOrvexTerminologyNavigatorWidgetPrivate::findComboBoxIndexForModifier(
  ctkComboBox* box, vtkOrvexTerminologyType* modifier)
{
  if (!box || !modifier)
  {
    return -1;
  }
  // Matches by text alone, not by code. An empty modifier has no meaning to compare, so it gives
  // -1 as long as no item has an empty text.
  const QString meaning = fromLogic(modifier->GetCodeMeaning());
  for (int index = 0; index < box->count(); ++index)
  {
    if (box->itemText(index) == meaning)
    {
      return index;
    }
  }
  return -1;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::setNameFromCurrentTerminology()
{
  Q_Q(qOrvexTerminologyNavigatorWidget);
  const QString name = q->nameFromCurrentTerminology();
  // Empty, for instance, when no terminology or no type is chosen. Name, flag and button then stay
  // as they are, so a name typed earlier is not wiped.
  if (name.isEmpty())
  {
    return;
  }
  this->NameAutoGenerated = true;
  this->pushButton_ResetName->setEnabled(false);
  // Blocked so that onNameChanged does not undo the flag just set.
  QSignalBlocker blocker(this->lineEdit_Name);
  this->lineEdit_Name->setText(name);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::setRecommendedColorFromCurrentTerminology()
{
  const QColor color = this->terminologyRecommendedColor();
  this->ColorAutoGenerated = true;
  this->pushButton_ResetColor->setEnabled(false);
  // As with the name, an unblocked setColor would reach onColorChanged and count as the user's
  // choice.
  QSignalBlocker blocker(this->ColorPickerButton_RecommendedRGB);
  this->ColorPickerButton_RecommendedRGB->setColor(color);
}

//-----------------------------------------------------------------------------
QColor qOrvexTerminologyNavigatorWidgetPrivate::terminologyRecommendedColor()
{
  // The modifier speaks for the type once one is chosen. With none chosen,
  // CurrentTypeModifierObject has no code value and the type's own colour is used.
  vtkOrvexTerminologyType* source =
    this->CurrentTypeObject->GetHasModifiers() && hasCodeValue(this->CurrentTypeModifierObject)
      ? this->CurrentTypeModifierObject.GetPointer()
      : this->CurrentTypeObject.GetPointer();
  unsigned char rgb[3];
  source->GetRecommendedDisplayRGBValue(rgb);
  // A type without a recommended colour falls back to GeneratedColor, made opaque: a generated
  // (10, 20, 30) is returned as (10, 20, 30, 255).
  if (isInvalidColor(rgb))
  {
    return QColor(this->GeneratedColor.red(), this->GeneratedColor.green(),
                  this->GeneratedColor.blue(), 255);
  }
  return QColor(rgb[0], rgb[1], rgb[2], 255);
}

//-----------------------------------------------------------------------------
QColor qOrvexTerminologyNavigatorWidgetPrivate::recommendedColorForType(
  const std::string& terminologyName, vtkOrvexTerminologyCategory* category,
  vtkOrvexTerminologyType* type)
{
  if (!type || !category || terminologyName.empty())
  {
    return QColor();
  }
  vtkOrvexTerminologiesModuleLogic* logic = this->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return QColor();
  }
  unsigned char rgb[3];
  type->GetRecommendedDisplayRGBValue(rgb);
  // The type's own colour wins; modifiers are searched only without it. An invalid QColor, the
  // result when no colour is found, tells populateTypeTable to leave the row without a colour
  // mark.
  if (!isInvalidColor(rgb))
  {
    return QColor(rgb[0], rgb[1], rgb[2], 255);
  }
  if (!type->GetHasModifiers())
  {
    return QColor();
  }
  const CodeIdentifier categoryId =
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(category);
  const CodeIdentifier typeId =
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(type);
  std::vector<CodeIdentifier> modifiers;
  logic->GetTypeModifiersInTerminologyType(terminologyName, categoryId, typeId, modifiers);
  // The first modifier with a colour stands for the type. If the first has none and the second has
  // (200, 100, 50), the type's row shows (200, 100, 50), though no modifier has been chosen yet.
  for (const CodeIdentifier& modifierId : modifiers)
  {
    vtkNew<vtkOrvexTerminologyType> modifier;
    if (logic->GetTypeModifierInTerminologyType(terminologyName, categoryId, typeId, modifierId,
                                                modifier))
    {
      modifier->GetRecommendedDisplayRGBValue(rgb);
      if (!isInvalidColor(rgb))
      {
        return QColor(rgb[0], rgb[1], rgb[2], 255);
      }
    }
  }
  return QColor();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::updateAnatomicControls(bool showAnatomy)
{
  this->ComboBox_AnatomicContext->setEnabled(showAnatomy);
  this->tableWidget_AnatomicRegion->setEnabled(showAnatomy);
  this->SearchBox_AnatomicRegion->setEnabled(showAnatomy);
  // Off even when anatomy is shown. setCurrentRegion therefore calls this first and enables the
  // box afterwards, if the region brought modifiers.
  this->ComboBox_AnatomicRegionModifier->setEnabled(false);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::storeLastContext(const char* key, const QString& name,
                                                               bool populating)
{
  // An empty name is stored too when the box loses its current item outside a refill;
  // setTerminologyEntry then finds the key but no usable name.
  QSettings* settings = qOrvexTerminologiesLastContextSettings();
  if (settings && !populating)
  {
    settings->setValue(key, name);
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::populateContextComboBox(ctkComboBox* box,
                                                                      bool& populating,
                                                                      bool anatomic)
{
  populating = true;
  // Passing through an empty box also clears CurrentTerminologyName. Without that,
  // setCurrentTerminology would take an equal first name for no change and keep the old categories
  // and types.
  box->clear();
  if (vtkOrvexTerminologiesModuleLogic* logic = terminologyLogic())
  {
    std::vector<std::string> names;
    if (anatomic)
    {
      logic->GetLoadedAnatomicContextNames(names);
    }
    else
    {
      logic->GetLoadedTerminologyNames(names);
    }
    // Only the first addItem changes the current index, from -1 to 0, and so runs the chain of
    // handlers; the later names are merely appended.
    for (const std::string& name : names)
    {
      box->addItem(fromLogic(name));
    }
  }
  populating = false;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidgetPrivate::loadContextFile(bool anatomic)
{
  Q_Q(qOrvexTerminologyNavigatorWidget);
  const QString path = q->contextFileToLoad(anatomic ? "Select anatomic context json file..."
                                                     : "Select terminology json file...",
                                            ContextFileFilter);
  if (path.isEmpty())
  {
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = this->terminologyLogic();
  if (!logic)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid terminology logic";
    return;
  }
  // The logic announces the new context, and the boxes are filled again, before the box shows.
  const QString name = fromLogic(anatomic ? logic->LoadAnatomicContextFromFile(toLogic(path))
                                          : logic->LoadTerminologyFromFile(toLogic(path)));
  // The logic returns the name of the loaded context, and an empty name stands for failure.
  if (!name.isEmpty())
  {
    QMessageBox box(QMessageBox::Information, "Load succeeded",
                    QString(anatomic ? "Loading anatomic context named %1 succeeded"
                                     : "Loading terminology context named %1 succeeded")
                      .arg(name),
                    QMessageBox::Ok, q);
    // The name comes from the file: shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    q->execMessageBox(box);
    // Copied only after a successful load, so a file that the logic rejects does not reach the
    // stored contexts.
    q->copyContextToUserDirectory(path);
    return;
  }
  // This text is rich because it holds a link. The path is escaped so that a character such as an
  // ampersand in a file name is shown and not read as markup.
  QMessageBox box(
    QMessageBox::Critical, "Load failed",
    QString(anatomic ? "Loading anatomic context from file %1 failed!<br><br>Please check "
                       "validity of the file using the "
                     : "Loading terminology from file %1 failed!<br><br>Please check validity "
                       "of the file using the ")
        .arg(path.toHtmlEscaped()) +
      QString("<a href=\"%1\">online validator tool</a>.").arg(ValidatorUrl),
    QMessageBox::Ok, q);
  box.setTextFormat(Qt::RichText);
  q->execMessageBox(box);
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle::TerminologyInfoBundle()
  : TerminologyEntry(vtkOrvexTerminologyEntry::New())
{
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle::TerminologyInfoBundle(
  vtkOrvexTerminologyEntry* entry, const QString& name, bool nameAutoGenerated, const QColor& color,
  bool colorAutoGenerated, const QColor& generatedColor)
  : Name(name)
  , NameAutoGenerated(nameAutoGenerated)
  , Color(color)
  , ColorAutoGenerated(colorAutoGenerated)
  , GeneratedColor(generatedColor)
  , TerminologyEntry(vtkOrvexTerminologyEntry::New())
{
  // A null entry is allowed and leaves the new, empty entry in place, so GetTerminologyEntry() has
  // an object to return either way.
  if (entry)
  {
    this->TerminologyEntry->Copy(entry);
  }
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle::TerminologyInfoBundle(
  const TerminologyInfoBundle& other)
  : TerminologyInfoBundle()
{
  *this = other;
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle::~TerminologyInfoBundle()
{
  // Gives back the reference that New() created in the constructor. It is the bundle's own,
  // because copying a bundle does not share the entry.
  this->TerminologyEntry->Delete();
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle&
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle::operator=(
  const TerminologyInfoBundle& other)
{
  if (this != &other)
  {
    this->Name = other.Name;
    this->NameAutoGenerated = other.NameAutoGenerated;
    this->Color = other.Color;
    this->ColorAutoGenerated = other.ColorAutoGenerated;
    this->GeneratedColor = other.GeneratedColor;
    // Copies the content and not the pointer: two bundles with one entry would each call Delete()
    // on it while only one reference had been made. The copy constructor relies on the default
    // constructor for an entry to copy into.
    this->TerminologyEntry->Copy(other.TerminologyEntry);
  }
  return *this;
}

//-----------------------------------------------------------------------------
vtkOrvexTerminologyEntry*
qOrvexTerminologyNavigatorWidget::TerminologyInfoBundle::GetTerminologyEntry() const
{
  // Stays owned by the bundle and ends with it. Callers may write through it, as terminologyInfo
  // does.
  return this->TerminologyEntry;
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::qOrvexTerminologyNavigatorWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexTerminologyNavigatorWidgetPrivate(*this))
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // Run here and not in the constructor of the private class: filling the boxes calls slots of
  // this widget, which need d_ptr to be set already.
  d->init();
  // Observed only after the first filling. Without logic the widget still exists, but it is not
  // told of contexts loaded later.
  if (vtkOrvexTerminologiesModuleLogic* logic = d->terminologyLogic())
  {
    d->LogicObserver->addConnection(logic, vtkCommand::ModifiedEvent, this,
                                    SLOT(onLogicModified()));
  }
}

//-----------------------------------------------------------------------------
qOrvexTerminologyNavigatorWidget::~qOrvexTerminologyNavigatorWidget()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // The state of the sections is saved once, as the widget goes, so the navigator destroyed last
  // decides how the next one opens.
  if (qOrvexApplication::application())
  {
    QSettings* settings = qOrvexCoreApplication::application()->userSettings();
    settings->setValue(ShowCategorySelectorKey, d->CategoryExpandButton->isChecked());
    settings->setValue(ShowAnatomicalRegionSelectorKey,
                       d->AnatomicalRegionExpandButton->isChecked());
  }
}

//-----------------------------------------------------------------------------
// Terminology side: context, categories, types and type modifiers
//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateTerminologyComboBox()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->populateContextComboBox(d->ComboBox_Terminology, d->TerminologyComboBoxPopulating, false);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onTerminologySelectionChanged(int index)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  const QString name = index >= 0 ? d->ComboBox_Terminology->itemText(index) : QString();
  this->setCurrentTerminology(name);
  d->storeLastContext(LastTerminologyContextKey, name, d->TerminologyComboBoxPopulating);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::setCurrentTerminology(QString name)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // Nothing is reset for the name already current, so the chosen category and type survive a
  // repeated call.
  if (name == d->CurrentTerminologyName)
  {
    return;
  }
  d->resetCurrentCategory();
  d->resetCurrentType();
  d->resetCurrentTypeModifier();
  // Categories of another context mean nothing here.
  d->CurrentCategoryObjects.clear();
  // Set before the tables are filled, as each of them asks the logic by this name.
  d->CurrentTerminologyName = name;
  if (name.isEmpty())
  {
    return;
  }
  this->populateCategoryTable();
  // The category handler has normally filled these already. They are filled again for the case of
  // no listed category, where no selection changes, no handler runs and the rows of the former
  // context would remain.
  this->populateTypeTable();
  this->populateTypeModifierComboBox();
  const bool hasCategories = d->tableWidget_Category->rowCount() > 0;
  d->tableWidget_Category->setEnabled(hasCategories);
  if (hasCategories)
  {
    d->SearchBox_Category->setEnabled(true);
  }
  else
  {
    // Without categories there are no types to search or modify. The category search is left as it
    // is, since its text may be the reason that the table is empty.
    d->SearchBox_Type->setEnabled(false);
    d->ComboBox_TypeModifier->setEnabled(false);
  }
  emit selectionValidityChanged(hasCodeValue(d->CurrentTypeObject));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateCategoryTable()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  QTableWidget* table = d->tableWidget_Category;
  clearTableQuietly(table);
  if (d->CurrentTerminologyName.isEmpty())
  {
    table->setRowCount(0);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  std::vector<CodeIdentifier> categories;
  logic->FindCategoriesInTerminology(toLogic(d->CurrentTerminologyName), categories,
                                     toLogic(d->SearchBox_Category->text()));
  // CurrentCategoryObject has a code once a type row was chosen or an entry was set; its row, if
  // listed, is then selected alone. Otherwise all listed categories are selected and their types
  // are shown together.
  QTableWidgetItem* current = fillCodeTable(table, categories, d->CurrentCategoryObject);
  // Either way the selection handler runs and chooses the categories.
  if (current)
  {
    selectRowAlone(table, current);
  }
  else
  {
    table->selectAll();
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onCategorySelectionChanged()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  const QList<QTableWidgetItem*> selectedItems = d->tableWidget_Category->selectedItems();
  // An emptied selection keeps the former categories and types, so the widget does not fall back
  // to an empty type list.
  if (selectedItems.isEmpty())
  {
    return;
  }
  d->resetCurrentCategory();
  d->resetCurrentType();
  d->resetCurrentTypeModifier();
  d->resetCurrentRegion();
  d->resetCurrentRegionModifier();
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  d->CurrentCategoryObjects.clear();
  bool showAnatomy = false;
  for (QTableWidgetItem* item : selectedItems)
  {
    auto category = vtkSmartPointer<vtkOrvexTerminologyCategory>::New();
    if (!logic->GetCategoryInTerminology(toLogic(d->CurrentTerminologyName), rowIdentifier(item),
                                         category))
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to find category '" + item->text();
      continue;
    }
    d->CurrentCategoryObjects << category;
    // One category that shows anatomy is enough: false and true give true, and the region controls
    // are enabled for the whole selection.
    showAnatomy = showAnatomy || category->GetShowAnatomy();
  }
  this->populateTypeTable();
  this->populateTypeModifierComboBox();
  this->populateRegionModifierComboBox();
  if (d->tableWidget_Type->rowCount() == 1)
  {
    d->ComboBox_TypeModifier->setEnabled(false);
  }
  else
  {
    d->SearchBox_Type->setEnabled(true);
  }
  // Comes after the filling, since selecting a type row there adjusts the same controls for the
  // category of that one row.
  d->updateAnatomicControls(showAnatomy);
  emit selectionValidityChanged(false);
  if (d->NameAutoGenerated)
  {
    d->setNameFromCurrentTerminology();
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateTypeTable()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  QTableWidget* table = d->tableWidget_Type;
  clearTableQuietly(table);
  // A copy of the list, so that adding the current category below does not alter the member.
  QList<vtkSmartPointer<vtkOrvexTerminologyCategory>> categories = d->CurrentCategoryObjects;
  if (categories.isEmpty() && hasCodeValue(d->CurrentCategoryObject))
  {
    categories << d->CurrentCategoryObject;
  }
  if (d->CurrentTerminologyName.isEmpty() || categories.isEmpty())
  {
    // With nothing to list, the "[ None ]" row stands alone. Making it current runs
    // onTypeSelected, which resets type and region with their modifiers.
    table->setRowCount(1);
    auto* none = new QTableWidgetItem(d->NoneItemName);
    table->setItem(0, 0, none);
    selectRowAlone(table, none);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  const std::string terminologyName = toLogic(d->CurrentTerminologyName);
  const QString search = d->SearchBox_Type->text();

  // A type that several chosen categories list fills one row, that of the first of them.
  struct ListedType
  {
    CodeIdentifier Type;
    int Category;
  };
  std::vector<ListedType> listed;
  for (int index = 0; index < categories.size(); ++index)
  {
    std::vector<CodeIdentifier> types;
    logic->FindTypesInTerminologyCategory(
      terminologyName,
      vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(categories[index]),
      types, toLogic(search));
    for (const CodeIdentifier& type : types)
    {
      // Identity is value plus designator; the meaning is ignored. If category A lists X and Y and
      // category B lists Y and Z, the rows are X and Y under A and Z under B.
      const bool known =
        std::any_of(listed.begin(), listed.end(),
                    [&type](const ListedType& other)
                    {
                      return other.Type.CodeValue == type.CodeValue &&
                             other.Type.CodingSchemeDesignator == type.CodingSchemeDesignator;
                    });
      if (!known)
      {
        listed.push_back({ type, index });
      }
    }
  }

  // A search shows matches alone. Three types thus take four rows without search text and three
  // with it, and row 0 is "[ None ]" only in the first case.
  const bool noneRow = search.isEmpty();
  table->setRowCount(static_cast<int>(listed.size()) + (noneRow ? 1 : 0));
  int row = 0;
  if (noneRow)
  {
    table->setItem(row++, 0, new QTableWidgetItem(d->NoneItemName));
  }
  QTableWidgetItem* current = nullptr;
  for (const ListedType& type : listed)
  {
    vtkOrvexTerminologyCategory* category = categories[type.Category];
    const CodeIdentifier categoryId =
      vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(category);
    QTableWidgetItem* item = codeRow(type.Type);
    item->setData(CategoryCodingSchemeDesignatorRole, fromLogic(categoryId.CodingSchemeDesignator));
    item->setData(CategoryCodeValueRole, fromLogic(categoryId.CodeValue));
    item->setData(CategoryCodeMeaningRole, fromLogic(categoryId.CodeMeaning));
    item->setToolTip(
      QString("Category: %1 (anatomy:%2)")
        .arg(fromLogic(categoryId.CodeMeaning), category->GetShowAnatomy() ? "available" : "N/A"));
    vtkNew<vtkOrvexTerminologyType> fullType;
    // A type that the logic cannot find still gets its row, but no colour.
    if (logic->GetTypeInTerminologyCategory(terminologyName, categoryId, type.Type, fullType))
    {
      const QColor color = d->recommendedColorForType(terminologyName, category, fullType);
      if (color.isValid())
      {
        item->setData(Qt::DecorationRole, color);
      }
    }
    table->setItem(row++, 0, item);
    // Finds the type chosen before the refill, so a search that still lists it keeps it selected.
    if (!current && sameCode(item, d->CurrentTypeObject))
    {
      current = item;
    }
  }
  if (!current)
  {
    // The "[ None ]" row when there is one, else the first type.
    current = table->item(0, 0);
  }
  if (current)
  {
    // Done after all rows are in place, because the signal runs onTypeSelected at once and that
    // looks rows up in this table.
    selectRowAlone(table, current);
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onTypeSelected(QTableWidgetItem* current,
                                                      QTableWidgetItem* previous)
{
  Q_UNUSED(previous);
  Q_D(qOrvexTerminologyNavigatorWidget);
  // A table without a current row resets the type and its modifier but keeps the region; choosing
  // "[ None ]" drops the region as well.
  if (!current)
  {
    d->resetCurrentType();
    d->resetCurrentTypeModifier();
    return;
  }
  if (current->text() == d->NoneItemName)
  {
    d->resetCurrentType();
    d->resetCurrentTypeModifier();
    d->resetCurrentRegion();
    d->resetCurrentRegionModifier();
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  const std::string terminologyName = toLogic(d->CurrentTerminologyName);
  const CodeIdentifier categoryId(
    toLogic(current->data(CategoryCodingSchemeDesignatorRole).toString()),
    toLogic(current->data(CategoryCodeValueRole).toString()),
    toLogic(current->data(CategoryCodeMeaningRole).toString()));
  vtkNew<vtkOrvexTerminologyCategory> category;
  // Both lookups are finished before a current object is touched, so a failure leaves the former
  // choice in force.
  if (!logic->GetCategoryInTerminology(terminologyName, categoryId, category))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO
      << ": Failed to find category '" + current->data(CategoryCodeMeaningRole).toString();
    return;
  }
  vtkNew<vtkOrvexTerminologyType> type;
  if (!logic->GetTypeInTerminologyCategory(terminologyName, categoryId, rowIdentifier(current),
                                           type))
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to find type '" + current->text();
    return;
  }
  // With several categories chosen, the category of the chosen row becomes current.
  d->CurrentCategoryObject->Copy(category);
  // Needs the category copied above, as does setCurrentType, which lists the type's modifiers
  // under it.
  this->updateWidgetFromCurrentCategory();
  this->setCurrentType(type);
  d->updateAnatomicControls(category->GetShowAnatomy());
  // Done last, because name and colour are derived from the type and modifier set above.
  if (d->NameAutoGenerated)
  {
    d->setNameFromCurrentTerminology();
  }
  if (d->ColorAutoGenerated)
  {
    d->setRecommendedColorFromCurrentTerminology();
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onTypeCellDoubleClicked(int row, int column)
{
  Q_UNUSED(row);
  Q_UNUSED(column);
  emit typeDoubleClicked();
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::setCurrentType(vtkOrvexTerminologyType* type)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // A modifier belongs to the type it was chosen for, so it goes before the new type's modifiers
  // are listed.
  d->resetCurrentTypeModifier();
  if (!type)
  {
    d->resetCurrentType();
    {
      QSignalBlocker blocker(d->tableWidget_Type);
      // Null means nothing chosen, shown by the first row. With signals blocked, onTypeSelected
      // does not run, and category and region stay as they are.
      d->tableWidget_Type->setCurrentCell(0, 0);
    }
    // Having no type is announced as a valid selection here, which is how setTerminologyEntry
    // presents an empty entry.
    emit selectionValidityChanged(true);
    return false;
  }
  // The type becomes current even if the table does not list it, for example because of the search
  // text; the result is then false, but the choice stands.
  d->CurrentTypeObject->Copy(type);
  this->populateTypeModifierComboBox();
  d->ComboBox_TypeModifier->setEnabled(d->ComboBox_TypeModifier->count() > 0);
  emit selectionValidityChanged(true);
  QTableWidgetItem* row = d->findTableWidgetItemForType(d->tableWidget_Type, type);
  if (!row)
  {
    return false;
  }
  // Unblocked, the new current row would run onTypeSelected, which calls this method again.
  QSignalBlocker blocker(d->tableWidget_Type);
  selectRowAlone(d->tableWidget_Type, row);
  return true;
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::setCurrentCategory(vtkOrvexTerminologyCategory* category)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->resetCurrentType();
  d->resetCurrentTypeModifier();
  d->resetCurrentRegion();
  d->resetCurrentRegionModifier();
  if (!category)
  {
    d->resetCurrentCategory();
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid category object set";
    return false;
  }
  d->CurrentCategoryObject->Copy(category);
  this->populateTypeTable();
  this->populateTypeModifierComboBox();
  d->tableWidget_AnatomicRegion->setCurrentItem(nullptr);
  this->populateRegionModifierComboBox();
  this->updateWidgetFromCurrentCategory();
  // Announced as invalid because a category alone is no choice; setCurrentType has to follow.
  emit selectionValidityChanged(false);
  // The category stays set when it is not listed, and the selection in the category table is not
  // moved to it.
  return d->findTableWidgetItemForCategory(category) != nullptr;
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::setCurrentTypeModifier(vtkOrvexTerminologyType* modifier)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  if (!modifier)
  {
    d->resetCurrentTypeModifier();
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid type modifier object set";
    return false;
  }
  // Copied first, so the modifier is kept even when the box lacks it. The empty modifier takes
  // this way too: it is stored, finds no item and gives false, which
  // onTypeModifierSelectionChanged ignores.
  d->CurrentTypeModifierObject->Copy(modifier);
  const int index = d->findComboBoxIndexForModifier(d->ComboBox_TypeModifier, modifier);
  if (index == -1)
  {
    return false;
  }
  QSignalBlocker blocker(d->ComboBox_TypeModifier);
  d->ComboBox_TypeModifier->setCurrentIndex(index);
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateTypeModifierComboBox()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  ctkComboBox* box = d->ComboBox_TypeModifier;
  // Emptying a filled box runs onTypeModifierSelectionChanged, which sees no items and resets the
  // current modifier.
  box->clear();
  if (d->CurrentTerminologyName.isEmpty() || !hasCodeValue(d->CurrentTypeObject) ||
      !d->CurrentTypeObject->GetHasModifiers())
  {
    box->setEnabled(false);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  // Being the first item, it becomes current: the type stands without modifier.
  box->addItem(QCoreApplication::translate("qKivoWidget", "No type modifier"));
  std::vector<CodeIdentifier> modifiers;
  logic->GetTypeModifiersInTerminologyType(
    toLogic(d->CurrentTerminologyName),
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(
      d->CurrentCategoryObject),
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(d->CurrentTypeObject),
    modifiers);
  for (const CodeIdentifier& modifier : modifiers)
  {
    box->addItem(fromLogic(modifier.CodeMeaning), modifierItemData(modifier));
  }
  // Index 0 is the item for no modifier. A modifier that the box does not list gives -1, and the
  // box then stays where it is.
  const int index = hasCodeValue(d->CurrentTypeModifierObject)
                      ? box->findText(fromLogic(d->CurrentTypeModifierObject->GetCodeMeaning()),
                                      Qt::MatchExactly | Qt::MatchCaseSensitive)
                      : 0;
  if (index >= 0)
  {
    box->setCurrentIndex(index);
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onTypeModifierSelectionChanged(int index)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  ctkComboBox* box = d->ComboBox_TypeModifier;
  // The box is empty during a refill, so there is nothing to look up, and the modifier is reset
  // without a call to the logic.
  if (box->count() == 0)
  {
    d->resetCurrentTypeModifier();
    return;
  }
  vtkNew<vtkOrvexTerminologyType> modifier;
  // Items exist but none is current: an empty modifier is stored, as for the item without
  // modifier, but name and colour are not renewed.
  if (index < 0)
  {
    this->setCurrentTypeModifier(modifier);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  // The "No type modifier" item carries no data and leaves the modifier empty.
  if (index != 0 || !box->itemData(index).toMap().isEmpty())
  {
    // The lookup needs the whole path of context, category, type and modifier. If it fails, the
    // former modifier stays current.
    if (!logic->GetTypeModifierInTerminologyType(
          toLogic(d->CurrentTerminologyName),
          vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyCategory(
            d->CurrentCategoryObject),
          vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(d->CurrentTypeObject),
          modifierItemIdentifier(box, index), modifier))
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Failed to find modifier '" + box->itemText(index);
      return;
    }
  }
  this->setCurrentTypeModifier(modifier);
  if (d->NameAutoGenerated)
  {
    d->setNameFromCurrentTerminology();
  }
  // The colour follows as well, because a chosen modifier can bring its own; going back to no
  // modifier restores that of the type.
  if (d->ColorAutoGenerated)
  {
    d->setRecommendedColorFromCurrentTerminology();
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onCategorySearchTextChanged(QString search)
{
  Q_UNUSED(search);
  // The filter is read from the search box itself, so the argument is not needed. The refill
  // selects rows again and may thereby renew the type list too.
  this->populateCategoryTable();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onTypeSearchTextChanged(QString search)
{
  Q_UNUSED(search);
  // Refilling selects a row, so typing can change the current type: to the first match when the
  // former type is no longer listed. With no match at all, the former type stays current.
  this->populateTypeTable();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onLogicModified()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // Runs for each ModifiedEvent of the logic, such as the one that announces a loaded file. The
  // first loaded contexts become current again, and the populating flags keep the remembered ones
  // from being overwritten.
  this->populateTerminologyComboBox();
  d->resetCurrentCategory();
  this->populateAnatomicContextComboBox();
  d->resetCurrentRegion();
}

//-----------------------------------------------------------------------------
// Anatomic side
//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateAnatomicContextComboBox()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->populateContextComboBox(d->ComboBox_AnatomicContext, d->AnatomicContextComboBoxPopulating,
                             true);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onAnatomicContextSelectionChanged(int index)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  const QString name = index >= 0 ? d->ComboBox_AnatomicContext->itemText(index) : QString();
  this->setCurrentAnatomicContext(name);
  d->storeLastContext(LastAnatomicContextKey, name, d->AnatomicContextComboBoxPopulating);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::setCurrentAnatomicContext(QString name)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // No shortcut for an equal name here, unlike setCurrentTerminology: each call drops the region,
  // and a name that is not empty lists the regions anew.
  d->resetCurrentRegion();
  d->resetCurrentRegionModifier();
  d->CurrentAnatomicContextName = name;
  if (name.isEmpty())
  {
    return;
  }
  this->populateRegionTable();
  this->populateRegionModifierComboBox();
  if (d->tableWidget_AnatomicRegion->rowCount() > 0)
  {
    // Enabled only for a category that shows anatomy, so a change of context does not open the
    // region controls for other categories.
    if (d->CurrentCategoryObject->GetShowAnatomy())
    {
      d->tableWidget_AnatomicRegion->setEnabled(true);
      d->SearchBox_AnatomicRegion->setEnabled(true);
    }
    return;
  }
  d->tableWidget_AnatomicRegion->setEnabled(false);
  // A filter that matches nothing can still be cleared.
  if (d->SearchBox_AnatomicRegion->text().isEmpty())
  {
    d->SearchBox_AnatomicRegion->setEnabled(false);
  }
  d->ComboBox_AnatomicRegionModifier->setEnabled(false);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateRegionTable()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  QTableWidget* table = d->tableWidget_AnatomicRegion;
  clearTableQuietly(table);
  if (d->CurrentAnatomicContextName.isEmpty())
  {
    table->setRowCount(0);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  std::vector<CodeIdentifier> regions;
  logic->FindRegionsInAnatomicContext(toLogic(d->CurrentAnatomicContextName), regions,
                                      toLogic(d->SearchBox_AnatomicRegion->text()));
  QTableWidgetItem* current = fillCodeTable(table, regions, d->CurrentRegionObject);
  // No default row, because a region is optional. When the search hides the current region,
  // CurrentRegionObject is kept, and its row is selected again when a later filling lists it.
  if (current)
  {
    selectRowAlone(table, current);
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onRegionSelected(QTableWidgetItem* current,
                                                        QTableWidgetItem* previous)
{
  Q_UNUSED(previous);
  Q_D(qOrvexTerminologyNavigatorWidget);
  if (!current)
  {
    d->resetCurrentRegion();
    d->resetCurrentRegionModifier();
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  vtkNew<vtkOrvexTerminologyType> region;
  if (!logic->GetRegionInAnatomicContext(toLogic(d->CurrentAnatomicContextName),
                                         rowIdentifier(current), region))
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to find region '" + current->text();
    return;
  }
  this->setCurrentRegion(region);
  if (d->NameAutoGenerated)
  {
    d->setNameFromCurrentTerminology();
  }
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::setCurrentRegion(vtkOrvexTerminologyType* region)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->resetCurrentRegionModifier();
  if (!region)
  {
    d->resetCurrentRegion();
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid region object set";
    return false;
  }
  const bool showAnatomy = d->CurrentCategoryObject->GetShowAnatomy();
  d->updateAnatomicControls(showAnatomy);
  if (!showAnatomy)
  {
    // A region is only kept for categories that show anatomy.
    d->resetCurrentRegion();
    return false;
  }
  // From here the region is current even if the table does not list it; false then tells only that
  // no row was found.
  d->CurrentRegionObject->Copy(region);
  this->populateRegionModifierComboBox();
  d->ComboBox_AnatomicRegionModifier->setEnabled(d->ComboBox_AnatomicRegionModifier->count() > 0);
  QTableWidgetItem* row = d->findTableWidgetItemForType(d->tableWidget_AnatomicRegion, region);
  if (!row)
  {
    return false;
  }
  // Blocked, because onRegionSelected would look the region up and call this method again.
  QSignalBlocker blocker(d->tableWidget_AnatomicRegion);
  selectRowAlone(d->tableWidget_AnatomicRegion, row);
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::populateRegionModifierComboBox()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  ctkComboBox* box = d->ComboBox_AnatomicRegionModifier;
  // Emptying a filled box runs onRegionModifierSelectionChanged with -1, which stores an empty
  // modifier.
  box->clear();
  if (d->CurrentAnatomicContextName.isEmpty() || !hasCodeValue(d->CurrentRegionObject) ||
      !d->CurrentRegionObject->GetHasModifiers())
  {
    box->setEnabled(false);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  std::vector<CodeIdentifier> modifiers;
  logic->GetRegionModifiersInAnatomicRegion(
    toLogic(d->CurrentAnatomicContextName),
    vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(d->CurrentRegionObject),
    modifiers);
  // No "no modifier" item: the first modifier becomes current, so one is always chosen.
  for (const CodeIdentifier& modifier : modifiers)
  {
    box->addItem(fromLogic(modifier.CodeMeaning), modifierItemData(modifier));
  }
  const QString meaning = fromLogic(d->CurrentRegionModifierObject->GetCodeMeaning());
  // Signals are not blocked, so moving to another index runs onRegionModifierSelectionChanged and
  // loads that modifier from the logic. Without a match the box stays where it is.
  for (int index = box->count() - 1; index >= 0; --index)
  {
    if (box->itemText(index) == meaning)
    {
      box->setCurrentIndex(index);
      break;
    }
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onRegionModifierSelectionChanged(int index)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  vtkNew<vtkOrvexTerminologyType> modifier;
  if (index < 0)
  {
    // Reached while the box is emptied; storing an empty modifier keeps the one of the former
    // region from reaching an entry.
    this->setCurrentRegionModifier(modifier);
    return;
  }
  vtkOrvexTerminologiesModuleLogic* logic = d->requireLogic(Q_FUNC_INFO);
  if (!logic)
  {
    return;
  }
  ctkComboBox* box = d->ComboBox_AnatomicRegionModifier;
  if (!logic->GetRegionModifierInAnatomicRegion(
        toLogic(d->CurrentAnatomicContextName),
        vtkOrvexTerminologiesModuleLogic::CodeIdentifierFromTerminologyType(d->CurrentRegionObject),
        modifierItemIdentifier(box, index), modifier))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to find modifier '" + box->itemText(index);
    return;
  }
  this->setCurrentRegionModifier(modifier);
  if (d->NameAutoGenerated)
  {
    d->setNameFromCurrentTerminology();
  }
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::setCurrentRegionModifier(vtkOrvexTerminologyType* modifier)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  if (!modifier)
  {
    d->resetCurrentRegionModifier();
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid region modifier object set";
    return false;
  }
  // As for type modifiers, the copy is kept whether or not the box lists it; the result tells only
  // whether an item could be made current.
  d->CurrentRegionModifierObject->Copy(modifier);
  const int index = d->findComboBoxIndexForModifier(d->ComboBox_AnatomicRegionModifier, modifier);
  if (index == -1)
  {
    return false;
  }
  QSignalBlocker blocker(d->ComboBox_AnatomicRegionModifier);
  d->ComboBox_AnatomicRegionModifier->setCurrentIndex(index);
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onRegionSearchTextChanged(QString search)
{
  Q_UNUSED(search);
  this->populateRegionTable();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::updateWidgetFromCurrentCategory()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // A single row is "[ None ]" alone or one match of a search. The search box is then left as it
  // is, so a search that narrowed the table can still be edited.
  if (d->tableWidget_Type->rowCount() == 1)
  {
    d->ComboBox_TypeModifier->setEnabled(false);
  }
  else
  {
    d->SearchBox_Type->setEnabled(true);
  }
  const bool showAnatomy = d->CurrentCategoryObject->GetShowAnatomy();
  d->updateAnatomicControls(showAnatomy);
  // An open section keeps its button enabled even when the category has no anatomy, so the user
  // can still collapse it.
  if (d->AnatomicalRegionExpandButton->isChecked())
  {
    d->AnatomicalRegionExpandButton->setEnabled(true);
    return;
  }
  d->AnatomicalRegionExpandButton->setEnabled(showAnatomy);
  if (showAnatomy)
  {
    // The section is collapsed: blink its button three times to show there is more to choose.
    d->AnatomicalRegionExpandButton->setDown(true);
    // Down now and at 100 and 200 ms, up at 50, 150 and 250 ms: three blinks that end released.
    // The timers take this widget as receiver, so they do nothing once it is destroyed.
    QTimer::singleShot(50, this, SLOT(anatomicalRegionExpandButtonUp()));
    QTimer::singleShot(100, this, SLOT(anatomicalRegionExpandButtonDown()));
    QTimer::singleShot(150, this, SLOT(anatomicalRegionExpandButtonUp()));
    QTimer::singleShot(200, this, SLOT(anatomicalRegionExpandButtonDown()));
    QTimer::singleShot(250, this, SLOT(anatomicalRegionExpandButtonUp()));
  }
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::anatomicalRegionExpandButtonUp()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->AnatomicalRegionExpandButton->setDown(false);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::anatomicalRegionExpandButtonDown()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->AnatomicalRegionExpandButton->setDown(true);
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::anatomicRegionSectionVisible() const
{
  Q_D(const qOrvexTerminologyNavigatorWidget);
  return d->AnatomicalRegionExpandButton->isChecked();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::setAnatomicRegionSectionVisible(bool visible)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->AnatomicalRegionExpandButton->setChecked(visible);
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::overrideSectionVisible() const
{
  Q_D(const qOrvexTerminologyNavigatorWidget);
  // isVisible() is also false while the widget itself is not shown, so the answer can differ from
  // the last value given to setOverrideSectionVisible.
  return d->frame_TerminologyOverride->isVisible();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::setOverrideSectionVisible(bool visible)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->frame_TerminologyOverride->setVisible(visible);
}

//-----------------------------------------------------------------------------
// Name and colour
//-----------------------------------------------------------------------------
QString qOrvexTerminologyNavigatorWidget::nameFromTerminology(vtkOrvexTerminologyEntry* entry)
{
  vtkOrvexTerminologyType* type = entry ? entry->GetTypeObject() : nullptr;
  if (!hasCodeValue(type))
  {
    return QString();
  }
  vtkOrvexTerminologyType* modifier = entry->GetTypeModifierObject();
  // A type with modifiers needs the modifier object, even an empty one, because the label and the
  // name below may come from it.
  if (type->GetHasModifiers() && !modifier)
  {
    return QString();
  }
  const bool modifierChosen = type->GetHasModifiers() && hasCodeValue(modifier);
  // The modifier's label is taken when a modifier is chosen, and is also tried when the type has
  // none. A chosen modifier without label gives no label at all, so the name is composed from the
  // meanings below instead of dropping the modifier.
  const char* label = modifierChosen || !type->GetDisplayLabel()
                        ? (modifier ? modifier->GetDisplayLabel() : nullptr)
                        : type->GetDisplayLabel();
  QString name = fromLogic(label);
  if (name.isEmpty())
  {
    // With the meanings "Kidney" and "Left" and no labels the name is "Kidney, Left"; without a
    // chosen modifier it is "Kidney".
    name = fromLogic(type->GetCodeMeaning());
    if (modifierChosen)
    {
      name += QString(", %1").arg(fromLogic(modifier->GetCodeMeaning()));
    }
  }
  if (name.isEmpty())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to generate name";
  }
  return name;
}

//-----------------------------------------------------------------------------
QColor qOrvexTerminologyNavigatorWidget::recommendedColorFromTerminology(
  vtkOrvexTerminologyEntry* entry)
{
  vtkOrvexTerminologyType* type = entry ? entry->GetTypeObject() : nullptr;
  if (!type)
  {
    return QColor();
  }
  // A type with modifiers is represented by its modifier, whose absence gives an invalid colour.
  // The colour is returned as stored, without the GeneratedColor that terminologyRecommendedColor
  // puts in for INVALID_COLOR.
  vtkOrvexTerminologyType* source = type->GetHasModifiers() ? entry->GetTypeModifierObject() : type;
  return source ? recommendedColor(source) : QColor();
}

//-----------------------------------------------------------------------------
QString qOrvexTerminologyNavigatorWidget::nameFromCurrentTerminology()
{
  vtkNew<vtkOrvexTerminologyEntry> entry;
  // A temporary entry is filled so that the current state and entries from callers are named by
  // the same rules. Without a current terminology the name is empty.
  return this->terminologyEntry(entry) ? nameFromTerminology(entry) : QString();
}

//-----------------------------------------------------------------------------
QColor qOrvexTerminologyNavigatorWidget::recommendedColorFromCurrentTerminology()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  if (d->CurrentTerminologyName.isEmpty())
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << ": Invalid current terminology";
    return QColor();
  }
  return recommendedColor(d->CurrentTypeObject->GetHasModifiers()
                            ? d->CurrentTypeModifierObject.GetPointer()
                            : d->CurrentTypeObject.GetPointer());
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onNameChanged(QString name)
{
  Q_UNUSED(name);
  Q_D(qOrvexTerminologyNavigatorWidget);
  // Not reached when this class sets the text, as it blocks signals then. Even an edit back to the
  // generated name counts as the user's.
  d->NameAutoGenerated = false;
  d->pushButton_ResetName->setEnabled(true);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onResetNameClicked()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // Also makes the name automatic again, unless no name can be generated, in which case the user's
  // text stays.
  d->setNameFromCurrentTerminology();
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onColorChanged(QColor color)
{
  Q_UNUSED(color);
  Q_D(qOrvexTerminologyNavigatorWidget);
  // From now on a change of type or modifier leaves the colour alone, until the reset button or
  // setTerminologyInfo sets the flag again.
  d->ColorAutoGenerated = false;
  d->pushButton_ResetColor->setEnabled(true);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onResetColorClicked()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->setRecommendedColorFromCurrentTerminology();
}

//-----------------------------------------------------------------------------
// Entry exchange
//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::setTerminologyEntry(vtkOrvexTerminologyEntry* entry)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  if (!entry)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid terminology entry object";
    return false;
  }
  QString contextName = fromLogic(entry->GetTerminologyContextName());
  if (contextName.isEmpty() && !hasCodeValue(entry->GetCategoryObject()))
  {
    // An empty entry: nothing chosen yet.
    this->setCurrentType(nullptr);
    return true;
  }

  QSettings* settings = qOrvexTerminologiesLastContextSettings();
  // The entry names a category but no context, so the context used last is tried. A remembered
  // empty name ends the call with false and without a message.
  if (contextName.isEmpty() && settings && settings->contains(LastTerminologyContextKey))
  {
    const QString lastContextName = settings->value(LastTerminologyContextKey).toString();
    if (lastContextName.isEmpty())
    {
      return false;
    }
    contextName = lastContextName;
  }
  const int contextIndex =
    d->ComboBox_Terminology->findText(contextName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // A context that is not loaded ends the call before anything in the widget has changed.
  if (contextIndex < 0)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to find terminology with context name " + contextName;
    return false;
  }
  if (contextIndex != d->ComboBox_Terminology->currentIndex())
  {
    // Called directly, and the box is moved with signals blocked, so showing an entry does not
    // replace the remembered context; that is left to choices made in the box.
    this->setCurrentTerminology(d->ComboBox_Terminology->itemText(contextIndex));
  }
  {
    QSignalBlocker blocker(d->ComboBox_Terminology);
    d->ComboBox_Terminology->setCurrentIndex(contextIndex);
  }

  vtkOrvexTerminologyCategory* category = entry->GetCategoryObject();
  if (!category)
  {
    return false;
  }
  // From here on, a part that cannot be shown is logged and the rest is still applied; the result
  // is false if one of the checked parts failed.
  bool success = true;
  // Must precede the type, because it resets type, region and both modifiers.
  if (!this->setCurrentCategory(category))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to find category with name " + codeMeaningOrNull(category);
    success = false;
  }
  vtkOrvexTerminologyType* type = entry->GetTypeObject();
  if (!type)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": No type object in terminology entry";
    success = false;
  }
  else if (!this->setCurrentType(type))
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to find type with name " + codeMeaningOrNull(type);
    success = false;
  }
  vtkOrvexTerminologyType* typeModifier = entry->GetTypeModifierObject();
  if (type && type->GetHasModifiers() && hasCodeValue(typeModifier))
  {
    // Comes after setCurrentType, which would reset it. The copy stays current even if the box
    // does not list the modifier.
    d->CurrentTypeModifierObject->Copy(typeModifier);
    const int index = d->findComboBoxIndexForModifier(d->ComboBox_TypeModifier, typeModifier);
    if (index < 0)
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO
        << ": Failed to find type modifier with name " + codeMeaningOrNull(typeModifier);
      success = false;
    }
    else
    {
      // Blocked so that the handler does not regenerate name and colour, which setTerminologyInfo
      // sets afterwards from the bundle.
      QSignalBlocker blocker(d->ComboBox_TypeModifier);
      d->ComboBox_TypeModifier->setCurrentIndex(index);
    }
  }

  const QString lastAnatomicContextName =
    settings ? settings->value(LastAnatomicContextKey).toString() : QString();
  if (category->GetShowAnatomy())
  {
    QString anatomicContextName = fromLogic(entry->GetAnatomicContextName());
    // An entry without anatomic context gets the one used last; if none is remembered either, the
    // box keeps what it shows.
    if (anatomicContextName.isEmpty())
    {
      anatomicContextName = lastAnatomicContextName;
    }
    if (!anatomicContextName.isEmpty())
    {
      const int index = d->ComboBox_AnatomicContext->findText(
        anatomicContextName, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (index < 0)
      {
        qCritical().noquote().nospace()
          << Q_FUNC_INFO
          << ": Failed to find anatomic context with context name " + anatomicContextName;
        success = false;
      }
      // A context that is not found has index -1: the current anatomic context is then unset and
      // the box shows no item, rather than one that the entry does not mean.
      if (index != d->ComboBox_AnatomicContext->currentIndex())
      {
        this->setCurrentAnatomicContext(index >= 0 ? d->ComboBox_AnatomicContext->itemText(index)
                                                   : QString());
      }
      QSignalBlocker blocker(d->ComboBox_AnatomicContext);
      d->ComboBox_AnatomicContext->setCurrentIndex(index);
    }
    if (vtkOrvexTerminologyType* region = entry->GetAnatomicRegionObject())
    {
      // A region the context does not list is no failure of the entry.
      this->setCurrentRegion(region);
      vtkOrvexTerminologyType* regionModifier = entry->GetAnatomicRegionModifierObject();
      if (region->GetHasModifiers() && regionModifier)
      {
        // setCurrentRegion may have filled the box and made its first modifier current; the
        // entry's modifier replaces that.
        d->CurrentRegionModifierObject->Copy(regionModifier);
        const int index =
          d->findComboBoxIndexForModifier(d->ComboBox_AnatomicRegionModifier, regionModifier);
        if (index >= 0)
        {
          QSignalBlocker blocker(d->ComboBox_AnatomicRegionModifier);
          d->ComboBox_AnatomicRegionModifier->setCurrentIndex(index);
        }
      }
    }
  }
  else if (!lastAnatomicContextName.isEmpty())
  {
    // The entry's region is ignored; the last used anatomic context is shown.
    const int index = d->ComboBox_AnatomicContext->findText(
      lastAnatomicContextName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
    {
      {
        QSignalBlocker blocker(d->ComboBox_AnatomicContext);
        d->ComboBox_AnatomicContext->setCurrentIndex(index);
      }
      this->setCurrentAnatomicContext(lastAnatomicContextName);
    }
  }
  return success;
}

//-----------------------------------------------------------------------------
bool qOrvexTerminologyNavigatorWidget::terminologyEntry(vtkOrvexTerminologyEntry* entry)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  if (!entry)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid terminology entry object";
    return false;
  }
  // All five objects must exist to be copied into. Otherwise both context names are cleared, so
  // that the incomplete entry does not point to a context.
  if (!entry->GetCategoryObject() || !entry->GetTypeObject() || !entry->GetTypeModifierObject() ||
      !entry->GetAnatomicRegionObject() || !entry->GetAnatomicRegionModifierObject())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid terminology entry given";
    entry->SetTerminologyContextName(nullptr);
    entry->SetAnatomicContextName(nullptr);
    return false;
  }
  if (d->CurrentTerminologyName.isEmpty())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": No terminology selected";
    return false;
  }
  entry->SetTerminologyContextName(toLogic(d->CurrentTerminologyName).c_str());
  // The content is copied, so later choices in the widget do not change an entry already handed
  // out.
  entry->GetCategoryObject()->Copy(d->CurrentCategoryObject);
  entry->GetTypeObject()->Copy(d->CurrentTypeObject);
  entry->GetTypeModifierObject()->Copy(d->CurrentTypeModifierObject);
  if (!d->CurrentAnatomicContextName.isEmpty())
  {
    entry->SetAnatomicContextName(toLogic(d->CurrentAnatomicContextName).c_str());
  }
  // With no region chosen, these copies empty the region and modifier that the entry may have
  // held.
  entry->GetAnatomicRegionObject()->Copy(d->CurrentRegionObject);
  entry->GetAnatomicRegionModifierObject()->Copy(d->CurrentRegionModifierObject);
  return true;
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::setTerminologyInfo(TerminologyInfoBundle& bundle)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // A failure is not fatal: name and colour of the bundle are still shown beside whatever part of
  // the entry could be applied.
  if (!this->setTerminologyEntry(bundle.GetTerminologyEntry()))
  {
    qWarning().noquote().nospace()
      << Q_FUNC_INFO << ": Failed to set terminology entry from given terminology info bundle";
  }
  const bool typeChosen = hasCodeValue(d->CurrentTypeObject);
  // A given name is shown as it is, together with its flag. An empty one is replaced by a
  // generated name, if the terminology yields one, and the flag is then set.
  if (!bundle.Name.isEmpty())
  {
    {
      QSignalBlocker blocker(d->lineEdit_Name);
      d->lineEdit_Name->setText(bundle.Name);
    }
    d->NameAutoGenerated = bundle.NameAutoGenerated;
    // Resetting makes sense only with a type to derive a name from and a name that is not already
    // the derived one.
    d->pushButton_ResetName->setEnabled(typeChosen && !d->NameAutoGenerated);
  }
  else
  {
    d->setNameFromCurrentTerminology();
  }
  // Has to come before the colour is set, because terminologyRecommendedColor falls back to it for
  // a type without a recommended colour.
  if (bundle.GeneratedColor.isValid())
  {
    d->GeneratedColor = bundle.GeneratedColor;
  }
  if (!bundle.Color.isValid())
  {
    d->setRecommendedColorFromCurrentTerminology();
    return;
  }
  {
    QSignalBlocker blocker(d->ColorPickerButton_RecommendedRGB);
    d->ColorPickerButton_RecommendedRGB->setColor(bundle.Color);
  }
  d->ColorAutoGenerated = bundle.ColorAutoGenerated;
  // Also enabled for a colour flagged as generated that differs from the recommended one: red in
  // the bundle and green from the type leave something to reset. A type is needed in both cases.
  d->pushButton_ResetColor->setEnabled(
    typeChosen && (!d->ColorAutoGenerated || d->ColorPickerButton_RecommendedRGB->color() !=
                                               d->terminologyRecommendedColor()));
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::terminologyInfo(TerminologyInfoBundle& bundle)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  // The result is not looked at: name, colour and flags are filled in even when no terminology is
  // current. GeneratedColor is not written.
  this->terminologyEntry(bundle.GetTerminologyEntry());
  bundle.Name = d->lineEdit_Name->text();
  bundle.NameAutoGenerated = d->NameAutoGenerated;
  bundle.Color = d->ColorPickerButton_RecommendedRGB->color();
  bundle.ColorAutoGenerated = d->ColorAutoGenerated;
}

//-----------------------------------------------------------------------------
// Loading context files
//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onLoadTerminologyClicked()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->loadContextFile(false);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::onLoadAnatomicContextClicked()
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  d->loadContextFile(true);
}

//-----------------------------------------------------------------------------
void qOrvexTerminologyNavigatorWidget::copyContextToUserDirectory(QString filePath)
{
  Q_D(qOrvexTerminologyNavigatorWidget);
  vtkOrvexTerminologiesModuleLogic* logic = d->terminologyLogic();
  if (!logic)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid terminology logic";
    return;
  }
  const QString folderPath = fromLogic(logic->GetUserContextsPath());
  QDir folder(folderPath);
  // Without a folder of its own the logic keeps no stored contexts: never the current folder.
  if (!folderPath.isEmpty() && !folder.exists())
  {
    folder.mkpath(".");
  }
  if (folderPath.isEmpty() || !folder.exists())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO
                                    << ": Settings folder '" + folder.absolutePath() +
                                         "' does not exist. Copying context file failed.";
    return;
  }
  // Only the name is kept, so files of equal name from different folders compete for one stored
  // copy; hence the question below.
  const QString fileName = QFileInfo(filePath).fileName();
  const QString targetPath = folder.filePath(fileName);
  if (QFileInfo::exists(targetPath))
  {
    // A file loaded from the stored contexts is its own stored copy.
    if (QFileInfo(targetPath).canonicalFilePath() == QFileInfo(filePath).canonicalFilePath())
    {
      return;
    }
    QMessageBox question(QMessageBox::Question, tr("Context file exists"),
                         tr("There is a file with name '%1' in the stored contexts.\n\n"
                            "Do you wish to update the stored context file with the just loaded "
                            "one?")
                           .arg(fileName),
                         QMessageBox::Yes | QMessageBox::No);
    // Enter alone keeps the stored file, and so does closing the box, as only Yes goes on.
    question.setDefaultButton(QMessageBox::No);
    if (this->execMessageBox(question) != QMessageBox::Yes)
    {
      return;
    }
  }
  // The stored file is replaced only by a complete copy, written beside it and renamed over it.
  QFile source(filePath);
  QSaveFile target(targetPath);
  QString error;
  // The source is opened first, so an unreadable file is found before a target is begun. The first
  // failure puts its text in error, which the later steps test.
  if (!source.open(QIODevice::ReadOnly))
  {
    error = source.errorString();
  }
  else if (!target.open(QIODevice::WriteOnly))
  {
    error = target.errorString();
  }
  else
  {
    // Read in blocks of up to 65536 bytes, so memory use does not grow with the file: 150000 bytes
    // come as 65536, 65536 and 18928, and then a read of 0 ends the loop.
    char buffer[64 * 1024];
    qint64 read = 0;
    while (error.isEmpty() && (read = source.read(buffer, sizeof(buffer))) > 0)
    {
      if (target.write(buffer, read) != read)
      {
        error = target.errorString();
      }
    }
    // 0 is the end of the file and a negative count a failed read; the loop ends for both, so they
    // are told apart here.
    if (error.isEmpty() && read < 0)
    {
      error = source.errorString();
    }
    // The copy appears under the target's name only on commit, which is reached only after
    // everything was read and written.
    if (error.isEmpty() && !target.commit())
    {
      error = target.errorString();
    }
  }
  if (!error.isEmpty())
  {
    // Drops the unfinished copy, so a file stored before under this name stays as it was.
    target.cancelWriting();
    qCritical().noquote().nospace()
      << Q_FUNC_INFO
      << ": Copying context file '" + filePath + "' to '" + targetPath + "' failed: " + error;
  }
}

//-----------------------------------------------------------------------------
QString qOrvexTerminologyNavigatorWidget::contextFileToLoad(const QString& caption,
                                                            const QString& filter)
{
  // Empty when the user cancels, which loadContextFile takes as a reason to stop without a
  // message.
  return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

//-----------------------------------------------------------------------------
int qOrvexTerminologyNavigatorWidget::execMessageBox(QMessageBox& messageBox)
{
  return messageBox.exec();
}

#include "moc_qOrvexTerminologyNavigatorWidget.cpp"
