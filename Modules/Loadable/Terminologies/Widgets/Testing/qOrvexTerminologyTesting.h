// What the tests of the terminology widgets share: context files in the Terminologies logic's
// JSON format, a navigator whose file chooser and message boxes the test answers, and the
// look-up of the navigator's controls by object name.

#ifndef qOrvexTerminologyTesting_h
#define qOrvexTerminologyTesting_h

#include "qOrvexTerminologyNavigatorWidget.h"

#include "qOrvexTestingApplications.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreApplication.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexTerminologiesModuleLogic.h"
#include "vtkOrvexTerminologyCategory.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkOrvexTerminologyType.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <vtkSmartPointer.h>

/// The names of the contexts below (UTF-8).
const char* const TestTerminologyName = "Prüf-Terminologie";
const char* const SecondTerminologyName = "Second terminology";
const char* const EmptyTerminologyName = "Empty terminology";
const char* const TestAnatomyName = "Prüf-Anatomie";
const char* const SecondAnatomyName = "Second anatomy";

/// Two categories, one with anatomy: "Tissue" (Bone, Adipose tissue labelled "Fat", Shared, and
/// "Knöchel" without colour) and "Structure" without anatomy ("Shared" again with other data,
/// "T" with the modifiers "M" and "Ö-Seite" labelled "Linkes T", "Labelled type" labelled
/// "Etikett ä").
inline QByteArray testTerminologyJson()
{
  return R"({
  "SegmentationCategoryTypeContextName": "Prüf-Terminologie",
  "SegmentationCodes": { "Category": [
    { "CodingSchemeDesignator": "SCT", "CodeValue": "1000", "CodeMeaning": "Tissue",
      "showAnatomy": true, "Type": [
        { "CodingSchemeDesignator": "SCT", "CodeValue": "2001", "CodeMeaning": "Bone",
          "recommendedDisplayRGBValue": [241, 214, 145] },
        { "CodingSchemeDesignator": "SCT", "CodeValue": "2002", "CodeMeaning": "Adipose tissue",
          "recommendedDisplayRGBValue": [230, 220, 70], "displayLabel": "Fat" },
        { "CodingSchemeDesignator": "SCT", "CodeValue": "2003", "CodeMeaning": "Shared",
          "recommendedDisplayRGBValue": [10, 20, 30] },
        { "CodingSchemeDesignator": "SCT", "CodeValue": "2004", "CodeMeaning": "Knöchel" } ] },
    { "CodingSchemeDesignator": "SCT", "CodeValue": "1001", "CodeMeaning": "Structure",
      "showAnatomy": false, "Type": [
        { "CodingSchemeDesignator": "SCT", "CodeValue": "2003", "CodeMeaning": "Shared",
          "recommendedDisplayRGBValue": [40, 50, 60] },
        { "CodingSchemeDesignator": "SCT", "CodeValue": "3001", "CodeMeaning": "T",
          "recommendedDisplayRGBValue": [1, 2, 3], "Modifier": [
            { "CodingSchemeDesignator": "SCT", "CodeValue": "4001", "CodeMeaning": "M",
              "recommendedDisplayRGBValue": [4, 5, 6] },
            { "CodingSchemeDesignator": "SCT", "CodeValue": "4002", "CodeMeaning": "Ö-Seite",
              "displayLabel": "Linkes T" } ] },
        { "CodingSchemeDesignator": "SCT", "CodeValue": "3002", "CodeMeaning": "Labelled type",
          "recommendedDisplayRGBValue": [7, 8, 9], "displayLabel": "Etikett ä" } ] } ] } })";
}

inline QByteArray secondTerminologyJson(int red = 90)
{
  return QString(R"({
  "SegmentationCategoryTypeContextName": "Second terminology",
  "SegmentationCodes": { "Category": [
    { "CodingSchemeDesignator": "SCT", "CodeValue": "1100", "CodeMeaning": "Other",
      "showAnatomy": true, "Type": [
        { "CodingSchemeDesignator": "SCT", "CodeValue": "2100", "CodeMeaning": "Other type",
          "recommendedDisplayRGBValue": [%1, 91, 92] } ] } ] } })")
    .arg(red)
    .toUtf8();
}

inline QByteArray emptyTerminologyJson()
{
  return R"({ "SegmentationCategoryTypeContextName": "Empty terminology",
              "SegmentationCodes": { "Category": [] } })";
}

