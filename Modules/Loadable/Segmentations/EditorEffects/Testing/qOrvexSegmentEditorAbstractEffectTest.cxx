// The effect base as effects and the segment editor use it: parameters on the editor node,
// shared images asked from the editor, the options frame, identity, the hidden-segment question
// (answered through the remembered-answer key or the message box's test hook) and the
// notifications.

#include "qOrvexSegmentEditorAbstractEffect.h"

#include "qOrvexSegmentEditorTestingEditor.h"
#include "qOrvexSegmentEditorTestingEffect.h"
#include "qOrvexTestingApplications.h"
#include "halvaneVTKEventCounter.h"
#include "vtkKivoSegmentationTesting.h"

#include "ctkMessageBox.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkSegmentationConverter.h"

#include <vtkImageData.h>
#include <vtkPointData.h>

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
/// Collects the critical and warning messages logged while it lives, instead of printing them.
class MessageCollector
{
public:
  // One collector may live at a time, because the list and the saved handler are shared statics. A
  // second one would save handle() as its own previous handler, and forwarding a message would
  // then call itself without end. identityAndFlags() closes a block around its first collector for
  // this reason.
  MessageCollector()
  {
    messages().clear();
    previous() = qInstallMessageHandler(&MessageCollector::handle);
  }
  // Puts back the handler found at construction, so later messages reach QtTest again.
  ~MessageCollector() { qInstallMessageHandler(previous()); }
  MessageCollector(const MessageCollector&) = delete;
  MessageCollector& operator=(const MessageCollector&) = delete;
  // Returns a copy of the list as it stands now; messages logged later need another call.
  QStringList collected() const { return messages(); }

private:
  // Qt takes a plain function pointer as message handler, so this is static and its state lives in
  // the two static accessors below.
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    // Compares the first 10 characters, the length of "qt.qpa.xcb", so subcategories of that name
    // match too. Such warnings depend on the X server of the machine, and collecting them would
    // upset the tests that compare the complete message list.
    const bool fromTheXConnection =
      context.category && qstrncmp(context.category, "qt.qpa.xcb", 10) == 0;
    if ((type == QtCriticalMsg || type == QtWarningMsg) && !fromTheXConnection)
    {
      messages() << message;
    }
    else if (previous())
    {
      // Debug, info and fatal messages, and those of the X connection, go on to the handler that
      // was there before.
      previous()(type, context, message);
    }
  }
  static QStringList& messages()
  {
    static QStringList list;
    return list;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

/// The messages with their function signatures removed.
QStringList withoutSignatures(const QStringList& messages)
{
  // Matches from the start of the message to its first closing parenthesis, plus a trailing "
  // const". "void E::setName(QString): Cannot set" becomes ": Cannot set", which is why the
  // expected texts begin with a colon. The spelling of signatures differs between compilers, so
  // they are kept out of the comparisons.
  static const QRegularExpression signature("^[^(]*\\([^)]*\\)( const)?");
  QStringList texts;
  // Taken by value on purpose: remove() edits the string in place, and the caller's list is const.
  for (QString message : messages)
  {
    texts << message.remove(signature);
  }
  return texts;
}

/// The voxels of the image that are not 0.
int nonZeroVoxels(vtkImageData* image)
{
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  int count = 0;
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    // GetTuple1() reads a single value per tuple, so the image must have one scalar component. The
    // scalars must be allocated, as there is no null check here.
    count += scalars->GetTuple1(i) != 0 ? 1 : 0;
  }
  return count;
}

/// Hidden-segment boxes asked since the deferred deletions were last run.
QList<ctkMessageBox*> askedBoxes()
{
  QList<ctkMessageBox*> boxes;
  // A box that has asked for its deferred deletion remains a widget until that event is delivered.
  // This is what lets a test read the title, text and buttons of a box after it has been answered.
  for (QWidget* widget : QApplication::allWidgets())
  {
    if (auto* box = qobject_cast<ctkMessageBox*>(widget))
    {
      boxes << box;
    }
  }
  return boxes;
}

// Delivers the pending deferred deletions right away instead of waiting for an event loop to do
// it. The null receiver means that other objects waiting for deletion go as well.
void deleteAskedBoxes()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The remembered answer is stored under this key as the integer value of the clicked button.
// init() and cleanup() both remove it, so an answer cannot leak from one test into the next.
const char* const HiddenSegmentKey = "Segmentations/ConfirmEditHiddenSegment";
} // namespace

// QtTest runs init() and cleanup() around each test, and for a test with a matching _data slot
// around each of its rows. Each row therefore starts with a new scene, editor node and effect.
class qOrvexSegmentEditorAbstractEffectTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void init();
  void cleanup();

  void parametersFallBackToCommonOnes_data();
  void parametersFallBackToCommonOnes();
  void writesStoreTextAndAnnounceChangesOnce_data();
  void writesStoreTextAndAnnounceChangesOnce();
  void defaultsKeepStoredValues();
  void unreadableParametersAreReported_data();
  void unreadableParametersAreReported();
  void withoutNodeReadsAreSilentAndWritesReported();

  void sharedImagesAreNullWithoutEditor();
  void sharedImagesComeFromTheEditor();
  void sourceVolumeThroughTheOldNameWarns();

  void hiddenSegmentQuestion_data();
  void hiddenSegmentQuestion();
  void hiddenSegmentQuestionShownAndClicked();

  void interactionModeOtherThanViewTransformDeselects_data();
  void interactionModeOtherThanViewTransformDeselects();
  void identityAndFlags();
  void noEffectIconIsInTheLibrary();
  void optionsFrameHoldsTheOptions();
  void activationShowsAndRefreshesTheOptions();
  void segmentationDisplayableInView();

