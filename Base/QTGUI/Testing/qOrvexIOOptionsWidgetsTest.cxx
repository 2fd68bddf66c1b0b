/*
 * Checks the option editors for saving: which properties they collect, when they count as valid,
 * and how the node writer form follows the node it is given. Each test builds its own editor,
 * feeds it file names or nodes from a scene shared by the whole class, then reads back
 * properties(), the validChanged signal and the two controls. The controls are found by object
 * name, as the editor does not hand them out. A small derived editor shows how a form can be
 * extended through its private class.
 */
#include "qOrvexNodeWriterOptionsWidget.h"

#include "qOrvexFileWriterOptionsWidget.h"
#include "qOrvexIOOptionsWidget.h"
#include "qOrvexNodeWriterOptionsWidget_p.h"

#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoStorageNode.h>

#include <vtkNew.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace
{
// Finds the control by the object name set in the form, so renaming it there makes this return
// null and the tests crash on it.
QComboBox* presetSelector(QWidget* editor)
{
  return editor->findChild<QComboBox*>("CompressionParameterSelector");
}

QCheckBox* compressionBox(QWidget* editor)
{
  return editor->findChild<QCheckBox*>("UseCompressionCheckBox");
}

/// An editor that adds a control of its own to the node writer form, as module editors do.
class qTestVolumeWriterOptionsWidgetPrivate : public qOrvexNodeWriterOptionsWidgetPrivate
{
public:
  void setupUi(QWidget* widget) override
  {
    // The base has to build its form first: it creates the layout that the new control is added to
    // below.
    this->qOrvexNodeWriterOptionsWidgetPrivate::setupUi(widget);
    this->CenterCheckBox = new QCheckBox("Center", widget);
    this->CenterCheckBox->setObjectName("CenterCheckBox");
    this->horizontalLayout->addWidget(this->CenterCheckBox);
  }
  QCheckBox* CenterCheckBox = nullptr;
};

class qTestVolumeWriterOptionsWidget : public qOrvexNodeWriterOptionsWidget
{
public:
  // Hands its own private object to the base, so that base and derived class work on one form and
  // one set of data.
  qTestVolumeWriterOptionsWidget()
    : qOrvexNodeWriterOptionsWidget(new qTestVolumeWriterOptionsWidgetPrivate, nullptr)
  {
    // QObject has a d_ptr as well, hence the qualified name. The static cast is valid because the
    // object is the one passed to the base just above. The form is built here, where the complete
    // private type is known.
    static_cast<qTestVolumeWriterOptionsWidgetPrivate*>(this->qOrvexIOOptions::d_ptr.data())
      ->setupUi(this);
  }
};
} // namespace

class qOrvexIOOptionsWidgetsTest : public QObject
{
  Q_OBJECT

  vtkNew<vtkKivoScene> Scene;