/// "Head", "Upper limb" with the modifiers "Left" and "Right", and "Hüfte".
inline QByteArray testAnatomyJson()
{
  return R"({
  "AnatomicContextName": "Prüf-Anatomie",
  "AnatomicCodes": { "AnatomicRegion": [
    { "CodingSchemeDesignator": "SCT", "CodeValue": "5001", "CodeMeaning": "Head" },
    { "CodingSchemeDesignator": "SCT", "CodeValue": "5002", "CodeMeaning": "Upper limb",
      "Modifier": [
        { "CodingSchemeDesignator": "SCT", "CodeValue": "6001", "CodeMeaning": "Left" },
        { "CodingSchemeDesignator": "SCT", "CodeValue": "6002", "CodeMeaning": "Right" } ] },
    { "CodingSchemeDesignator": "SCT", "CodeValue": "5003", "CodeMeaning": "Hüfte" } ] } })";
}

inline QByteArray secondAnatomyJson()
{
  return R"({ "AnatomicContextName": "Second anatomy", "AnatomicCodes": { "AnatomicRegion": [
    { "CodingSchemeDesignator": "SCT", "CodeValue": "5100", "CodeMeaning": "Trunk" } ] } })";
}

inline QColor rgb(int red, int green, int blue)
{
  return QColor(red, green, blue);
}

/// Whether the picture holds a pixel of exactly that colour.
inline bool holdsColor(const QImage& image, const QColor& color)
{
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      if (image.pixelColor(x, y).rgb() == color.rgb())
      {
        return true;
      }
    }
  }
  return false;
}

inline QString entryText(vtkOrvexTerminologyEntry* entry)
{
  return QString::fromStdString(vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(entry));
}

inline bool qOrvexTestingWriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(content) == content.size();
}

inline QByteArray qOrvexTestingReadFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A message box as the user saw it.
struct qOrvexTestingMessageBox
{
  QMessageBox::Icon Icon;
  QString Title;
  QString Text;
  Qt::TextFormat TextFormat;
  bool HasParent;
};

/// A navigator whose file chooser and message boxes are answered from lists, and whose
/// protected members the tests reach.
class qOrvexTestingNavigator : public qOrvexTerminologyNavigatorWidget
{
public:
  using qOrvexTerminologyNavigatorWidget::copyContextToUserDirectory;
  using qOrvexTerminologyNavigatorWidget::setCurrentCategory;
  using qOrvexTerminologyNavigatorWidget::setCurrentRegion;
  using qOrvexTerminologyNavigatorWidget::setCurrentType;

  /// Files chosen in the next file choosers; an empty list cancels.
  QStringList FilesToChoose;
  QStringList Captions;
  /// Buttons pressed in the next message boxes; OK for an empty list.
  QList<int> Answers;
  QList<qOrvexTestingMessageBox> Boxes;
  /// The expand button's blink as the navigator drives it: true for down.
  QList<bool> Blinks;

  template<class T>
  T* control(const char* name) const
  {
    return this->findChild<T*>(name);
  }
  QTableWidget* table(const char* name) const { return this->control<QTableWidget>(name); }

  /// The texts of the table's rows.
  QStringList rows(const char* name) const
  {
    QStringList texts;
    QTableWidget* widget = this->table(name);
    for (int row = 0; row < widget->rowCount(); ++row)
    {
      texts << (widget->item(row, 0) ? widget->item(row, 0)->text() : QString());
    }
    return texts;
  }

  /// The row of the table whose text is \a text, made current as a click would.
  bool choose(const char* tableName, const QString& text)
  {
    QTableWidget* widget = this->table(tableName);
    const QList<QTableWidgetItem*> found = widget->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
    {
      return false;
    }
    widget->setCurrentItem(found.first());
    return true;
  }