private:
  // Owned: created in init() and deleted in cleanup(). It holds the scene that the editor node
  // lives in.
  vtkKivoSegmentationTestingScene* Segmentation = nullptr;
  // Belongs to the scene, so cleanup() sets it to null without deleting it.
  vtkKivoSegmentEditorNode* EditorNode = nullptr;
  // Owned. A test may delete it early if it also sets it to null, as optionsFrameHoldsTheOptions()
  // does.
  qOrvexSegmentEditorTestingEffect* Paint = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::init()
{
  // A run that was interrupted before cleanup() may have left an answer in the settings, and the
  // box would then not be asked.
  QSettings().remove(HiddenSegmentKey);
  this->Segmentation = new vtkKivoSegmentationTestingScene;
  vtkKivoScene* scene = this->Segmentation->Scene;
  this->EditorNode =
    vtkKivoSegmentEditorNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoSegmentEditorNode"));
  QVERIFY(this->EditorNode);
  this->EditorNode->SetAndObserveSegmentationNode(this->Segmentation->Node);
  this->EditorNode->SetSelectedSegmentID("A");
  this->Paint = new qOrvexSegmentEditorTestingEffect("Paint");
  this->Paint->setParameterSetNode(this->EditorNode);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::cleanup()
{
  // The automatic answer is static state of the box class and outlives a test. Left in place, it
  // would answer the box that hiddenSegmentQuestionShownAndClicked() wants to click itself.
  ctkMessageBox::clearAutoAnswer();
  deleteAskedBoxes();
  // The effect goes before the scene, since it was given a node of that scene. Deleting null is
  // harmless when a test has already deleted the effect.
  delete this->Paint;
  this->Paint = nullptr;
  delete this->Segmentation;
  this->Segmentation = nullptr;
  this->EditorNode = nullptr;
  QSettings().remove(HiddenSegmentKey);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::parametersFallBackToCommonOnes_data()
{
  // Each attribute is written as "name=value" and split by the test. A parameter of one effect is
  // stored as "Effect.Name", a common one under the bare name.
  QTest::addColumn<QStringList>("attributes");
  QTest::addColumn<QString>("effectName");
  QTest::addColumn<QString>("expected");

  const QStringList both{ "Paint.BrushSphere=1", "BrushSphere=0" };
  QTest::newRow("own value before the common one") << both << "Paint"
                                                   << "1";
  QTest::newRow("another effect reads the common one") << both << "Erase"
                                                       << "0";
  QTest::newRow("common one once the own value is gone")
    << QStringList{ "BrushSphere=0" } << "Paint"
    << "0";
  // An attribute stored with empty text counts as found when it is read, so there is no fallback.
  // parameterDefined() judges differently and takes empty text as not defined, see
  // defaultsKeepStoredValues().
  QTest::newRow("an empty own value hides the common one")
    << QStringList{ "Paint.BrushSphere=", "BrushSphere=0" } << "Paint"
    << "";
}

void qOrvexSegmentEditorAbstractEffectTest::parametersFallBackToCommonOnes()
{
  QFETCH(QStringList, attributes);
  QFETCH(QString, effectName);
  QFETCH(QString, expected);
  for (const QString& attribute : attributes)
  {
    // "Paint.BrushSphere=1" gives the name "Paint.BrushSphere" and the value "1". With nothing
    // after the sign the value is an empty string, so the attribute is set to empty text. The
    // UTF-8 temporaries last until the call returns, which keeps the pointers valid.
    this->EditorNode->SetAttribute(attribute.section('=', 0, 0).toUtf8().constData(),
                                   attribute.section('=', 1).toUtf8().constData());
  }
  // A separate effect takes the name from the row, so that "Erase" can read from a node that also
  // holds a value of "Paint".
  qOrvexSegmentEditorTestingEffect effect(effectName);
  effect.setParameterSetNode(this->EditorNode);
  MessageCollector messages;
  QCOMPARE(effect.parameter("BrushSphere"), expected);
  // Empty text has no number to compare with, so the row with the empty value checks the text
  // alone.
  if (!expected.isEmpty())
  {
    QCOMPARE(effect.integerParameter("BrushSphere"), expected.toInt());
    QCOMPARE(effect.doubleParameter("BrushSphere"), expected.toDouble());
  }
  // Falling back to the common value is a normal read and must not be reported.
  QCOMPARE(messages.collected(), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::writesStoreTextAndAnnounceChangesOnce_data()
{
  QTest::addColumn<bool>("common");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("stored");

  // 0.1 + 0.2 is 0.30000000000000004 as a double, so "0.3" shows that the stored text is rounded
  // to six significant digits.
  QTest::newRow("sum of doubles as six digits") << false << QVariant(0.1 + 0.2) << "0.3";
  QTest::newRow("integer") << false << QVariant(42) << "42";
  QTest::newRow("text") << false << QVariant(QString("sphere")) << "sphere";
  QTest::newRow("common double") << true << QVariant(2.5) << "2.5";
  QTest::newRow("common integer") << true << QVariant(-7) << "-7";
  // Letters outside ASCII must survive the way into the attribute and back, which are both UTF-8.
  QTest::newRow("common text") << true << QVariant(QString("Ünïcode")) << "Ünïcode";
}

void qOrvexSegmentEditorAbstractEffectTest::writesStoreTextAndAnnounceChangesOnce()
{
  QFETCH(bool, common);
  QFETCH(QVariant, value);
  QFETCH(QString, stored);
  // The overload is chosen at compile time, so the lambda looks at the type held by the variant
  // and calls the setter for double, int or text accordingly.
  auto write = [&]()
  {
    if (value.userType() == QMetaType::Double)
    {
      common ? this->Paint->setCommonParameter("Radius", value.toDouble())
             : this->Paint->setParameter("Radius", value.toDouble());
    }
    else if (value.userType() == QMetaType::Int)
    {
      common ? this->Paint->setCommonParameter("Radius", value.toInt())
             : this->Paint->setParameter("Radius", value.toInt());
    }
    else
    {
      common ? this->Paint->setCommonParameter("Radius", value.toString())
             : this->Paint->setParameter("Radius", value.toString());
    }
  };
  const char* attribute = common ? "Radius" : "Paint.Radius";

  halvaneVTKEventCounter parameterEvents(this->EditorNode,
                                         vtkKivoSegmentEditorNode::EffectParameterModified);
  // A parameter change is announced by its own event. The general modified event is counted beside
  // it to show that it stays silent, so its observers are not woken by each parameter write.
  halvaneVTKEventCounter modifiedEvents(this->EditorNode, vtkCommand::ModifiedEvent);
  write();
  QCOMPARE(QString::fromUtf8(this->EditorNode->GetAttribute(attribute)), stored);
  QCOMPARE(this->Paint->parameter("Radius"), stored);
  QCOMPARE(parameterEvents.Count, 1);
  QCOMPARE(modifiedEvents.Count, 0);

  // Writing the value that is already stored must not announce anything, so the count stays at 1.
  write();
  QCOMPARE(parameterEvents.Count, 1);

  // A different value is announced again, here as text whatever type the row began with.
  common ? this->Paint->setCommonParameter("Radius", QString("other"))
         : this->Paint->setParameter("Radius", QString("other"));
  QCOMPARE(parameterEvents.Count, 2);
  QCOMPARE(modifiedEvents.Count, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::defaultsKeepStoredValues()
{
  // Counting begins before the attributes are set directly, so the total of 3 below also shows
  // that those direct calls do not raise the parameter event.
  halvaneVTKEventCounter parameterEvents(this->EditorNode,
                                         vtkKivoSegmentEditorNode::EffectParameterModified);
  this->EditorNode->SetAttribute("Paint.Strength", "5");
  // Empty text counts as not defined, so the default "circle" may replace it, while the stored "5"
  // and "1" are kept.
  this->EditorNode->SetAttribute("Paint.Shape", "");
  this->EditorNode->SetAttribute("BrushSphere", "1");

  this->Paint->setParameterDefault("Strength", 3);
  this->Paint->setParameterDefault("Shape", QString("circle"));
  this->Paint->setParameterDefault("Size", 2.5);
  this->Paint->setCommonParameterDefault("BrushSphere", 0);
  this->Paint->setCommonParameterDefault("Opacity", 0.5);

  QCOMPARE(QString(this->EditorNode->GetAttribute("Paint.Strength")), QString("5"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("Paint.Shape")), QString("circle"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("Paint.Size")), QString("2.5"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("BrushSphere")), QString("1"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("Opacity")), QString("0.5"));
  // The three events come from Shape, which was empty, and from Size and Opacity, which were
  // missing. The defaults for Strength and BrushSphere change nothing and raise no event.
  QCOMPARE(parameterEvents.Count, 3);

  QVERIFY(this->Paint->parameterDefined("Strength"));
  // parameterDefined() looks for the effect's own "Paint.BrushSphere" and does not fall back to
  // the common value, although parameter() would.
  QVERIFY(!this->Paint->parameterDefined("BrushSphere"));
  QVERIFY(this->Paint->commonParameterDefined("BrushSphere"));
  this->EditorNode->SetAttribute("Paint.Shape", "");
  QVERIFY(!this->Paint->parameterDefined("Shape"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::unreadableParametersAreReported_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("integer");
  QTest::addColumn<QStringList>("messages");

  const QString notFound = ": Parameter named Radius cannot be found for effect Paint";
  // The null string means that no attribute is set at all. The read then reports twice, first that
  // the parameter is not found and then that the missing text cannot be converted.
  QTest::newRow("integer stored nowhere")
    << QString() << true
    << QStringList{ notFound, ": Parameter named Radius cannot be converted to integer!" };
  QTest::newRow("double stored nowhere")
    << QString() << false
    << QStringList{ notFound,
                    ": Parameter named Radius cannot be converted to floating point number!" };
  QTest::newRow("integer stored as text")
    << "large" << true << QStringList{ ": Parameter named Radius cannot be converted to integer!" };
  // A fraction is not cut or rounded to an integer: "2.5" is reported and read as 0, not as 2.
  QTest::newRow("integer stored with a fraction")
    << "2.5" << true << QStringList{ ": Parameter named Radius cannot be converted to integer!" };
}

void qOrvexSegmentEditorAbstractEffectTest::unreadableParametersAreReported()
{
  QFETCH(QString, stored);
  QFETCH(bool, integer);
  QFETCH(QStringList, messages);
  // Tests for null and not for empty, since null is what marks the rows without a stored
  // attribute.
  if (!stored.isNull())
  {
    this->EditorNode->SetAttribute("Paint.Radius", stored.toUtf8().constData());
  }
  MessageCollector collector;
  // The result of a failed conversion is 0 in both types, so the message is what tells it from a
  // stored 0.
  if (integer)
  {
    QCOMPARE(this->Paint->integerParameter("Radius"), 0);
  }
  else
  {
    QCOMPARE(this->Paint->doubleParameter("Radius"), 0.0);
  }
  // Compares the whole list, so an additional message or another order fails as well.
  QCOMPARE(withoutSignatures(collector.collected()), messages);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::withoutNodeReadsAreSilentAndWritesReported()
{
  // This effect gets no parameter node at first. Reads then give empty text, 0 or false without a
  // message, unlike reads of a missing parameter on an existing node.
  qOrvexSegmentEditorTestingEffect effect("Paint");
  MessageCollector collector;
  QCOMPARE(effect.parameter("Radius"), QString());
  QCOMPARE(effect.integerParameter("Radius"), 0);
  QCOMPARE(effect.doubleParameter("Radius"), 0.0);
  QVERIFY(!effect.parameterDefined("Radius"));
  QVERIFY(!effect.commonParameterDefined("Radius"));
  QVERIFY(!effect.scene());
  QCOMPARE(collector.collected(), QStringList());

  // One int and one double write go through different setters, and each must report the missing
  // node exactly once.
  effect.setParameter("Radius", 3);
  effect.setCommonParameter("Radius", 3.5);
  const QString invalidNode = ": Invalid segment editor parameter set node set to effect Paint";
  QCOMPARE(withoutSignatures(collector.collected()), QStringList({ invalidNode, invalidNode }));
  // withoutSignatures() has removed the method names, so the raw messages are checked for them.
  // The two can be told apart because "setCommonParameter" does not contain "setParameter".
  QVERIFY(collector.collected().at(0).contains("setParameter"));
  QVERIFY(collector.collected().at(1).contains("setCommonParameter"));

  effect.setParameterSetNode(this->EditorNode);
  QCOMPARE(effect.scene(), this->Segmentation->Scene.GetPointer());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::sharedImagesAreNullWithoutEditor()
{
  vtkNew<vtkOrientedImageData> images[5];
  // The images are handed over directly, with no editor behind the effect. The getters below still
  // return null, because they depend on an editor and do not simply hand out what was set. The
  // five images are distinct, so the last check can tell that the second one is the modifier.
  this->Paint->setVolumes(images[0], images[1], images[2], images[3], images[4]);
  QVERIFY(!this->Paint->sourceVolumeImageData());
  QVERIFY(!this->Paint->defaultModifierLabelmap());
  QVERIFY(!this->Paint->maskLabelmap());
  QVERIFY(!this->Paint->selectedSegmentLabelmap());
  QVERIFY(!this->Paint->referenceGeometryImage());
  // The modifier as it is needs no editor.
  QCOMPARE(this->Paint->modifierLabelmap(), images[1].GetPointer());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::sharedImagesComeFromTheEditor()
{
  vtkKivoSegmentationNode* segmentationNode = this->Segmentation->Node;
  auto grid = vtkKivoSegmentationTestingImage(0, 9);
  // The reference geometry is stored in the segmentation as serialised text. It gives the shared
  // images their grid of 0..9 along each axis, 1000 voxels.
  segmentationNode->GetSegmentation()->SetConversionParameter(
    vtkSegmentationConverter::GetReferenceImageGeometryParameterName(),
    vtkSegmentationConverter::SerializeImageGeometry(grid));

  qOrvexSegmentEditorTestingEditor editor;
  editor.setParameterSetNode(this->EditorNode);
  editor.setUpEffect(this->Paint);
  // Leftovers of an earlier stroke.
  editor.modifierLabelmap()->SetExtent(2, 4, 2, 4, 2, 4);
  // The leftovers are 3 x 3 x 3 = 27 voxels of value 7 on a smaller extent. Asking for the default
  // modifier must therefore both restore the full extent and clear the content.
  editor.modifierLabelmap()->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  editor.modifierLabelmap()->GetPointData()->GetScalars()->Fill(7);

  // The effect gets the editor's own image and not a copy, so what it paints there is seen by the
  // editor.
  vtkOrientedImageData* modifier = this->Paint->defaultModifierLabelmap();
  QCOMPARE(modifier, editor.modifierLabelmap());
  // Copied into vectors because comparing the returned pointers would compare addresses and not
  // the six numbers.
  QCOMPARE(QVector<int>(modifier->GetExtent(), modifier->GetExtent() + 6),
           QVector<int>({ 0, 9, 0, 9, 0, 9 }));
  QCOMPARE(modifier->GetScalarType(), VTK_UNSIGNED_CHAR);
  QCOMPARE(modifier->GetNumberOfScalarComponents(), 1);
  QCOMPARE(nonZeroVoxels(modifier), 0);

  QCOMPARE(this->Paint->referenceGeometryImage(), editor.referenceGeometryImage());
  vtkOrientedImageData* selected = this->Paint->selectedSegmentLabelmap();
  QCOMPARE(selected, editor.selectedSegmentLabelmap());
  QCOMPARE(nonZeroVoxels(selected), 3 * 10 * 10); // segment A: planes x = 0..2

  // Editing only inside segment C (planes 5..7): everything else is masked.
  this->EditorNode->SetMaskMode(vtkKivoSegmentationNode::EditAllowedInsideSingleSegment);
  this->EditorNode->SetMaskSegmentID("C");
  vtkOrientedImageData* mask = this->Paint->maskLabelmap();
  QCOMPARE(mask, editor.maskLabelmap());
  // Voxels that are not 0 in the mask are closed to editing. Segment C covers 3 of the 10 planes,
  // which leaves 7 planes, or 700 voxels, masked.
  QCOMPARE(nonZeroVoxels(mask), 7 * 10 * 10);

  // Without source volume the editor has none to give.
  QVERIFY(!this->Paint->sourceVolumeImageData());

  // An image the editor does not own.
  vtkNew<vtkOrientedImageData> foreign;
  qOrvexSegmentEditorTestingEffect stranger("Stranger");
  editor.setUpEffect(&stranger);
  // Replaces the images the effect has after its setup, so that the image in place when it asks is
  // one the editor does not recognise.
  stranger.setVolumes(foreign, foreign, foreign, foreign, foreign);
  // The expected message must be announced before the call that logs it. No collector may live
  // here, as it would keep the message from QtTest.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Failed to update volume$"));
  QVERIFY(!stranger.defaultModifierLabelmap());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::sourceVolumeThroughTheOldNameWarns()
{
  vtkKivoScene* scene = this->Segmentation->Scene;
  auto* volume =
    vtkKivoScalarVolumeNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  QVERIFY(volume);
  vtkNew<vtkImageData> voxels;
  voxels->SetDimensions(10, 10, 10);
  voxels->AllocateScalars(VTK_SHORT, 1);
  vtkDataArray* scalars = voxels->GetPointData()->GetScalars();
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    // Scalars are stored with x running fastest, so index i is x + 10 * y + 100 * z. Voxel (7, 3,
    // 4) has index 437, and 437 % 10 gives the 7 that is checked at the end.
    scalars->SetTuple1(i, double(i % 10)); // the x index
  }
  volume->SetAndObserveImageData(voxels);
  // Takes the reference geometry from the volume, so that voxel (7, 3, 4) of the editor's source
  // image is the same voxel as in the volume.
  QVERIFY(this->Segmentation->Node->SetReferenceImageGeometryParameterFromVolumeNode(volume));
  this->EditorNode->SetAndObserveSourceVolumeNode(volume);

  qOrvexSegmentEditorTestingEditor editor;
  editor.setParameterSetNode(this->EditorNode);
  editor.setUpEffect(this->Paint);
  MessageCollector collector;
  vtkOrientedImageData* source = this->Paint->masterVolumeImageData();
  // Compared as logged, because withoutSignatures() would also remove the method name from this
  // text.
  QCOMPARE(collector.collected(),
           QStringList({ "qOrvexSegmentEditorAbstractEffect::masterVolumeImageData() method is "
                         "deprecated, use sourceVolumeImageData method instead" }));
  // Apart from the warning, the old name gives the same image as the new one.
  QCOMPARE(source, editor.sourceVolumeImage());
  QCOMPARE(source->GetScalarComponentAsDouble(7, 3, 4, 0), 7.0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::hiddenSegmentQuestion_data()
{
  QTest::addColumn<bool>("segmentVisible");
  QTest::addColumn<int>("remembered");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("result");
  QTest::addColumn<bool>("visibleAfter");
  QTest::addColumn<int>("resultAskedAgain");

  // Stands for no remembered answer or no box expected; -1 is not the value of a button used here.
  const int none = -1;
  const int notConfirmed = qOrvexSegmentEditorAbstractEffect::NotConfirmed;
  const int withoutDialog = qOrvexSegmentEditorAbstractEffect::ConfirmedWithoutDialog;
  const int withDialog = qOrvexSegmentEditorAbstractEffect::ConfirmedWithDialog;
  QTest::newRow("visible segment: no question")
    << true << none << none << withoutDialog << true << withoutDialog;
  // After No the segment stays hidden, yet the second question is confirmed without a box: the
  // effect keeps in mind that this segment was already agreed to.
  QTest::newRow("hidden segment, No: edited hidden, not asked again for it")
    << false << none << int(QMessageBox::No) << withDialog << false << withoutDialog;
  QTest::newRow("hidden segment, Yes: made visible")
    << false << none << int(QMessageBox::Yes) << withDialog << true << withoutDialog;
  // Cancel leaves no such consent behind, so the second question brings a box again and its Cancel
  // gives NotConfirmed once more.
  QTest::newRow("hidden segment, Cancel: not edited, asked again")
    << false << none << int(QMessageBox::Cancel) << notConfirmed << false << notConfirmed;
  QTest::newRow("remembered Yes: made visible without question")
    << false << int(QMessageBox::Yes) << none << withoutDialog << true << withoutDialog;
  QTest::newRow("remembered No: edited hidden without question")
    << false << int(QMessageBox::No) << none << withoutDialog << false << withoutDialog;
}

void qOrvexSegmentEditorAbstractEffectTest::hiddenSegmentQuestion()
{
  QFETCH(bool, segmentVisible);
  QFETCH(int, remembered);
  QFETCH(int, answer);
  QFETCH(int, result);
  QFETCH(bool, visibleAfter);
  QFETCH(int, resultAskedAgain);

  vtkKivoSegmentationDisplayNode* display = this->Segmentation->Display;
  // Hidden as a whole; the segment's own visibility decides the rest.
  display->SetVisibility(segmentVisible);
  // For hidden rows both switches are off, so an answer of Yes has to turn on the display node as
  // well as the segment.
  display->SetSegmentVisibility("A", segmentVisible);
  if (remembered != -1)
  {
    QSettings().setValue(HiddenSegmentKey, remembered);
  }
  // A box that should not be asked would answer Cancel and give NotConfirmed.
  ctkMessageBox::setAutoAnswer(answer != -1 ? answer : int(QMessageBox::Cancel));

  // The question belongs to the application's main window.
  QMainWindow window;
  // Clears boxes left from before, so that the count below belongs to this one call.
  deleteAskedBoxes();
  QCOMPARE(this->Paint->confirmCurrentSegmentVisible(), result);
  // Must be taken before deferred deletions are run, because afterwards the answered box is gone.
  const QList<ctkMessageBox*> boxes = askedBoxes();
  if (answer != -1)
  {
    QCOMPARE(boxes.count(), 1);
    ctkMessageBox* box = boxes.first();
    QCOMPARE(box->windowTitle(), QString("Operate on invisible segment?"));
    QCOMPARE(
      box->text(),
      QString("The currently selected segment is hidden. Would you like to make it visible?"));
    QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box->icon(), QMessageBox::Question);
    QCOMPARE(box->parentWidget(), &window);
    QCOMPARE(box->dontShowAgainSettingsKey(), QString(HiddenSegmentKey));
    QVERIFY(box->isDontShowAgainVisible());
    // Answered, the box deletes itself.
    deleteAskedBoxes();
    QVERIFY(askedBoxes().isEmpty());
  }
  // The segment is seen when both the display node and the segment itself are visible, so both
  // must be on for true.
  QCOMPARE(bool(display->GetVisibility()) && display->GetSegmentVisibility("A"), visibleAfter);
  // The check above would also give false with just one switch off. With a remembered No, the
  // display node itself must have been left hidden.
  if (remembered == int(QMessageBox::No))
  {
    QVERIFY(!display->GetVisibility());
  }

  // Asked again for the same segment, with Cancel waiting in case a box comes.
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  // In the row answered No this gives ConfirmedWithoutDialog although the segment is still hidden;
  // in the row answered Cancel it gives NotConfirmed.
  QCOMPARE(this->Paint->confirmCurrentSegmentVisible(), resultAskedAgain);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::hiddenSegmentQuestionShownAndClicked()
{
  // The box as the user meets it: shown over the main window, "Don't show again" ticked and Yes
  // clicked; the answer is kept, so the next question is answered without a box.
  vtkKivoSegmentationDisplayNode* display = this->Segmentation->Display;
  // Hides the segmentation as a whole and leaves the segment's own switch alone, which is enough
  // for the question to come.
  display->SetVisibility(false);
  QMainWindow window;
  window.show();
  QTimer poll;
  // The call under test does not return until the box is closed, so the clicks have to come from a
  // timer that fires inside the box's event loop.
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout,
                   [&]()
                   {
                     auto* box = qobject_cast<ctkMessageBox*>(QApplication::activeModalWidget());
                     // The box may not exist or not be shown yet; the next tick, 10 ms later,
                     // tries again.
                     if (!box || !box->isVisible())
                     {
                       return;
                     }
                     // Stopped before clicking, so that a later tick does not click a second time.
                     // The stopped timer also proves afterwards that the box was found.
                     poll.stop();
                     QCheckBox* dontShowAgain = box->findChild<QCheckBox*>();
                     if (dontShowAgain)
                     {
                       // Clicks 5 pixels from the left edge, on the tick mark. The default
                       // position is the centre, which can lie beyond the end of the label where a
                       // click has no effect.
                       QTest::mouseClick(dontShowAgain, Qt::LeftButton, {},
                                         QPoint(5, dontShowAgain->height() / 2));
                     }
                     // Comes after the tick, since this click closes the box and with it the
                     // chance to tick anything.
                     QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                   });
  poll.start();
  QCOMPARE(this->Paint->confirmCurrentSegmentVisible(),
           int(qOrvexSegmentEditorAbstractEffect::ConfirmedWithDialog));
  QVERIFY(!poll.isActive());
  QVERIFY(display->GetVisibility() && display->GetSegmentVisibility("A"));
  // The same form that hiddenSegmentQuestion() writes by hand for its rows with a remembered
  // answer.
  QCOMPARE(QSettings().value(HiddenSegmentKey).toInt(), int(QMessageBox::Yes));

  // Another hidden segment: the kept answer makes it visible; a box would answer Cancel.
  display->SetVisibility(false);
  // Another segment is needed: A has been agreed to already, and that alone could spare the box
  // without the remembered answer being read.
  this->EditorNode->SetSelectedSegmentID("B");
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  QCOMPARE(this->Paint->confirmCurrentSegmentVisible(),
           int(qOrvexSegmentEditorAbstractEffect::ConfirmedWithoutDialog));
  QVERIFY(display->GetVisibility() && display->GetSegmentVisibility("B"));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::interactionModeOtherThanViewTransformDeselects_data()
{
  // The second column lists the effect names requested from the editor. An empty list means no
  // request, while a list with one empty name means one request to deselect.
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("requested");
  QTest::newRow("view transform: nothing")
    << int(vtkKivoInteractionNode::ViewTransform) << QStringList();
  QTest::newRow("place: deselected") << int(vtkKivoInteractionNode::Place) << QStringList{ "" };
  QTest::newRow("window level: deselected")
    << int(vtkKivoInteractionNode::AdjustWindowLevel) << QStringList{ "" };
}

void qOrvexSegmentEditorAbstractEffectTest::interactionModeOtherThanViewTransformDeselects()
{
  QFETCH(int, mode);
  QFETCH(QStringList, requested);
  qOrvexSegmentEditorTestingEditor editor;
  editor.setParameterSetNode(this->EditorNode);
  editor.setUpEffect(this->Paint);
  this->Paint->selectEffect("Paint");
  QCOMPARE(editor.activeEffect(), this->Paint);
  // Forgets the request made by selecting the effect above, leaving the ones caused by the
  // interaction node.
  editor.RequestedEffectNames.clear();

  vtkNew<vtkKivoInteractionNode> interaction;
  interaction->SetCurrentInteractionMode(mode);
  this->Paint->interactionNodeModified(interaction);
  // A null node must be ignored. As the list is compared after both calls, a request caused by
  // this one would appear as an extra entry.
  this->Paint->interactionNodeModified(nullptr);
  QCOMPARE(editor.RequestedEffectNames, requested);
  // The effect stays active exactly when nothing was requested.
  QCOMPARE(editor.activeEffect() == this->Paint, requested.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::identityAndFlags()
{
  // Until a title is set, the name serves as the title.
  QCOMPARE(this->Paint->title(), QString("Paint"));
  this->Paint->setTitle("Paint brush");
  QCOMPARE(this->Paint->property("title").toString(), QString("Paint brush"));
  QVERIFY(!this->Paint->active());
  QVERIFY(this->Paint->perSegment());
  QVERIFY(this->Paint->requireSegments());
  QVERIFY(this->Paint->showEffectCursorInSliceView());
  QVERIFY(!this->Paint->showEffectCursorInThreeDView());
  QVERIFY(this->Paint->icon().isNull());
  QVERIFY(this->Paint->helpText().isEmpty());

  {
    MessageCollector collector;
    this->Paint->setName("Erase");
    this->Paint->setPerSegment(false);
    // Returns true because the property exists and is writable, even though its setter refuses the
    // change and logs it. This accounts for the third message below.
    QVERIFY(this->Paint->setProperty("name", "Erase"));
    QCOMPARE(withoutSignatures(collector.collected()),
             QStringList({ ": Cannot set effect name by method, only in constructor!",
                           ": Cannot set per-segment flag by method, only in constructor!",
                           ": Cannot set effect name by method, only in constructor!" }));
  }
  QCOMPARE(this->Paint->name(), QString("Paint"));
  QVERIFY(this->Paint->perSegment());

  this->Paint->setRequireSegments(false);
  this->Paint->setShowEffectCursorInThreeDView(true);
  QCOMPARE(this->Paint->property("requireSegments"), QVariant(false));
  QCOMPARE(this->Paint->property("showEffectCursorInThreeDView"), QVariant(true));

  // Created before the collector, so the list holds just the messages of the two reads below, in
  // the order they are made.
  qOrvexSegmentEditorTestingEffect unnamed;
  MessageCollector unnamedMessages;
  QCOMPARE(unnamed.title(), QString());
  QCOMPARE(unnamed.name(), QString());
  QCOMPARE(withoutSignatures(unnamedMessages.collected()),
           QStringList({ ": Empty effect title!", ": Empty effect name!" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::noEffectIconIsInTheLibrary()
{
  // The editor's button that leaves every effect off.
  const QImage icon(":Icons/NullEffect.png");
  // A missing resource would load as a null image of size 0 x 0, so this check also covers the
  // lookup.
  QCOMPARE(icon.size(), QSize(21, 21));
  // The two corners differ, transparent at the top right and opaque black at the top left, so a
  // blank or mirrored image would fail.
  QCOMPARE(qAlpha(icon.pixel(20, 0)), 0);
  QCOMPARE(icon.pixel(0, 0), qRgba(0, 0, 0, 255));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::optionsFrameHoldsTheOptions()
{
  QFrame* frame = this->Paint->optionsFrame();
  QVERIFY(frame);
  // The frame starts without a parent and hidden, so it does not appear as a window of its own
  // before it is placed somewhere.
  QVERIFY(!frame->parent());
  QVERIFY(frame->isHidden());
  QCOMPARE(frame->frameShape(), QFrame::NoFrame);
  QCOMPARE(frame->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  QCOMPARE(frame->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
  QFormLayout* layout = this->Paint->optionsLayout();
  QCOMPARE(frame->layout(), layout);
  QCOMPARE(layout->contentsMargins(), QMargins(4, 4, 4, 4));
  QCOMPARE(layout->spacing(), 4);

  auto* spanning = new QLineEdit;
  this->Paint->addOptionsWidget(spanning);
  auto* row = new QHBoxLayout;
  this->Paint->addOptionsWidget(row);
  auto* labelled = new QLineEdit;
  // Returns the label it creates, so the caller can reach it later. The same method also takes a
  // layout as the field, as the next two calls show.
  QWidget* label = this->Paint->addLabeledOptionsWidget("Radius:", labelled);
  auto* buttons = new QHBoxLayout;
  QWidget* buttonsLabel = this->Paint->addLabeledOptionsWidget("Shape:", buttons);
  auto* column = new QVBoxLayout;
  QWidget* columnLabel = this->Paint->addLabeledOptionsWidget("Options:", column);

  // Two spanning rows and three labelled ones, numbered from 0 in the order they were added.
  QCOMPARE(layout->rowCount(), 5);
  // Adding a widget makes the frame its parent, so the frame also deletes it.
  QCOMPARE(spanning->parent(), frame);
  QCOMPARE(spanning->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
  QCOMPARE(layout->itemAt(0, QFormLayout::SpanningRole)->widget(), spanning);
  QCOMPARE(layout->itemAt(1, QFormLayout::SpanningRole)->layout(), row);
  QCOMPARE(qobject_cast<QLabel*>(label)->text(), QString("Radius:"));
  QCOMPARE(labelled->parent(), frame);
  QCOMPARE(labelled->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  QCOMPARE(layout->itemAt(2, QFormLayout::LabelRole)->widget(), label);
  QCOMPARE(layout->itemAt(2, QFormLayout::FieldRole)->widget(), labelled);
  QCOMPARE(layout->itemAt(3, QFormLayout::FieldRole)->layout(), buttons);
  // The label is centred vertically beside a horizontal row of controls, but stays at the top
  // beside a vertical column, next to its first entry.
  QCOMPARE(qobject_cast<QLabel*>(buttonsLabel)->alignment(),
           Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  QCOMPARE(qobject_cast<QLabel*>(columnLabel)->alignment(),
           Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));

  // The frame goes with the effect.
  QPointer<QFrame> guard = frame;
  delete this->Paint;
  // Keeps cleanup() from deleting the effect a second time.
  this->Paint = nullptr;
  QVERIFY(!guard);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::activationShowsAndRefreshesTheOptions()
{
  qOrvexSegmentEditorTestingEditor editor;
  editor.setParameterSetNode(this->EditorNode);
  editor.setUpEffect(this->Paint);
  // The defaults were written when the editor gave the node.
  QCOMPARE(QString(this->EditorNode->GetAttribute("Paint.Strength")), QString("3"));
  QCOMPARE(QString(this->EditorNode->GetAttribute("BrushSphere")), QString("0"));

  this->Paint->selectEffect("Paint");
  QVERIFY(this->Paint->active());
  // Asks isHidden() and not isVisible(), because a widget inside a window that is not shown is not
  // visible even after show().
  QVERIFY(!this->Paint->optionsFrame()->isHidden());
  // Being selected refreshes the options exactly once.
  QCOMPARE(this->Paint->GUIUpdates, 1);

  this->Paint->saveStateForUndo();
  // The effect passes the request on to the editor, which does the counting.
  QCOMPARE(editor.SavedStates, 1);

  // An empty name selects no effect, which deactivates this one and hides its options.
  this->Paint->selectEffect(QString());
  QVERIFY(!this->Paint->active());
  QVERIFY(this->Paint->optionsFrame()->isHidden());
  // Selecting and deselecting do not write the options back to the node.
  QCOMPARE(this->Paint->KivoUpdates, 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffectTest::segmentationDisplayableInView()
{
  vtkNew<vtkKivoSliceNode> red;
  vtkNew<vtkKivoSliceNode> green;
  vtkKivoScene* scene = this->Segmentation->Scene;
  // The nodes must be in the scene before GetID() is used below, since the scene gives them their
  // IDs.
  scene->AddNode(red);
  scene->AddNode(green);

  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(": failed. Invalid viewNode.$"));
  QVERIFY(!this->Paint->segmentationDisplayableInView(nullptr));

  // A display node without view IDs is shown in all views. Once green is added it is limited to
  // the listed ones, so red drops out.
  QVERIFY(this->Paint->segmentationDisplayableInView(red));
  this->Segmentation->Display->AddViewNodeID(green->GetID());
  QVERIFY(!this->Paint->segmentationDisplayableInView(red));
  QVERIFY(this->Paint->segmentationDisplayableInView(green));

  // Two further cases give false without a message: an effect without parameter node, and a
  // parameter node without segmentation.
  qOrvexSegmentEditorTestingEffect withoutNode("Paint");
  QVERIFY(!withoutNode.segmentationDisplayableInView(green));
  this->EditorNode->SetAndObserveSegmentationNode(nullptr);
  QVERIFY(!this->Paint->segmentationDisplayableInView(green));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The tests create widgets and run a modal box, so they need a GUI application around them.
  return qOrvexTestingExecInGUIApplication<qOrvexSegmentEditorAbstractEffectTest>(argc, argv);
}

#include "qOrvexSegmentEditorAbstractEffectTest.moc"