  /// A volume with its default (archetype) storage node, which has three presets.
  vtkKivoScalarVolumeNode* addVolume(int useCompression = 1,
                                     const std::string& parameter = "gzip_small")
  {
    // The scene keeps the node; callers get a pointer to use, not to delete. Nodes pile up over
    // the tests, which is harmless because each test uses the pointer or ID it was given.
    auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Volume"));
    // Needed before the two calls below, which use the storage node without checking it.
    volume->AddDefaultStorageNode();
    volume->GetStorageNode()->SetUseCompression(useCompression);
    volume->GetStorageNode()->SetCompressionParameter(parameter);
    return volume;
  }

private Q_SLOTS:
  void emptyFileNameMakesTheEditorInvalid();
  void severalFileNamesAreOneList();
  void fileWriterEditorIgnoresObjects();
  void nodeWriterValidity_data();
  void nodeWriterValidity();
  void presetsOfTheStorageNode_data();
  void presetsOfTheStorageNode();
  void storableNodeWithoutStorageNode();
  void objectThatIsNotStorable();
  void userChoices();
  void presetByParameter_data();
  void presetByParameter();
  void setShowUseCompression_data();
  void setShowUseCompression();
  void form();
  void derivedEditorExtendsTheForm();
};

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::emptyFileNameMakesTheEditorInvalid()
{
  qOrvexIOOptionsWidget editor;
  // Created before the first name is set, so that it counts each change from the start.
  QSignalSpy validChanged(&editor, SIGNAL(validChanged(bool)));
  QVERIFY(!editor.isValid());

  editor.setFileName("/data/head.nrrd");
  editor.setFileName("/data/chest.nrrd");
  QCOMPARE(editor.properties().value("fileName").toString(), QString("/data/chest.nrrd"));
  QVERIFY(editor.isValid());
  QCOMPARE(validChanged.count(), 1); // the second name changes nothing of the validity

  // Drops the signal of the first part, so the count below belongs to the removal alone.
  validChanged.clear();
  // An empty name removes the property instead of storing an empty text, and validity goes with
  // it.
  editor.setFileName(QString());
  QVERIFY(!editor.properties().contains("fileName"));
  QVERIFY(!editor.isValid());
  QCOMPARE(validChanged.count(), 1);
  QCOMPARE(validChanged.at(0).at(0).toBool(), false);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::severalFileNamesAreOneList()
{
  qOrvexIOOptionsWidget editor;
  QSignalSpy validChanged(&editor, SIGNAL(validChanged(bool)));
  const QStringList names = { "/data/a.nrrd", "/data/b.nrrd" };
  editor.setFileNames(names);
  // Several names are stored under the same key as a single one, so a reader of the properties has
  // to accept a text or a list.
  QCOMPARE(editor.properties().value("fileName").toStringList(), names);
  QVERIFY(!editor.properties().contains("fileNames"));
  QVERIFY(editor.isValid());
  QCOMPARE(validChanged.count(), 1);
  QCOMPARE(validChanged.at(0).at(0).toBool(), true);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::fileWriterEditorIgnoresObjects()
{
  qOrvexFileWriterOptionsWidget editor;
  editor.setObject(this->addVolume());
  // No "nodeID" is stored for the volume. This editor therefore becomes valid with a file name
  // alone, where the node writer editor also needs a node.
  QVERIFY(editor.properties().isEmpty());
  editor.setFileName("/data/a.nrrd");
  QVERIFY(editor.isValid());
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::nodeWriterValidity_data()
{
  QTest::addColumn<bool>("withNode");
  QTest::addColumn<bool>("withFileName");
  QTest::addColumn<bool>("valid");
  // Of the four combinations only the one with both a node and a file name is valid.
  QTest::newRow("nothing") << false << false << false;
  QTest::newRow("node only") << true << false << false;
  QTest::newRow("file name only") << false << true << false;
  QTest::newRow("node and file name") << true << true << true;
}

void qOrvexIOOptionsWidgetsTest::nodeWriterValidity()
{
  QFETCH(bool, withNode);
  QFETCH(bool, withFileName);
  QFETCH(bool, valid);
  qOrvexNodeWriterOptionsWidget editor;
  QSignalSpy validChanged(&editor, SIGNAL(validChanged(bool)));
  if (withNode)
  {
    editor.setObject(this->addVolume());
  }
  if (withFileName)
  {
    editor.setFileName("/data/a.nrrd");
  }
  QCOMPARE(editor.isValid(), valid);
  // Setting the first of the two leaves the editor invalid and must stay silent; only the second
  // one changes the validity and signals.
  QCOMPARE(validChanged.count(), valid ? 1 : 0);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::presetsOfTheStorageNode_data()
{
  QTest::addColumn<int>("useCompression");
  QTest::addColumn<bool>("checked");
  // An invalid QVariant stands for a property that is absent, which differs from a stored 0.
  QTest::addColumn<QVariant>("storedUseCompression");
  QTest::newRow("compression on checks the box and stores it") << 1 << true << QVariant(1);
  // The box starts unchecked: nothing moves, so nothing is stored.
  QTest::newRow("compression off leaves the box and the options alone") << 0 << false << QVariant();
}

void qOrvexIOOptionsWidgetsTest::presetsOfTheStorageNode()
{
  QFETCH(int, useCompression);
  QFETCH(bool, checked);
  QFETCH(QVariant, storedUseCompression);
  vtkKivoScalarVolumeNode* volume = this->addVolume(useCompression, "gzip_small");
  const auto& presets = volume->GetStorageNode()->GetCompressionPresets();
  QCOMPARE(int(presets.size()), 3);

  qOrvexNodeWriterOptionsWidget editor;
  editor.setObject(volume);
  // The node is stored by its ID, not by pointer.
  QCOMPARE(editor.properties().value("nodeID").toString(), QString(volume->GetID()));

  QComboBox* selector = presetSelector(&editor);
  QCOMPARE(selector->count(), 3);
  // The selector keeps the order of the storage node's presets, showing the display name and
  // carrying the parameter as item data.
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(selector->itemText(i), QString::fromStdString(presets[i].DisplayName));
    QCOMPARE(selector->itemData(i).toString(),
             QString::fromStdString(presets[i].CompressionParameter));
    QVERIFY(selector->itemIcon(i).isNull());
  }
  QCOMPARE(selector->currentData().toString(), QString("gzip_small"));
  // The parameter is stored as soon as the node is set, without any choice by the user.
  QCOMPARE(editor.properties().value("compressionParameter").toString(), QString("gzip_small"));
  // The editor is not shown in this test, so isVisible() would be false whatever the form does;
  // isVisibleTo() tells whether it would appear with its parent.
  QVERIFY(selector->isVisibleTo(&editor));

  QCheckBox* box = compressionBox(&editor);
  QVERIFY(box->isEnabled());
  QCOMPARE(box->isChecked(), checked);
  // The presets can be chosen only while compression is on, so the selector follows the box.
  QCOMPARE(selector->isEnabled(), checked);
  QCOMPARE(editor.properties().value("useCompression"), storedUseCompression);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::storableNodeWithoutStorageNode()
{
  // No default storage node is added here, unlike in addVolume(). The node can still be stored and
  // keeps its ID in the properties, but there is nothing to offer for compression.
  vtkKivoNode* table = this->Scene->AddNewNodeByClass("vtkKivoTableNode", "Table");
  qOrvexNodeWriterOptionsWidget editor;
  editor.setObject(table);
  QCOMPARE(editor.properties().value("nodeID").toString(), QString(table->GetID()));
  QVERIFY(!compressionBox(&editor)->isEnabled());
  QVERIFY(!presetSelector(&editor)->isEnabled());
  QVERIFY(!presetSelector(&editor)->isVisibleTo(&editor));

  // A node with a storage node first, then one without: the box follows the new node.
  qOrvexNodeWriterOptionsWidget editor2;
  editor2.setObject(this->addVolume());
  QVERIFY(compressionBox(&editor2)->isEnabled());
  // Controls enabled for the earlier volume must not stay enabled for a node that has no use for
  // them.
  editor2.setObject(table);
  QVERIFY(!compressionBox(&editor2)->isEnabled());
  QVERIFY(!presetSelector(&editor2)->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::objectThatIsNotStorable()
{
  qOrvexNodeWriterOptionsWidget editor;
  editor.setFileName("/data/a.nrrd");
  editor.setObject(this->addVolume());
  QVERIFY(editor.isValid());

  // Made only after the editor has become valid, so the single signal counted below is the loss of
  // validity.
  QSignalSpy validChanged(&editor, SIGNAL(validChanged(bool)));
  vtkKivoNode* view = this->Scene->AddNewNodeByClass("vtkKivoViewNode", "View");
  editor.setObject(view);
  // The ID of the volume must go, or the editor would still offer to write the earlier node.
  QVERIFY(!editor.properties().contains("nodeID"));
  QVERIFY(!editor.isValid());
  QCOMPARE(validChanged.count(), 1);
  QVERIFY(!compressionBox(&editor)->isEnabled());
  QVERIFY(!presetSelector(&editor)->isEnabled());

  editor.setObject(nullptr);
  QVERIFY(!editor.properties().contains("nodeID"));
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::userChoices()
{
  qOrvexNodeWriterOptionsWidget editor;
  // Starts on a preset other than the first, which is "gzip_fast", so that choosing index 0 below
  // is a real change and reaches the properties.
  editor.setObject(this->addVolume(1, "gzip_normal"));
  QComboBox* selector = presetSelector(&editor);

  selector->setCurrentIndex(0);
  QCOMPARE(editor.properties().value("compressionParameter").toString(),
           selector->itemData(0).toString());

  // The box starts checked, as the volume uses compression. The first click stores 0 and the
  // second 1, so a user's choice of no compression is recorded explicitly.
  compressionBox(&editor)->click();
  QCOMPARE(editor.properties().value("useCompression"), QVariant(0));
  QVERIFY(!selector->isEnabled());
  compressionBox(&editor)->click();
  QCOMPARE(editor.properties().value("useCompression"), QVariant(1));
  QVERIFY(selector->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::presetByParameter_data()
{
  QTest::addColumn<QString>("parameter");
  QTest::addColumn<int>("index");
  QTest::newRow("known parameter") << "gzip_fast" << 0;
  // Lower and upper case differ, so this counts as unknown; -1 is the index of a combo box with
  // nothing selected.
  QTest::newRow("parameters match with case") << "GZIP_FAST" << -1;
  QTest::newRow("unknown parameter selects nothing") << "zstd" << -1;
}

void qOrvexIOOptionsWidgetsTest::presetByParameter()
{
  QFETCH(QString, parameter);
  QFETCH(int, index);
  qOrvexNodeWriterOptionsWidget editor;
  // Starts with a selected preset, so an unknown parameter has to clear the selection and cannot
  // pass by leaving things as they were.
  editor.setObject(this->addVolume(1, "gzip_normal"));
  editor.setCompressionParameter(parameter);
  QCOMPARE(presetSelector(&editor)->currentIndex(), index);
  // With nothing selected the property reads as empty text; the unknown parameter is not passed
  // on.
  QCOMPARE(editor.properties().value("compressionParameter").toString(),
           index < 0 ? QString() : parameter);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::setShowUseCompression_data()
{
  QTest::addColumn<bool>("show");
  QTest::addColumn<bool>("withPresets");
  QTest::addColumn<bool>("boxVisible");
  QTest::addColumn<bool>("presetsVisible");
  QTest::newRow("hidden hides both") << false << true << false << false;
  QTest::newRow("shown with presets shows both") << true << true << true << true;
  QTest::newRow("shown without presets shows the box only") << true << false << true << false;
}

void qOrvexIOOptionsWidgetsTest::setShowUseCompression()
{
  QFETCH(bool, show);
  QFETCH(bool, withPresets);
  QFETCH(bool, boxVisible);
  QFETCH(bool, presetsVisible);
  vtkKivoStorableNode* node = nullptr;
  if (withPresets)
  {
    node = this->addVolume();
  }
  else
  {
    node =
      vtkKivoModelNode::SafeDownCast(this->Scene->AddNewNodeByClass("vtkKivoModelNode", "Model"));
    node->AddDefaultStorageNode();
    // Confirms the premise of this case: the model's storage node offers no presets, so the
    // selector has nothing to show.
    QVERIFY(node->GetStorageNode()->GetCompressionPresets().empty());
  }
  qOrvexNodeWriterOptionsWidget editor;
  editor.setObject(node);
  editor.setShowUseCompression(show);
  // The checks below use isVisible(), which is true only within a shown window, so the editor has
  // to be on screen first.
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QCOMPARE(editor.showUseCompression(), show);
  // Reads the same state through the Qt property, which is how a form designer or a script would
  // reach it.
  QCOMPARE(editor.property("showUseCompression").toBool(), show);
  QCOMPARE(compressionBox(&editor)->isVisible(), boxVisible);
  QCOMPARE(presetSelector(&editor)->isVisible(), presetsVisible);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::form()
{
  qOrvexNodeWriterOptionsWidget editor;
  QCOMPARE(editor.objectName(), QString("qOrvexNodeWriterOptionsWidget"));
  QCOMPARE(editor.windowTitle(), QString("Node Writer Options"));
  auto* layout = qobject_cast<QHBoxLayout*>(editor.layout());
  QVERIFY(layout);
  QCOMPARE(layout->objectName(), QString("horizontalLayout"));
  QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
  // The position in the layout is part of the check: first the box, then the selector.
  QCOMPARE(layout->itemAt(0)->widget(), compressionBox(&editor));
  QCOMPARE(layout->itemAt(1)->widget(), presetSelector(&editor));
  QCOMPARE(compressionBox(&editor)->text(), QString("Compress"));
  QCOMPARE(presetSelector(&editor)->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
  QCOMPARE(presetSelector(&editor)->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  QVERIFY(editor.showUseCompression());
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidgetsTest::derivedEditorExtendsTheForm()
{
  qTestVolumeWriterOptionsWidget editor;
  QVERIFY(editor.findChild<QCheckBox*>("CenterCheckBox"));
  // The box and the selector of the base form plus the added check box; another number would mean
  // that the form was built twice or not extended.
  QCOMPARE(editor.layout()->count(), 3);
  // The base form's connections are made by the base private's setupUi.
  editor.setObject(this->addVolume(0));
  // The volume was added with compression off, so the box starts unchecked and this click turns it
  // on. Without the base connections nothing would be stored.
  compressionBox(&editor)->click();
  QCOMPARE(editor.properties().value("useCompression"), QVariant(1));
  editor.setFileName("/data/a.nrrd");
  QVERIFY(editor.isValid());
}

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(qOrvexIOOptionsWidgetsTest)
#include "qOrvexIOOptionsWidgetsTest.moc"