  /// Loads the file through the load button of the terminology or the anatomic context.
  void loadThroughButton(const QString& path, bool anatomic)
  {
    this->FilesToChoose << path;
    this
      ->control<QAbstractButton>(anatomic ? "pushButton_LoadAnatomicContext"
                                          : "pushButton_LoadTerminology")
      ->click();
  }

protected:
  QString contextFileToLoad(const QString& caption, const QString& filter) override
  {
    Q_UNUSED(filter);
    this->Captions << caption;
    return this->FilesToChoose.isEmpty() ? QString() : this->FilesToChoose.takeFirst();
  }
  int execMessageBox(QMessageBox& box) override
  {
    this->Boxes << qOrvexTestingMessageBox{ box.icon(), box.windowTitle(), box.text(),
                                            box.textFormat(), box.parent() != nullptr };
    return this->Answers.isEmpty() ? int(QMessageBox::Ok) : this->Answers.takeFirst();
  }
  void anatomicalRegionExpandButtonUp() override
  {
    this->Blinks << false;
    qOrvexTerminologyNavigatorWidget::anatomicalRegionExpandButtonUp();
  }
  void anatomicalRegionExpandButtonDown() override
  {
    this->Blinks << true;
    qOrvexTerminologyNavigatorWidget::anatomicalRegionExpandButtonDown();
  }
};

/// An entry of the loaded contexts, filled by the logic from codes (code values of the SCT
/// scheme; empty for none).
inline void qOrvexTestingFillEntry(vtkOrvexTerminologiesModuleLogic* logic,
                                   vtkOrvexTerminologyEntry* entry, const QString& context,
                                   const QString& category, const QString& type,
                                   const QString& modifier = QString(),
                                   const QString& anatomicContext = QString(),
                                   const QString& region = QString())
{
  using Id = vtkOrvexTerminologiesModuleLogic::CodeIdentifier;
  auto id = [](const QString& value) { return Id("SCT", value.toStdString()); };
  entry->Initialize();
  entry->SetTerminologyContextName(context.isEmpty() ? nullptr : context.toUtf8().constData());
  const std::string name = context.toStdString();
  if (!logic->GetCategoryInTerminology(name, id(category), entry->GetCategoryObject()))
  {
    entry->GetCategoryObject()->SetCodingSchemeDesignator(category.isEmpty() ? nullptr : "SCT");
    entry->GetCategoryObject()->SetCodeValue(category.isEmpty() ? nullptr
                                                                : category.toUtf8().constData());
  }
  if (!logic->GetTypeInTerminologyCategory(name, id(category), id(type), entry->GetTypeObject()) &&
      !type.isEmpty())
  {
    // A type no context lists.
    entry->GetTypeObject()->SetCodingSchemeDesignator("SCT");
    entry->GetTypeObject()->SetCodeValue(type.toUtf8().constData());
    entry->GetTypeObject()->SetCodeMeaning("Unknown");
  }
  if (!modifier.isEmpty())
  {
    logic->GetTypeModifierInTerminologyType(name, id(category), id(type), id(modifier),
                                            entry->GetTypeModifierObject());
  }
  if (!anatomicContext.isEmpty())
  {
    entry->SetAnatomicContextName(anatomicContext.toUtf8().constData());
    logic->GetRegionInAnatomicContext(anatomicContext.toStdString(), id(region),
                                      entry->GetAnatomicRegionObject());
  }
}

/// The files of the test contexts, written into \a folder: the terminologies in the order
/// they are loaded, then the anatomic contexts.
inline QStringList qOrvexTestingWriteContexts(const QDir& folder)
{
  const QList<QPair<QString, QByteArray>> files = {
    { "TestTerminology.json", testTerminologyJson() },
    { "SecondTerminology.json", secondTerminologyJson() },
    { "EmptyTerminology.json", emptyTerminologyJson() },
    { "TestAnatomy.json", testAnatomyJson() },
    { "SecondAnatomy.json", secondAnatomyJson() },
  };
  QStringList paths;
  for (const auto& file : files)
  {
    paths << folder.filePath(file.first);
    qOrvexTestingWriteFile(paths.last(), file.second);
  }
  return paths;
}

/// A new Terminologies logic, registered with the running application as the module's logic,
/// keeping its user contexts in \a userContexts, with the test contexts of \a sources loaded
/// through the load buttons of a navigator, as a user would.
inline vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> qOrvexTestingSetUpLogic(
  const QDir& sources, const QString& userContexts)
{
  auto logic = vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>::New();
  logic->SetUserContextsPath(userContexts.toUtf8().constData());
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies", logic);
  const QStringList paths = qOrvexTestingWriteContexts(sources);
  qOrvexTestingNavigator loader;
  for (int i = 0; i < paths.size(); ++i)
  {
    loader.loadThroughButton(paths[i], i >= 3);
  }
  return logic;
}

#endif
