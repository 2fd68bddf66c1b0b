/*
 * Runs the export node dialog against the application's scene and checks what the user would see
 * and which files end up on disk. Most tests put user steps and message box answers into
 * AnsweredWindow, call exec on AnsweredDialog with a property map, and then compare the recorded
 * boxes, texts and files. That map comes from exportProperties for an item of the subject
 * hierarchy, or from nodeProperties for a node alone. The scene, the registered writers and the
 * message list of ReportingTableWriter are shared by the whole process, so init empties the scene
 * and that list and makes a new output folder before a test starts. main has to set the home
 * folder, build the application and register the writers before it starts the tests.
 */
#include "qOrvexExportNodeDialog.h"
#include "qOrvexExportNodeDialog_p.h"

#include "NodeTypeWidgetSet.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexIOManager.h"
#include "qOrvexNodeWriter.h"
#include "qOrvexNodeWriterOptionsWidget.h"
#include "qOrvexTestingModalAnswers.h"

#include "ctkPathLineEdit.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTableNode.h"

#include "vtkKivoTestingVolumes.h" // the scene library tests' volume fixtures

#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIteratorWithIndex.h>
#include <itkNiftiImageIO.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace
{
// The scene belongs to the application, so this works only after main has constructed it. Callers
// get a borrowed pointer and do not release it.
vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

/// A scalar volume class of its own that shares the display name "Volume".
class vtkTestingScanNode : public vtkKivoScalarVolumeNode
{
public:
  static vtkTestingScanNode* New();
  // The macro supplies the class name "vtkTestingScanNode". The dialog keeps its rows by class
  // name, so this node gets a row apart from plain scalar volumes although both display as
  // "Volume".
  vtkTypeMacro(vtkTestingScanNode, vtkKivoScalarVolumeNode);
  // Returns a new reference to this class, so an instance created from a node of this class is a
  // vtkTestingScanNode again and not a plain scalar volume.
  vtkKivoNode* CreateNodeInstance() override { return vtkTestingScanNode::New(); }

protected:
  vtkTestingScanNode() = default;
  ~vtkTestingScanNode() override = default;
};
vtkStandardNewMacro(vtkTestingScanNode);

/// The tables' writer as a data module registers it, adding the messages a test asks for to
/// those of each successful write.
class ReportingTableWriter : public qOrvexNodeWriter
{
public:
  // Takes over table nodes from the plain writer a data module would register. main registers one
  // instance, which serves the whole run.
  ReportingTableWriter()
    : qOrvexNodeWriter("Tables", "TableFile", { "vtkKivoTableNode" }, false)
  {
  }
  // The base class writes the file first and its result is returned unchanged. The loop does not
  // look at that result, so a write can succeed and still carry an error message, which is the
  // case writerMessagesDecideWhetherTheDialogCloses needs.
  bool write(const qOrvexIO::IOProperties& properties) override
  {
    const bool written = qOrvexNodeWriter::write(properties);
    for (const auto& message : Messages)
    {
      this->userMessages()->AddMessage(message.first, message.second.toStdString());
    }
    return written;
  }
  // Pairs of a VTK event number, such as vtkCommand::WarningEvent, and a text. The list is static
  // because the instance is created in main and handed to the IO manager, where tests have no
  // pointer to it. A test fills the list before exec; init empties it so that messages do not
  // reach the next test.
  static QList<QPair<unsigned long, QString>> Messages;
};
QList<QPair<unsigned long, QString>> ReportingTableWriter::Messages;

/// A second writer of label maps, less sure of them than the volumes' writer, offering one more
/// NRRD format.
class LabelMapWriter : public qOrvexNodeWriter
{
public:
  LabelMapWriter()
    : qOrvexNodeWriter("Label maps", "VolumeFile", { "vtkKivoLabelMapVolumeNode" }, false)
  {
  }
  // Gives 0.4 for a node this writer takes and 0.0 for others. The ranking matters to
  // widgetSetPreselection: it expects a label map without a file to get the volumes' "NRRD
  // (.nrrd)", not the format offered here.
  double canWriteObjectConfidence(vtkObject* object) const override
  {
    return this->canWriteObject(object) ? 0.4 : 0.0;
  }
  // The label differs from the volumes' NRRD format but the extension is the same. A label map
  // therefore has two formats for ".nrrd", and the widget set has to choose between them. Other
  // objects get an empty list, so no format is offered for them.
  QStringList extensions(vtkObject* object) const override
  {
    return this->canWriteObject(object) ? QStringList{ "Label NRRD (.nrrd)" } : QStringList();
  }
};

/// A writer of colour tables whose options are no options widget.
class PlainOptionsWriter : public qOrvexNodeWriter
{
public:
  PlainOptionsWriter()
    : qOrvexNodeWriter("Colors", "ColorTableFile", { "vtkKivoColorTableNode" }, false)
  {
  }
  // A bare options object is what NodeTypeWidgetSet refuses: its constructor throws, as
  // widgetSetRefusesPlainOptions checks. Each call returns a new object that the writer keeps no
  // pointer to.
  qOrvexIOOptions* options() const override { return new qOrvexIOOptions; }
};

/// A message box as the user saw it.
struct ShownBox
{
  // The members are copies, not a pointer to the box, because the tests read them after exec has
  // returned and the box may be gone by then.
  QMessageBox::Icon Icon;
  QString Title;
  QString Text;
  // Button texts without ampersands, in alphabetical order. Expected lists must be written in that
  // order too, for example "Cancel", "No", "Yes".
  QStringList Buttons;
};

// The text is taken by value because QString::remove changes it in place. "&Yes" becomes "Yes";
// every ampersand goes, including a doubled one.
QString withoutMnemonic(QString text)
{
  return text.remove('&');
}

/// The window of the dialog with its modal runs answered by the test: the window shows, the
/// user's steps run, and what is still open afterwards is cancelled. Message boxes are
/// recorded and answered from a list: a standard button, or the text of a custom one; without
/// answer, the first button.
class AnsweredWindow : public qOrvexExportNodeDialogPrivate
{
public:
  // Replaces the modal event loop with one synchronous pass: show, activate, run the steps, close.
  // The result is Accepted only when the steps made the dialog accept itself, normally by pressing
  // Export. With no steps set, the run simply ends as cancelled.
  int runModal() override
  {
    // Counted before anything else, so a test can prove that the dialog was not shown at all by
    // comparing Runs with 0.
    ++this->Runs;
    // The same window can run several times, and show does not reset the result as QDialog::exec
    // would. Without this line an Accepted from an earlier run could still be there.
    this->setResult(QDialog::Rejected);
    this->show();
    // Tabbing moves the focus in the application's active window only. The application makes
    // it active at once; the X server's own activation, late on a loaded shared server, is not
    // waited for.
    QApplication::setActiveWindow(this);
    // If the window does not become active within the default timeout of qWaitFor, the steps are
    // skipped and the run counts as rejected. A test that expects an export then fails on its exec
    // result and not on key presses that reached no field.
    if (!QTest::qWaitFor([this]() { return this->isActiveWindow(); }))
    {
      return QDialog::Rejected;
    }
    // Calling an empty std::function would throw std::bad_function_call, so a test without steps
    // needs this check.
    if (this->User)
    {
      this->User(this);
    }
    // Read before reject, which hides the window. True means that the steps did not close the
    // dialog: Export was not pressed, or the press was answered with an error or a cancel and the
    // dialog stayed.
    this->LeftOpen = this->isVisible();
    if (this->LeftOpen)
    {
      this->reject();
    }
    return this->result();
  }

  // Records the box and picks a button without showing it, so no test waits for a click. The
  // returned button belongs to the box and is valid only as long as the box is. Answers are used
  // in the order in which the boxes come up.
  QAbstractButton* execMessageBox(QMessageBox& messageBox) override
  {
    ShownBox shown{ messageBox.icon(), messageBox.windowTitle(), messageBox.text(), {} };
    for (QAbstractButton* button : messageBox.buttons())
    {
      shown.Buttons << withoutMnemonic(button->text());
    }
    // The order on screen is the platform's.
    shown.Buttons.sort();
    this->Boxes << shown;
    // Running out of answers is normal: a closing box with a single OK button needs no entry in
    // the list. For a box without buttons, value(0) yields a null pointer instead of reading out
    // of range.
    if (this->Answers.isEmpty())
    {
      return messageBox.buttons().value(0);
    }
    const QVariant answer = this->Answers.takeFirst();
    // The type of the variant decides how the answer is read. A string is the text of a custom
    // button, such as "Keep my filename"; anything else is taken as the number of a standard
    // button, such as QMessageBox::Yes.
    if (answer.type() == QVariant::String)
    {
      for (QAbstractButton* button : messageBox.buttons())
      {
        if (withoutMnemonic(button->text()) == answer.toString())
        {
          return button;
        }
      }
      // An answer that matches no button gives null and not the first button, so a misspelt text
      // is not mistaken for a valid choice.
      return nullptr;
    }
    // Null when the box lacks that standard button, for example YesToAll in the question about a
    // single node, which offers only Yes, No and Cancel.
    return messageBox.button(static_cast<QMessageBox::StandardButton>(answer.toInt()));
  }

  // The key is the class name, such as "vtkKivoModelNode", not the display name. A class without a
  // widget set gives null; the callers here use the result unchecked, so the class must be part of
  // the running export.
  NodeTypeWidgetSet* widgetSet(const QString& nodeType) const
  {
    return this->nodeTypeWidgetSets.value(nodeType);
  }
  // The text must equal the label in full and in case, such as "NIfTI (.nii.gz)". An unknown label
  // makes findText return -1, which clears the selection. A changed index emits the combo box's
  // signal, so the dialog reacts as it does to the user's choice.
  void chooseFormat(const QString& nodeType, const QString& format)
  {
    QComboBox* comboBox = this->widgetSet(nodeType)->exportFormatComboBox;
    comboBox->setCurrentIndex(comboBox->findText(format));
  }
  // The Save button is the one labelled "&Export". QTest delivers the click at once, so the export
  // with its message boxes has run by the time this returns, and steps that follow already see the
  // outcome.
  void pressExport()
  {
    QTest::mouseClick(this->ButtonBox->button(QDialogButtonBox::Save), Qt::LeftButton);
  }
  /// The labels of the node-type rows, top to bottom.
  QStringList rowLabels() const
  {
    QStringList labels;
    // The node-type rows start at firstNodeTypeRow and end before the general options. The walk
    // stops at that label, at a row without a label, or at the end of the form, so it follows rows
    // that come and go as the user switches boxes.
    for (int row = this->firstNodeTypeRow; row < this->formLayout->rowCount(); ++row)
    {
      QLayoutItem* item = this->formLayout->itemAt(row, QFormLayout::LabelRole);
      // itemAt gives null for an empty cell, and a layout item that holds no widget fails the
      // cast. Both leave label null, which ends the walk.
      auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
      if (!label || label == this->GeneralOptionsLabel)
      {
        break;
      }
      labels << label->text();
    }
    return labels;
  }

  // Called with the window visible and active. It can be replaced between two exec calls of the
  // same dialog, as nextExecStartsWithTheLastExportPress does. Whatever it captures by reference
  // must still exist when exec runs.
  std::function<void(AnsweredWindow*)> User;
  // Collects the boxes over all runs of this window in the order they came up; nothing in the
  // window clears it.
  QList<ShownBox> Boxes;
  // One entry per message box, taken from the front. The list covers questions and reports alike,
  // so a box that comes up earlier than expected uses up the answer meant for the next one.
  QVariantList Answers;
  int Runs = 0;
  bool LeftOpen = false;
};

class AnsweredDialog : public qOrvexExportNodeDialog
{
public:
  // Hands a new AnsweredWindow to the constructor that accepts a ready-made window, so the
  // dialog's own exec logic runs on top of the answered modal calls.
  AnsweredDialog()
    : qOrvexExportNodeDialog(new AnsweredWindow, nullptr)
  {
  }
  // The static cast holds because the constructor above put an AnsweredWindow there. The pointer
  // is valid as long as the dialog exists.
  AnsweredWindow* window() const { return static_cast<AnsweredWindow*>(this->d_ptr.data()); }
};

/// "visible checked enabled", "hidden unchecked disabled", ... as the dialog would show it.
QString boxState(QCheckBox* box, QWidget* window)
{
  // isVisibleTo asks whether the box would show if the window did, so the answer depends on the
  // box's own state and its parents below the window, and not on the window being on screen.
  return QStringList{ box->isVisibleTo(window) ? "visible" : "hidden",
                      box->isChecked() ? "checked" : "unchecked",
                      box->isEnabled() ? "enabled" : "disabled" }
    .join(' ');
}

// Counted before and after an export to see that no temporary copy stays behind in the scene. The
// vector is there because the scene fills it; just the returned count is used.
int displayableNodeCount()
{
  std::vector<vtkKivoNode*> nodes;
  return appScene()->GetNodesByClass("vtkKivoDisplayableNode", nodes);
}

// A missing or unreadable file gives an empty array, the same as an empty file. existingFiles
// compares the content with "old", which such a result does not equal.
QByteArray readAll(const QString& fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was taken; a failed write returns -1, which no size
// equals. The file is flushed and closed when it goes out of scope, so its content is on disk when
// the caller goes on.
bool writeText(const QString& fileName, const QByteArray& text)
{
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

/// The points of a legacy VTK file, as RAS coordinates (the file holds LPS).
QList<QList<double>> rasPointsOfFile(const QString& fileName)
{
  vtkNew<vtkPolyDataReader> reader;
  reader->SetFileName(fileName.toUtf8().constData());
  reader->Update();
  QList<QList<double>> points;
  vtkPolyData* polyData = reader->GetOutput();
  // A file that could not be read leaves no points. The checks turn that into an empty list, so
  // the caller's comparison fails with a message instead of crashing here.
  for (vtkIdType i = 0; polyData && polyData->GetPoints() && i < polyData->GetNumberOfPoints(); ++i)
  {
    const double* point = polyData->GetPoint(i);
    // RAS and LPS differ in the sign of the first two axes. The model point (3, 1, 2) is stored as
    // (-3, -1, 2) and comes back as (3, 1, 2). A zero may come back as -0.0, which compares equal
    // to 0.0. The values are copied at once because the pointer from GetPoint may be overwritten
    // by the next call.
    points << QList<double>{ -point[0], -point[1], point[2] };
  }
  return points;
}

// Gives the points in the node's own coordinates; a parent transform is not applied. The model
// must have poly data, which addModel sees to.
QList<QList<double>> pointsOfModel(vtkKivoModelNode* model)
{
  QList<QList<double>> points;
  vtkPolyData* polyData = model->GetPolyData();
  for (vtkIdType i = 0; i < polyData->GetNumberOfPoints(); ++i)
  {
    const double* point = polyData->GetPoint(i);
    points << QList<double>{ point[0], point[1], point[2] };
  }
  return points;
}

// Works on its own copy, so the caller's list stays as it was. Shifting (0, 1, 2) by 10 gives (10,
// 1, 2): only the first axis moves, like the translations that addTranslation builds.
QList<QList<double>> shifted(QList<QList<double>> points, double dx)
{
  for (QList<double>& point : points)
  {
    point[0] += dx;
  }
  return points;
}

/// Whether the NIfTI file holds the voxels and geometry of the volume (ITK reads it as LPS).
bool niftiHoldsVolume(const QString& fileName, vtkKivoScalarVolumeNode* volume, QString& problem)
{
  using ImageType = itk::Image<short, 3>;
  // The file is read as 16-bit integers because addVolume fills its volumes with VTK_SHORT data. A
  // volume of another scalar type would need another pixel type here and in the voxel comparison
  // below.
  auto reader = itk::ImageFileReader<ImageType>::New();
  // Naming the reader keeps ITK from choosing one by itself: a file that is not NIfTI fails here,
  // even if ITK could read it as another format.
  reader->SetImageIO(itk::NiftiImageIO::New());
  reader->SetFileName(fileName.toStdString());
  try
  {
    // ITK throws when the file is missing or malformed. The catch turns that into a text in
    // problem, which the caller prints with QVERIFY2.
    reader->Update();
  }
  catch (const itk::ExceptionObject& error)
  {
    problem = error.what();
    return false;
  }
  // Borrowed from the reader, which must stay alive until the comparisons are done.
  ImageType* read = reader->GetOutput();
  vtkImageData* image = volume->GetImageData();
  const auto size = read->GetLargestPossibleRegion().GetSize();
  for (int axis = 0; axis < 3; ++axis)
  {
    // ITK's sizes are unsigned and VTK's dimensions signed, hence the cast. The sizes must be
    // compared before the voxels, since the loop below uses ITK's indices to address the VTK
    // image.
    if (int(size[axis]) != image->GetDimensions()[axis])
    {
      problem = "dimensions differ";
      return false;
    }
  }
  itk::ImageRegionConstIteratorWithIndex<ImageType> it(read, read->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    // ITK's index is used as i, j, k without change, which fits an image whose extent starts at
    // zero. The cast to short is right only for VTK_SHORT scalars with one component.
    if (it.Get() !=
        *static_cast<short*>(image->GetScalarPointer(int(index[0]), int(index[1]), int(index[2]))))
    {
      problem = "voxels differ";
      return false;
    }
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  for (int row = 0; row < 3; ++row)
  {
    // The scene's matrix is RAS and ITK reports LPS, so LpsRas adjusts the sign of each row before
    // the comparison. The tolerance of 1e-4 allows for NIfTI keeping its geometry in single
    // precision.
    if (!Near(read->GetOrigin()[row], LpsRas[row] * ijkToRAS->GetElement(row, 3), 1e-4))
    {
      problem = "origins differ";
      return false;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
      // A matrix column is a direction multiplied by a spacing, so the product is compared and the
      // column need not be split. A column (0, 0, 2.5), for example, matches direction (0, 0, 1)
      // with spacing 2.5.
      const double expected = LpsRas[row] * ijkToRAS->GetElement(row, axis);
      if (!Near(read->GetDirection()(row, axis) * read->GetSpacing()[axis], expected, 1e-4))
      {
        problem = "directions or spacings differ";
        return false;
      }
    }
  }
  return true;
}

/// Every file under the folder, relative to it, sorted.
QStringList filesUnder(const QString& folder)
{
  // Only files are listed, so an empty folder left behind does not show. A folder that does not
  // exist gives an empty list, which the tests read as "nothing was written".
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    files << QDir(folder).relativeFilePath(it.next());
  }
  // The order of a directory walk is not defined. Sorting makes the list comparable, so the
  // expected lists must be sorted as well.
  files.sort();
  return files;
}
} // namespace

/// The export node dialog and its node-type widget sets, shown under Xvfb with their modal
/// runs and message boxes answered by the tests; the files are written by the real core
/// export with the writers that data modules register.
class qOrvexExportNodeDialogTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  // Builds a name inside the current test's temporary folder and creates nothing. Valid between
  // init and cleanup, as Folder is null outside them.
  QString path(const QString& name) const { return this->Folder->filePath(name); }

  // Looked up on each call and not kept, so the tests need not care whether clearing the scene
  // replaced the node.
  vtkKivoSubjectHierarchyNode* hierarchy() const
  {
    return vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(appScene());
  }
  // The root of the hierarchy, used as parent for the top-level folders and items.
  vtkIdType sceneItem() const { return this->hierarchy()->GetSceneItemID(); }
  vtkIdType folder(vtkIdType parent, const char* name) const
  {
    return this->hierarchy()->CreateFolderItem(parent, name);
  }
  // Places an existing node under the parent and returns its item ID. That ID can serve as a
  // parent too, which is how a volume gets models as children.
  vtkIdType item(vtkIdType parent, vtkKivoNode* node) const
  {
    return this->hierarchy()->CreateItem(parent, node);
  }

  vtkKivoScalarVolumeNode* addVolume(const char* name, const char* className = nullptr);
  vtkKivoModelNode* addModel(const char* name, double offset = 0.0);
  vtkKivoTableNode* addTable(const char* name);
  vtkKivoLinearTransformNode* addTranslation(const char* name, double dx);
  /// The properties the subject hierarchy's export action gives for the item.
  QVariantMap exportProperties(vtkIdType itemID) const;
  /// The properties of a node without children.
  static QVariantMap nodeProperties(vtkKivoNode* node)
  {
    // The empty path says that nothing lies above the node, so no subfolder is made for it.
    // Without child lists the dialog has just this node to export. The node must already be in the
    // scene, since it needs an ID.
    return { { "selectedNodeID", node->GetID() },
             { "nodeIdToSubjectHierarchyPath", QVariantHash{ { node->GetID(), QStringList() } } } };
  }

private Q_SLOTS:
  // Qt Test calls init before and cleanup after each test function, and around each data row of
  // it, so a row does not see the nodes or files of the one before.
  void init();
  void cleanup();

  void identity();
  void nothingToExportIsTold();
  void unresolvableIDsShowNoDialog();
  void arrangements_data();
  void arrangements();
  void checkBoxes_data();
  void checkBoxes();
  void includeChildrenSwitchesArrangements();
  void formatChangeRewritesTheExtension();
  void typedExtensionSelectsTheFormat_data();
  void typedExtensionSelectsTheFormat();
  void invalidCharactersLeaveTheDefaultName();
  void folderExportReadsBack_data();
  void folderExportReadsBack();
  void applyTransforms_data();
  void applyTransforms();
  void existingFiles_data();
  void existingFiles();
  void reportedOutcomes_data();
  void reportedOutcomes();
  void writerMessagesDecideWhetherTheDialogCloses_data();
  void writerMessagesDecideWhetherTheDialogCloses();
  void nextExecStartsWithTheLastExportPress();
  void modalRunExportsThroughTheRealDialog();

  void hierarchyNamesNeverLeaveTheOutputFolder();
  void typedNamesStayInTheOutputFolder_data();
  void typedNamesStayInTheOutputFolder();
  void derivedDotNamesAreRefused();
  void coincidingFilesAreToldApart_data();
  void coincidingFilesAreToldApart();

  void widgetSetPreselection_data();
  void widgetSetPreselection();
  void widgetSetWithoutFormats();
  void widgetSetKeepsOneOptionsWidgetPerFormat();
  void widgetSetRefusesPlainOptions();
  void widgetSetLabelAndFrame();
};

//-----------------------------------------------------------------------------
vtkKivoScalarVolumeNode* qOrvexExportNodeDialogTest::addVolume(const char* name,
                                                               const char* className)
{
  vtkKivoScene* scene = appScene();
  vtkSmartPointer<vtkKivoScalarVolumeNode> volume;
  // The testing class is not registered with the scene, so it is created directly; other names go
  // through the scene's own factory.
  if (className && QByteArray(className) == "vtkTestingScanNode")
  {
    volume = vtkSmartPointer<vtkTestingScanNode>::New();
  }
  else
  {
    // CreateNodeByClass returns a reference that the caller owns. TakeReference adopts it; a plain
    // assignment would add a second one and leak the node.
    volume.TakeReference(vtkKivoScalarVolumeNode::SafeDownCast(
      scene->CreateNodeByClass(className ? className : "vtkKivoScalarVolumeNode")));
  }
  volume->SetName(name);
  // From here on the scene holds a reference too, so the returned raw pointer stays valid after
  // the smart pointer is gone, until the scene is cleared.
  scene->AddNode(volume);
  // One component of VTK_SHORT is what niftiHoldsVolume assumes when it reads a file back.
  volume->SetAndObserveImageData(PatternImage(VTK_SHORT, 1));
  volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
  return volume;
}

// Makes three points without cells: offset 3 gives (3, 0, 0), (4, 0, 0) and (3, 1, 2). Small whole
// numbers survive single precision and a text file unchanged, so tests may compare them exactly.
// Different offsets tell otherwise equal models apart in their files.
vtkKivoModelNode* qOrvexExportNodeDialogTest::addModel(const char* name, double offset)
{
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(offset, 0, 0);
  points->InsertNextPoint(offset + 1, 0, 0);
  points->InsertNextPoint(offset, 1, 2);
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(points);
  auto* model =
    vtkKivoModelNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoModelNode", name));
  model->SetAndObservePolyData(polyData);
  return model;
}

// One named column with one empty row is enough to give the table writer something to write.
vtkKivoTableNode* qOrvexExportNodeDialogTest::addTable(const char* name)
{
  auto* table =
    vtkKivoTableNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoTableNode", name));
  table->AddColumn()->SetName("Value");
  table->AddEmptyRow();
  return table;
}

// The matrix starts as identity, so setting element (0, 3) gives a pure shift by dx along the
// first RAS axis.
vtkKivoLinearTransformNode* qOrvexExportNodeDialogTest::addTranslation(const char* name, double dx)
{
  auto* transform = vtkKivoLinearTransformNode::SafeDownCast(
    appScene()->AddNewNodeByClass("vtkKivoLinearTransformNode", name));
  vtkNew<vtkMatrix4x4> matrix;
  matrix->SetElement(0, 3, dx);
  transform->SetMatrixTransformToParent(matrix);
  return transform;
}

QVariantMap qOrvexExportNodeDialogTest::exportProperties(vtkIdType itemID) const
{
  vtkKivoSubjectHierarchyNode* shNode = this->hierarchy();
  QVariantMap properties;
  QVariantHash paths;
  auto* selected = vtkKivoStorableNode::SafeDownCast(shNode->GetItemDataNode(itemID));
  // A folder has no data node, so the cast yields null and "selectedNodeID" is left out. The
  // dialog then has only children to export. A storable node gets an empty path, as nothing above
  // it is part of the export.
  if (selected)
  {
    properties["selectedNodeID"] = QString(selected->GetID());
    paths[selected->GetID()] = QStringList();
  }
  // The first pass lists the direct children, the second those at any depth. Direct children come
  // up twice and get the same path both times.
  for (bool recursive : { false, true })
  {
    std::vector<vtkIdType> children;
    shNode->GetItemChildren(itemID, children, recursive);
    QStringList nodeIDs;
    for (vtkIdType child : children)
    {
      auto* node = vtkKivoStorableNode::SafeDownCast(shNode->GetItemDataNode(child));
      if (!node)
      {
        // Folders and nodes that cannot be stored are not exported themselves. A folder still
        // counts through its name, which the walk below collects for the nodes inside it.
        continue;
      }
      nodeIDs << node->GetID();
      QStringList names;
      // Collects names from the nearest ancestor upwards. For a node in B inside the exported
      // folder A the result is B, then A, which the dialog turns into the folder "A/B". The name
      // is added before the end is tested, so the exported item's own name is included. The test
      // for 0 ends a walk that does not meet the item.
      for (vtkIdType ancestor = shNode->GetItemParent(child);;
           ancestor = shNode->GetItemParent(ancestor))
      {
        names << QString::fromStdString(shNode->GetItemName(ancestor));
        if (ancestor == itemID || ancestor == 0)
        {
          break;
        }
      }
      paths[node->GetID()] = names;
    }
    properties[recursive ? "childIdsRecursive" : "childIdsNonrecursive"] = nodeIDs;
  }
  properties["nodeIdToSubjectHierarchyPath"] = paths;
  return properties;
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::init()
{
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  // Clears what an earlier test or the application's start put into the scene, so node counts and
  // automatically chosen names start afresh.
  appScene()->Clear(0);
  ReportingTableWriter::Messages.clear();
  // The helpers use the hierarchy node without checking it, so a missing one is reported here and
  // not as a crash later.
  QVERIFY(this->hierarchy());
}

void qOrvexExportNodeDialogTest::cleanup()
{
  // The clean-up is done here and not at the end of the tests because a failed QVERIFY or QCOMPARE
  // returns early from a test, while Qt Test still calls this function.
  appScene()->Clear(0);
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::identity()
{
  // The public identity is read from the plain dialog; the form's inner widgets are reached
  // through AnsweredDialog further down.
  qOrvexExportNodeDialog dialog;
  QCOMPARE(dialog.fileType(), QString("GenericNodeExport"));
  QCOMPARE(dialog.description(), QString("Export an individual node"));
  QCOMPARE(dialog.action(), qOrvexFileDialog::Write);
  QVERIFY(!dialog.loadedNodes().size());

  // The form as it is before any export.
  AnsweredDialog answered;
  AnsweredWindow* form = answered.window();
  QCOMPARE(form->objectName(), QString("qOrvexExportNodeDialog"));
  QCOMPARE(form->windowTitle(), QString("Export node"));
  QCOMPARE(form->minimumSize(), QSize(450, 0));
  QVERIFY(!form->windowIcon().isNull());
  QVERIFY(!form->parentWidget());
  QCOMPARE(form->ButtonBox->button(QDialogButtonBox::Save)->text(), QString("&Export"));
  QCOMPARE(form->DirectoryPathLineEdit->label(), QString("Output folder:"));
  QCOMPARE(form->DirectoryPathLineEdit->filters(), ctkPathLineEdit::Filters(ctkPathLineEdit::Dirs));
  int row = -1;
  QFormLayout::ItemRole role;
  // Finds the row of the formats label. The node-type rows must begin directly below it, since
  // both the dialog and rowLabels count from firstNodeTypeRow.
  form->formLayout->getWidgetPosition(form->ExportFormatsLabel, &row, &role);
  QCOMPARE(form->firstNodeTypeRow, row + 1);
}

//-----------------------------------------------------------------------------
// The default message box seam runs a real box, answered here by a timer.
void qOrvexExportNodeDialogTest::nothingToExportIsTold()
{
  qOrvexExportNodeDialog dialog;
  ShownBox shown{ QMessageBox::NoIcon, {}, {}, {} };
  // Must be set up before exec, which blocks until the box is closed. The callback copies the
  // box's content and then presses OK so that exec can return.
  qOrvexTestingAnswerNextModal<QMessageBox>(
    [&shown](QMessageBox* box)
    {
      shown = { box->icon(), box->windowTitle(), box->text(), {} };
      box->button(QMessageBox::Ok)->click();
    });
  QVERIFY(!dialog.exec({}));
  QCOMPARE(shown.Icon, QMessageBox::Critical);
  QCOMPARE(shown.Title, QString("Export error"));
  QCOMPARE(shown.Text, QString("There is nothing to export."));
}

// IDs of no node, and of a node that stores nothing, are each told once and left out.
void qOrvexExportNodeDialogTest::unresolvableIDsShowNoDialog()
{
  // The hierarchy node is in the scene, so its ID resolves, but it is not a storable node. This
  // covers the case where the lookup works and the cast does not.
  const QString notStorable = QString::fromUtf8(this->hierarchy()->GetID());
  for (const QString& id :
       { QString("vtkKivoModelNode999"), QString("nowhere"), notStorable, QString("nowhere2") })
  {
    // ignoreMessage also makes the test fail if the message does not arrive. With one entry per
    // ID, this checks that each of the four IDs is reported.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(": Received node ID " + QRegularExpression::escape(id) +
                                            ", but unable to get an associated storable node\\.$"));
  }
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("failed: There is nothing left to export\\.$"));
  AnsweredDialog dialog;
  // The two child lists are given in different types, a QStringList and a QVariantList, so reading
  // both forms is covered as well.
  QVERIFY(!dialog.exec({ { "selectedNodeID", "vtkKivoModelNode999" },
                         { "childIdsNonrecursive", QStringList{ "nowhere", notStorable } },
                         { "childIdsRecursive", QVariantList{ "nowhere2" } },
                         { "nodeIdToSubjectHierarchyPath", QVariantHash() } }));
  QCOMPARE(dialog.window()->Runs, 0);
  QVERIFY(dialog.window()->Boxes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::arrangements_data()
{
  QTest::addColumn<QStringList>("nodes");
  QTest::addColumn<bool>("selectTheNode");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("fileNameEnabled");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("fileNameToolTip");
  QTest::addColumn<QStringList>("rowLabels");
  QTest::addColumn<bool>("framed");
  QTest::addColumn<bool>("formatsLabelShown");

  // With several nodes the name field is only informative: it is disabled, shows "<automatic>" and
  // carries this tool tip.
  const QString automatic = "When exporting multiple nodes, filenames are automatically set";
  QTest::newRow("one node") << QStringList{ "volume:scan" } << true << "Export scan" << true
                            << "scan.nrrd" << QString() << QStringList{ "Export format:" } << false
                            << false;
  QTest::newRow("several nodes of one class")
    << QStringList{ "model:M1", "model:M2" } << false << "Export 2 node(s)" << false
    << "<automatic>" << automatic << QStringList{ "Export format:" } << false << false;
  // The order follows the class names, not the labels: vtkKivoModelNode, vtkKivoScalarVolumeNode,
  // vtkKivoTableNode. Sorted by label, "Table" would come before "Volume".
  QTest::newRow("several classes, rows sorted by class")
    << QStringList{ "table:T", "volume:V", "model:M" } << false << "Export 3 node(s)" << false
    << "<automatic>" << automatic << QStringList{ "Model", "Volume", "Table" } << true << true;
  // Two rows labelled "Volume" could not be told apart, so these two show their class names.
  // "Model" is unique and keeps its display name.
  QTest::newRow("classes sharing a display name are labelled by class")
    << QStringList{ "scan:S", "model:M", "volume:V" } << false << "Export 3 node(s)" << false
    << "<automatic>" << automatic
    << QStringList{ "Model", "vtkKivoScalarVolumeNode", "vtkTestingScanNode" } << true << true;
}

void qOrvexExportNodeDialogTest::arrangements()
{
  QFETCH(QStringList, nodes);
  QFETCH(bool, selectTheNode);

  const vtkIdType folderItem = this->folder(this->sceneItem(), "Folder");
  vtkIdType selected = folderItem;
  for (const QString& spec : nodes)
  {
    // A spec is a kind and a name, as in "model:M1". An unknown kind falls through to a plain
    // volume.
    const QString kind = spec.section(':', 0, 0);
    const QByteArray name = spec.section(':', 1).toUtf8();
    // The casts to vtkKivoNode give the branches of the conditional a common type, as models,
    // tables and volumes are unrelated pointers otherwise.
    vtkKivoNode* node = kind == "model"   ? static_cast<vtkKivoNode*>(this->addModel(name))
                        : kind == "table" ? static_cast<vtkKivoNode*>(this->addTable(name))
                        : kind == "scan"  ? this->addVolume(name, "vtkTestingScanNode")
                                          : this->addVolume(name);
    // Keeps the item of the last node. The row that selects a node has just one, so that is the
    // node meant; the others are set back to the folder below.
    selected = this->item(folderItem, node);
  }
  if (!selectTheNode)
  {
    selected = folderItem;
  }

  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  QString title;
  QLineEdit* fileNameEdit = window->FilenameLineEdit;
  bool fileNameEnabled = false;
  QString fileName;
  QString toolTip;
  QStringList labels;
  QList<QFrame::Shape> shapes;
  QList<int> margins;
  QList<int> indents;
  bool formatsLabelShown = false;
  QString optionsLabel;
  // The values are read while the window is open, because runModal closes it before exec returns
  // and visibility would then be lost. The comparisons come after exec, since a failed one inside
  // the callback would only leave the callback.
  window->User = [&](AnsweredWindow* shown)
  {
    title = shown->windowTitle();
    fileNameEnabled = fileNameEdit->isEnabled();
    fileName = fileNameEdit->text();
    toolTip = fileNameEdit->toolTip();
    labels = shown->rowLabels();
    // Goes through the classes that have a row at the moment, so the style checks below cover the
    // rows on screen.
    for (const QString& nodeType : shown->shownNodeTypes)
    {
      NodeTypeWidgetSet* widgetSet = shown->widgetSet(nodeType);
      shapes << widgetSet->frame->frameShape();
      margins << widgetSet->frameLayout->contentsMargins().left();
      indents << widgetSet->label->indent();
    }
    formatsLabelShown = shown->ExportFormatsLabel->isVisible();
    // Saves a picture of the dialog in the working directory, "one_node.png" for the row "one
    // node". It is for looking at; no check depends on it.
    shown->grab().save(QString("%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
  };
  // False because the steps do not press Export, so the run is cancelled.
  QVERIFY(!dialog.exec(this->exportProperties(selected)));
  QCOMPARE(window->Runs, 1);

  QTEST(title, "title");
  QTEST(fileNameEnabled, "fileNameEnabled");
  QTEST(fileName, "fileName");
  QTEST(toolTip, "fileNameToolTip");
  QTEST(labels, "rowLabels");
  QFETCH(bool, framed);
  // The rows of one dialog share one style: framed with a margin and an indented label when there
  // are several classes, plain when there is one.
  for (int index = 0; index < shapes.size(); ++index)
  {
    QCOMPARE(shapes[index], framed ? QFrame::StyledPanel : QFrame::NoFrame);
    QCOMPARE(margins[index], framed ? 9 : 0);
    QCOMPARE(indents[index], framed ? 17 : 0);
  }
  QTEST(formatsLabelShown, "formatsLabelShown");
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::checkBoxes_data()
{
  QTest::addColumn<QString>("tree");
  QTest::addColumn<QString>("includeChildren");
  QTest::addColumn<QString>("recursive");
  QTest::addColumn<QString>("preserveHierarchy");
  QTest::addColumn<QString>("applyTransforms");
  // The number of nodes that would be exported with the boxes as they first appear. Folders are
  // not counted.
  QTest::addColumn<int>("nodeCount");

  // A folder has nothing of its own to export, so its children are always included and the box for
  // them is not offered. No child lies deeper, so the recursive box would make no difference and
  // stays hidden too.
  QTest::newRow("folder with three children") << "folder"
                                              << "hidden checked enabled"
                                              << "hidden checked enabled"
                                              << "visible checked enabled"
                                              << "hidden unchecked enabled" << 3;
  QTest::newRow("node without children") << "lone node"
                                         << "hidden unchecked enabled"
                                         << "hidden unchecked disabled"
                                         << "hidden unchecked disabled"
                                         << "hidden unchecked enabled" << 1;
  // The selected volume can be exported without its two models, so "Include children" is offered.
  // The count of 3 is the volume plus both models.
  QTest::newRow("node with only direct children") << "direct"
                                                  << "visible checked enabled"
                                                  << "hidden checked enabled"
                                                  << "visible checked enabled"
                                                  << "hidden unchecked enabled" << 3;
  QTest::newRow("node with direct and deeper children") << "deeper"
                                                        << "visible checked enabled"
                                                        << "visible checked enabled"
                                                        << "visible checked enabled"
                                                        << "hidden unchecked enabled" << 3;
  // The direct children hold no storable node here. Without recursion nothing would be left to
  // export, so the recursive box stays checked and is not shown.
  QTest::newRow("folder with storable nodes only deeper down") << "only deeper"
                                                               << "hidden checked enabled"
                                                               << "hidden checked enabled"
                                                               << "visible checked enabled"
                                                               << "hidden unchecked enabled" << 2;
  // One node under a transform is enough to offer applying it, even though the other node has
  // none. The box starts unchecked, so the default export uses the nodes' own coordinates.
  QTest::newRow("a node under a transform") << "transformed"
                                            << "hidden checked enabled"
                                            << "hidden checked enabled"
                                            << "visible checked enabled"
                                            << "visible unchecked enabled" << 2;
}

void qOrvexExportNodeDialogTest::checkBoxes()
{
  QFETCH(QString, tree);
  const vtkIdType top = this->folder(this->sceneItem(), "Top");
  vtkIdType selected = top;
  if (tree == "folder")
  {
    for (const char* name : { "A", "B", "C" })
    {
      this->item(top, this->addModel(name));
    }
  }
  else if (tree == "lone node")
  {
    selected = this->item(top, this->addVolume("V"));
  }
  else if (tree == "direct" || tree == "deeper")
  {
    selected = this->item(top, this->addVolume("V"));
    this->item(selected, this->addModel("A"));
    // Both trees have A directly below the volume. They differ in B, which sits beside A or one
    // folder deeper, and that alone decides whether the recursive box is shown.
    const vtkIdType parent = tree == "direct" ? selected : this->folder(selected, "Sub");
    this->item(parent, this->addModel("B"));
  }
  else if (tree == "only deeper")
  {
    const vtkIdType sub = this->folder(top, "Sub");
    this->item(sub, this->addModel("A"));
    this->item(this->folder(sub, "Deeper"), this->addModel("B"));
  }
  else if (tree == "transformed")
  {
    vtkKivoModelNode* moved = this->addModel("A");
    // The transform is not placed under Top, so it is not part of the export and the count stays
    // at 2.
    moved->SetAndObserveTransformNodeID(this->addTranslation("T", 5)->GetID());
    this->item(top, moved);
    this->item(top, this->addModel("B"));
  }

  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  QStringList states;
  int nodeCount = 0;
  window->User = [&](AnsweredWindow* shown)
  {
    // The order of this list is the order in which states is indexed below.
    for (QCheckBox* box : { shown->IncludeChildrenCheckBox, shown->RecursiveChildrenCheckBox,
                            shown->PreserveHierarchyCheckBox, shown->HardenTransformCheckBox })
    {
      states << boxState(box, shown);
    }
    nodeCount = shown->nodeList().size();
  };
  QVERIFY(!dialog.exec(this->exportProperties(selected)));
  // Checked before the indexing: if the window did not run, the list is empty and the lines below
  // would read out of range.
  QCOMPARE(states.size(), 4);
  QTEST(states[0], "includeChildren");
  QTEST(states[1], "recursive");
  QTEST(states[2], "preserveHierarchy");
  QTEST(states[3], "applyTransforms");
  QTEST(nodeCount, "nodeCount");
}

//-----------------------------------------------------------------------------
// Unchecking "Include children" leaves the selected node alone and unchecks and disables the
// recursive box; checking it again enables the box unchecked. Each class keeps its format.
void qOrvexExportNodeDialogTest::includeChildrenSwitchesArrangements()
{
  // The volume has A and B as direct children and C in a subfolder: 4 nodes with recursion, 3
  // without, 1 without children.
  const vtkIdType volumeItem = this->item(this->sceneItem(), this->addVolume("V"));
  this->item(volumeItem, this->addModel("A"));
  this->item(volumeItem, this->addModel("B"));
  this->item(this->folder(volumeItem, "Sub"), this->addModel("C"));

  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  QStringList steps;
  auto record = [&steps](AnsweredWindow* shown)
  {
    // One line per arrangement, so that a failed comparison shows title, file name, recursive box
    // and rows together.
    steps << QStringList{ shown->windowTitle(), shown->FilenameLineEdit->text(),
                          boxState(shown->RecursiveChildrenCheckBox, shown),
                          shown->rowLabels().join(',') }
               .join(" | ");
  };
  QString volumeFormat;
  QString modelFormat;
  window->User = [&](AnsweredWindow* shown)
  {
    record(shown);
    // The formats are chosen before the rows change. Unchecking the children removes the model
    // row, so reading its format at the end shows that the choice outlasted the removal.
    shown->chooseFormat("vtkKivoScalarVolumeNode", "NIfTI (.nii.gz)");
    shown->chooseFormat("vtkKivoModelNode", "VTK (.vtk)");
    shown->IncludeChildrenCheckBox->click();
    record(shown);
    shown->IncludeChildrenCheckBox->click();
    record(shown);
    volumeFormat = shown->widgetSet("vtkKivoScalarVolumeNode")->formatText();
    modelFormat = shown->widgetSet("vtkKivoModelNode")->formatText();
  };
  QVERIFY(!dialog.exec(this->exportProperties(volumeItem)));
  // The second line shows the NIfTI choice at work in the file name. The third has 3 nodes and not
  // 4, because the recursive box comes back unchecked and C is left out.
  QCOMPARE(steps, (QStringList{
                    "Export 4 node(s) | <automatic> | visible checked enabled | Model,Volume",
                    "Export V | V.nii.gz | visible unchecked disabled | Export format:",
                    "Export 3 node(s) | <automatic> | visible unchecked enabled | Model,Volume" }));
  QCOMPARE(volumeFormat, QString("NIfTI (.nii.gz)"));
  QCOMPARE(modelFormat, QString("VTK (.vtk)"));
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::formatChangeRewritesTheExtension()
{
  vtkKivoScalarVolumeNode* volume = this->addVolume("scan");
  AnsweredDialog dialog;
  QStringList names;
  dialog.window()->User = [&names](AnsweredWindow* shown)
  {
    names << shown->FilenameLineEdit->text();
    shown->chooseFormat("vtkKivoScalarVolumeNode", "NIfTI (.nii.gz)");
    names << shown->FilenameLineEdit->text();
    shown->chooseFormat("vtkKivoScalarVolumeNode", "MetaImage (.mha)");
    names << shown->FilenameLineEdit->text();
  };
  QVERIFY(!dialog.exec(this->nodeProperties(volume)));
  // The step from "scan.nii.gz" to "scan.mha" shows that the whole ".nii.gz" is replaced; removing
  // just the last part would give "scan.nii.mha".
  QCOMPARE(names, (QStringList{ "scan.nrrd", "scan.nii.gz", "scan.mha" }));
}

void qOrvexExportNodeDialogTest::typedExtensionSelectsTheFormat_data()
{
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("exported");
  QTest::addColumn<QString>("exportedName");

  // Stripping compares case, so ".NII.GZ" is taken as part of the name and the format's own
  // ".nii.gz" is added after it.
  QTest::newRow("accept the recommended name")
    << "Accept recommended" << true << "Scan.NII.GZ.nii.gz";
  // The NIfTI writer takes no name whose extension is not in lower case: the export fails.
  QTest::newRow("keep the typed name") << "Keep my filename" << false << "Scan.NII.GZ";
  QTest::newRow("cancel") << "Cancel" << false << "Scan.NII.GZ";
}

// Known extensions are found without case when typed, but stripped with case: the typed name
// selects the NIfTI format and is then questioned.
void qOrvexExportNodeDialogTest::typedExtensionSelectsTheFormat()
{
  QFETCH(QString, answer);
  vtkKivoScalarVolumeNode* volume = this->addVolume("scan");
  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  // The list answers only the question about the name. Keeping the typed name leads to a second
  // box reporting the failure, which is closed with its first button.
  window->Answers = { answer };
  QString format;
  QString typed;
  window->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
    // The keys go to the field that has the focus, so the focus is set first. Selecting the text
    // makes the typing replace "scan.nrrd" instead of adding to it.
    shown->FilenameLineEdit->setFocus();
    shown->FilenameLineEdit->selectAll();
    QTest::keyClicks(shown->FilenameLineEdit, "Scan.NII.GZ");
    // Leaving the field ends the edit (Return would press Export as well).
    QTest::keyClick(shown->FilenameLineEdit, Qt::Key_Tab);
    // Read before Export is pressed, because accepting the recommended name rewrites the field.
    format = shown->widgetSet("vtkKivoScalarVolumeNode")->formatText();
    typed = shown->FilenameLineEdit->text();
    shown->pressExport();
  };
  QFETCH(bool, exported);
  const bool kept = answer == "Keep my filename";
  if (kept)
  {
    // Expected only in the row that keeps the typed name. In the other rows these messages would
    // never come, and a message that was announced but does not come fails the test.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Saving failed with all writers"));
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("Data export error:.*Bad Nifti file name"));
  }
  // Turns off VTK's own warning output for the write that is meant to fail. The setting applies to
  // the whole process.
  vtkObject::SetGlobalWarningDisplay(!kept);
  QCOMPARE(dialog.exec(this->nodeProperties(volume)), exported);
  vtkObject::SetGlobalWarningDisplay(true);
  QCOMPARE(format, QString("NIfTI (.nii.gz)"));
  QCOMPARE(typed, QString("Scan.NII.GZ"));
  QVERIFY(!window->Boxes.isEmpty());
  const ShownBox& question = window->Boxes.first();
  QCOMPARE(question.Icon, QMessageBox::Warning);
  QCOMPARE(question.Title, QString("Filename not standard"));
  QCOMPARE(question.Text, QString("The following filename is recommended:\nScan.NII.GZ.nii.gz"));
  QCOMPARE(question.Buttons, (QStringList{ "Accept recommended", "Cancel", "Keep my filename" }));
  // The dialog stays open after a cancelled question and after a failed export alike, so the user
  // can correct the name.
  QCOMPARE(window->LeftOpen, !exported);
  QCOMPARE(window->Boxes.size(), kept ? 2 : 1);
  QCOMPARE(window->Boxes.last().Title, QString(kept ? "Export Error" : "Filename not standard"));
  QTEST(window->FilenameLineEdit->text(), "exportedName");
  // (The NIfTI library itself names the file it writes; a volume file is there.)
  QCOMPARE(filesUnder(this->Folder->path()).size(), exported ? 1 : 0);
}

void qOrvexExportNodeDialogTest::invalidCharactersLeaveTheDefaultName()
{
  vtkKivoModelNode* model = this->addModel("left/right: *top*");
  AnsweredDialog dialog;
  QString name;
  dialog.window()->User = [&name](AnsweredWindow* shown)
  { name = shown->FilenameLineEdit->text(); };
  QVERIFY(!dialog.exec(this->nodeProperties(model)));
  // The slash, the colon and the stars are dropped and the space stays. The extension is that of
  // the model's default format.
  QCOMPARE(name, QString("leftright top.vtp"));
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::folderExportReadsBack_data()
{
  QTest::addColumn<bool>("preserveHierarchy");
  QTest::addColumn<bool>("pathsAsMap");
  // The part between the output folder and the file name, with its closing slash. It is empty when
  // the files go straight into the output folder.
  QTest::addColumn<QString>("subfolder");

  QTest::newRow("with the folder structure") << true << false << "A/B/";
  QTest::newRow("with the folder structure, paths given as a map") << true << true << "A/B/";
  QTest::newRow("without the folder structure") << false << false << QString();
}

// A folder A holding B, which holds a volume and a model: the files read back with ITK and VTK
// hold the nodes, and the scene is left as it was.
void qOrvexExportNodeDialogTest::folderExportReadsBack()
{
  QFETCH(bool, preserveHierarchy);
  QFETCH(QString, subfolder);
  const vtkIdType a = this->folder(this->sceneItem(), "A");
  const vtkIdType b = this->folder(a, "B");
  vtkKivoScalarVolumeNode* volume = this->addVolume("scan");
  vtkKivoModelNode* model = this->addModel("surface", 3.0);
  this->item(b, volume);
  this->item(b, model);
  // Counted after the nodes are added and before the dialog runs, to be compared with the count at
  // the end.
  const int nodeCount = displayableNodeCount();

  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  window->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
    shown->chooseFormat("vtkKivoScalarVolumeNode", "NIfTI (.nii.gz)");
    shown->chooseFormat("vtkKivoModelNode", "VTK (.vtk)");
    // The box is clicked only when its state differs, so the change takes the same way as a user's
    // click and not a second click back.
    if (shown->PreserveHierarchyCheckBox->isChecked() != preserveHierarchy)
    {
      shown->PreserveHierarchyCheckBox->click();
    }
    shown->pressExport();
  };
  QVariantMap properties = this->exportProperties(a);
  QFETCH(bool, pathsAsMap);
  if (pathsAsMap)
  {
    // As scripts give a dictionary.
    const QVariantHash paths = properties["nodeIdToSubjectHierarchyPath"].toHash();
    QVariantMap map;
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
    {
      map.insert(it.key(), it.value());
    }
    properties["nodeIdToSubjectHierarchyPath"] = map;
  }
  QVERIFY(dialog.exec(properties));
  QVERIFY(!window->LeftOpen);
  QVERIFY(window->Boxes.isEmpty());

  // Comparing the full list also shows that nothing else was written. The names are in sorted
  // order, as filesUnder returns them.
  QCOMPARE(filesUnder(this->Folder->path()),
           (QStringList{ subfolder + "scan.nii.gz", subfolder + "surface.vtk" }));
  QString problem;
  QVERIFY2(niftiHoldsVolume(this->path(subfolder + "scan.nii.gz"), volume, problem),
           qPrintable(problem));
  QCOMPARE(rasPointsOfFile(this->path(subfolder + "surface.vtk")), pointsOfModel(model));

  // Copies were written: no node of the scene names a file. (Asking a node writer for the
  // formats of a node gives it a default storage node.)
  for (vtkKivoStorableNode* node :
       { static_cast<vtkKivoStorableNode*>(volume), static_cast<vtkKivoStorableNode*>(model) })
  {
    // A node may have no storage node, or one without a file name; both mean that the export did
    // not tie the node to the written file.
    vtkKivoStorageNode* storage = node->GetStorageNode();
    QVERIFY(!storage || !storage->GetFileName());
  }
  QCOMPARE(displayableNodeCount(), nodeCount);
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::applyTransforms_data()
{
  QTest::addColumn<bool>("harden");
  // The shift along the first axis between the node's points and those in the file.
  QTest::addColumn<double>("fileShift");

  QTest::newRow("applied: world coordinates") << true << 10.0;
  QTest::newRow("not applied: the node's own coordinates") << false << 0.0;
}

void qOrvexExportNodeDialogTest::applyTransforms()
{
  QFETCH(bool, harden);
  QFETCH(double, fileShift);
  vtkKivoLinearTransformNode* transform = this->addTranslation("Shift", 10.0);
  vtkKivoModelNode* model = this->addModel("moved");
  model->SetAndObserveTransformNodeID(transform->GetID());
  // Taken before the export, both to work out what the file should hold and to show afterwards
  // that the node did not change.
  const QList<QList<double>> points = pointsOfModel(model);

  AnsweredDialog dialog;
  bool shown = false;
  dialog.window()->User = [&](AnsweredWindow* window)
  {
    shown = window->HardenTransformCheckBox->isVisible();
    window->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
    window->chooseFormat("vtkKivoModelNode", "VTK (.vtk)");
    // setChecked and not click, because the row names the wanted state and not a change of it.
    window->HardenTransformCheckBox->setChecked(harden);
    window->pressExport();
  };
  QVERIFY(dialog.exec(this->nodeProperties(model)));
  QVERIFY(shown);
  // With the transform applied, the point (0, 0, 0) is in the file as (10, 0, 0); without it, the
  // file holds (0, 0, 0).
  QCOMPARE(rasPointsOfFile(this->path("moved.vtk")), shifted(points, fileShift));

  // The scene's node and transform are untouched.
  QCOMPARE(pointsOfModel(model), points);
  // Applying the transform must work on a copy: the scene's model still hangs under the transform,
  // and the transform still shifts by 10.
  QCOMPARE(model->GetParentTransformNode(), transform);
  vtkNew<vtkMatrix4x4> matrix;
  transform->GetMatrixTransformToParent(matrix);
  QCOMPARE(matrix->GetElement(0, 3), 10.0);
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::existingFiles_data()
{
  QTest::addColumn<int>("nodeCount");
  QTest::addColumn<QVariantList>("answers");
  // Counts the "File Exists" boxes only. A report that follows them shows up in lastBox instead.
  QTest::addColumn<int>("questions");
  QTest::addColumn<QStringList>("replaced");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("lastBox");

  // The answers are plain integers, which execMessageBox reads as standard buttons; custom buttons
  // would be given as strings.
  const int yes = QMessageBox::Yes;
  const int yesToAll = QMessageBox::YesToAll;
  const int no = QMessageBox::No;
  const int noToAll = QMessageBox::NoToAll;
  const int cancel = QMessageBox::Cancel;
  QTest::newRow("Yes for each") << 2 << QVariantList{ yes, yes } << 2 << QStringList{ "A", "B" }
                                << true << "File Exists";
  QTest::newRow("Yes to All asks once")
    << 2 << QVariantList{ yesToAll } << 1 << QStringList{ "A", "B" } << true << "File Exists";
  QTest::newRow("No skips that node")
    << 2 << QVariantList{ no, yes } << 2 << QStringList{ "B" } << true << "File Exists";
  // Skipping all files means that nothing was exported. The user is told so in a box, and the
  // dialog stays open.
  QTest::newRow("No to All skips the rest")
    << 2 << QVariantList{ noToAll } << 1 << QStringList() << false << "Export Information";
  // Cancelling ends the export without a further report, so the question itself is the last box.
  QTest::newRow("Cancel exports nothing")
    << 2 << QVariantList{ cancel } << 1 << QStringList() << false << "File Exists";
  QTest::newRow("one node: Yes") << 1 << QVariantList{ yes } << 1 << QStringList{ "A" } << true
                                 << "File Exists";
}

void qOrvexExportNodeDialogTest::existingFiles()
{
  QFETCH(int, nodeCount);
  QFETCH(QVariantList, answers);
  const vtkIdType top = this->folder(this->sceneItem(), "Top");
  vtkIdType selected = top;
  // One node gives just "A", two give "A" and "B".
  const QStringList names = QStringList{ "A", "B" }.mid(0, nodeCount);
  for (const QString& name : names)
  {
    selected = this->item(top, this->addModel(name.toUtf8()));
    // The old files lie directly in the output folder under the names the export will choose. That
    // is why the steps below switch the folder structure off; with it on, the files would go to
    // "Top/" and meet nothing.
    QVERIFY(writeText(this->path(name + ".vtp"), "old"));
  }
  // Several nodes are exported through their folder. A single one is selected itself, which gives
  // the question without the "to All" buttons.
  if (nodeCount > 1)
  {
    selected = top;
  }

  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  window->Answers = answers;
  window->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
    if (shown->PreserveHierarchyCheckBox->isChecked())
    {
      shown->PreserveHierarchyCheckBox->click();
    }
    shown->pressExport();
  };
  QFETCH(bool, accepted);
  QCOMPARE(dialog.exec(this->exportProperties(selected)), accepted);
  QCOMPARE(window->LeftOpen, !accepted);

  QFETCH(int, questions);
  QList<ShownBox> asked;
  // The other boxes, such as the report after "No to All", must not count as questions.
  for (const ShownBox& box : window->Boxes)
  {
    if (box.Title == "File Exists")
    {
      asked << box;
    }
  }
  QCOMPARE(asked.size(), questions);
  // The "to All" buttons make sense only when further nodes may follow. Both lists are sorted, as
  // the recorded button texts are.
  const QStringList buttons = nodeCount > 1
                                ? QStringList{ "Cancel", "No", "No to All", "Yes", "Yes to All" }
                                : QStringList{ "Cancel", "No", "Yes" };
  QCOMPARE(asked.first().Icon, QMessageBox::Question);
  // The first question is about "A": the files are asked for in the order of the export.
  QCOMPARE(asked.first().Text, QString("The file %1 already exists. Do you want to replace it?")
                                 .arg(this->path(names.first() + ".vtp")));
  QCOMPARE(asked.first().Buttons, buttons);
  QTEST(window->Boxes.last().Title, "lastBox");

  QFETCH(QStringList, replaced);
  for (const QString& name : names)
  {
    // Anything but the old text counts as replaced, and it must be replaced exactly for the names
    // the row lists.
    QCOMPARE(readAll(this->path(name + ".vtp")) != "old", replaced.contains(name));
  }
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::reportedOutcomes_data()
{
  QTest::addColumn<bool>("success");
  QTest::addColumn<QList<int>>("messageTypes");
  QTest::addColumn<bool>("result");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  // The type of the expected log message as a number, or -1 when nothing should be logged.
  QTest::addColumn<int>("logType");
  QTest::addColumn<QString>("log");

  const int error = vtkCommand::ErrorEvent;
  const int warning = vtkCommand::WarningEvent;
  const int information = vtkCommand::MessageEvent;
  QTest::newRow("failure without messages")
    << false << QList<int>() << false << int(QMessageBox::Critical) << "Export Error"
    << "Error encountered while exporting." << int(QtCriticalMsg) << "Data export error:";
  QTest::newRow("failure with messages")
    << false << QList<int>{ error } << false << int(QMessageBox::Critical) << "Export Error"
    << "Error: message 1" << int(QtCriticalMsg) << "Data export error:";
  // An error message overrules a successful write: the result is false and the box is an error
  // box. The log entry is still a warning, since the write itself succeeded.
  QTest::newRow("success with an error among warnings")
    << true << QList<int>{ warning, error } << false << int(QMessageBox::Critical) << "Export Error"
    << "Warning: message 1\nError: message 2" << int(QtWarningMsg)
    << "there were error messages during write";
  // The most serious message decides icon and title. Warnings and errors get a prefix in the text;
  // plain information, here "message 2", does not.
  QTest::newRow("success with warnings") << true << QList<int>{ warning, information } << true
                                         << int(QMessageBox::Warning) << "Export Warning"
                                         << "Warning: message 1\nmessage 2" << int(QtWarningMsg)
                                         << "there were warning messages during write";
  QTest::newRow("success with information")
    << true << QList<int>{ information } << true << int(QMessageBox::Information)
    << "Export Information"
    << "message 1" << int(QtDebugMsg) << "Data export information:";
  QTest::newRow("success without messages")
    << true << QList<int>() << true << int(QMessageBox::NoIcon) << QString() << QString() << -1
    << QString();
}

void qOrvexExportNodeDialogTest::reportedOutcomes()
{
  QFETCH(bool, success);
  QFETCH(QList<int>, messageTypes);
  QFETCH(int, logType);
  QFETCH(QString, log);
  vtkNew<vtkKivoMessageCollection> messages;
  for (int index = 0; index < messageTypes.size(); ++index)
  {
    // The texts are numbered from 1 in the order they are added, so the expected text also checks
    // that the order is kept.
    messages->AddMessage(messageTypes[index], QString("message %1").arg(index + 1).toStdString());
  }
  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  if (logType >= 0)
  {
    QTest::ignoreMessage(QtMsgType(logType), QRegularExpression(QRegularExpression::escape(log)));
  }
  // Calls the reporting step directly. No window is shown and no file is written; the message box
  // still goes through execMessageBox and is recorded.
  QTEST(window->reportExportResult(success, messages), "result");
  QFETCH(QString, title);
  // An empty title stands for an outcome without a box. The remaining checks look at the first
  // box, so the test ends here.
  if (title.isEmpty())
  {
    QVERIFY(window->Boxes.isEmpty());
    return;
  }
  QCOMPARE(window->Boxes.size(), 1);
  QTEST(int(window->Boxes.first().Icon), "icon");
  QCOMPARE(window->Boxes.first().Title, title);
  // Trimmed so that line breaks around the text do not matter; those between the messages do.
  QTEST(window->Boxes.first().Text.trimmed(), "text");
  QCOMPARE(window->Boxes.first().Buttons, QStringList("OK"));
}

void qOrvexExportNodeDialogTest::writerMessagesDecideWhetherTheDialogCloses_data()
{
  QTest::addColumn<int>("messageType");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<QString>("title");

  QTest::newRow("warnings: the dialog closes")
    << int(vtkCommand::WarningEvent) << true << "Export Warning";
  QTest::newRow("an error: the dialog stays open")
    << int(vtkCommand::ErrorEvent) << false << "Export Error";
}

void qOrvexExportNodeDialogTest::writerMessagesDecideWhetherTheDialogCloses()
{
  QFETCH(int, messageType);
  // Set after init has emptied the list and before exec, so the table writer adds the message
  // during the export.
  ReportingTableWriter::Messages = { { static_cast<unsigned long>(messageType),
                                       "The table lost its colours." } };
  vtkKivoTableNode* table = this->addTable("Results");
  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  window->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
    shown->pressExport();
  };
  // The file is written in both rows, so the log speaks of a successful write whether the message
  // is a warning or an error.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("node write returned success"));
  QFETCH(bool, closes);
  QCOMPARE(dialog.exec(this->nodeProperties(table)), closes);
  QCOMPARE(window->LeftOpen, !closes);
  QCOMPARE(window->Boxes.size(), 1);
  QTEST(window->Boxes.first().Title, "title");
  QVERIFY(window->Boxes.first().Text.contains("The table lost its colours."));
  // The file exists in the error row too: the dialog stays open because of the message, not
  // because the file is missing.
  QVERIFY(QFileInfo::exists(this->path("Results.csv")));
}

//-----------------------------------------------------------------------------
// The folder and the visible boxes of the last Export press are where the next run starts;
// a cancelled run leaves them as they were.
void qOrvexExportNodeDialogTest::nextExecStartsWithTheLastExportPress()
{
  const vtkIdType top = this->folder(this->sceneItem(), "Top");
  vtkKivoModelNode* moved = this->addModel("A");
  // The transform is what makes the "apply transforms" box visible, so its state can be carried
  // over as well.
  moved->SetAndObserveTransformNodeID(this->addTranslation("T", 1)->GetID());
  this->item(top, moved);
  this->item(top, this->addModel("B"));
  const QVariantMap properties = this->exportProperties(top);
  // Neither folder exists yet. The files found in "first" after the run show that the export
  // creates it.
  const QString first = this->path("first");
  const QString second = this->path("second");

  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  QStringList starts;
  // Notes what the dialog starts with, before the steps change anything. Just the last part of the
  // folder path is kept, as the rest differs between runs.
  auto start = [&starts](AnsweredWindow* shown)
  {
    starts << QStringList{ QFileInfo(shown->DirectoryPathLineEdit->currentPath()).fileName(),
                           boxState(shown->PreserveHierarchyCheckBox, shown),
                           boxState(shown->HardenTransformCheckBox, shown) }
                .join(" | ");
  };
  // The first run turns both boxes around: the folder structure goes off and the transforms go on.
  // Pressing Export is what makes these values the next start.
  window->User = [&](AnsweredWindow* shown)
  {
    start(shown);
    shown->DirectoryPathLineEdit->setCurrentPath(first);
    shown->PreserveHierarchyCheckBox->click();
    shown->HardenTransformCheckBox->click();
    shown->pressExport();
  };
  QVERIFY(dialog.exec(properties));
  QCOMPARE(filesUnder(first), (QStringList{ "A.vtp", "B.vtp" }));

  // The second run changes the folder and a box and then cancels, so its changes must not show up
  // in the third.
  window->User = [&](AnsweredWindow* shown)
  {
    start(shown);
    shown->DirectoryPathLineEdit->setCurrentPath(second);
    shown->PreserveHierarchyCheckBox->click();
    shown->ButtonBox->button(QDialogButtonBox::Cancel)->click();
  };
  QVERIFY(!dialog.exec(properties));
  // The third run only notes its start values and is then closed by runModal.
  window->User = start;
  QVERIFY(!dialog.exec(properties));

  const QString scene = QFileInfo(QString::fromUtf8(appScene()->GetRootDirectory())).fileName();
  // The first line starts in the scene's root directory with the default boxes. The second and
  // third are equal: both show the values of the first run's Export press.
  QCOMPARE(starts, (QStringList{ scene + " | visible checked enabled | visible unchecked enabled",
                                 "first | visible unchecked enabled | visible checked enabled",
                                 "first | visible unchecked enabled | visible checked enabled" }));
}

// The default modal seam runs the window's own event loop, answered here by a timer.
void qOrvexExportNodeDialogTest::modalRunExportsThroughTheRealDialog()
{
  vtkKivoModelNode* model = this->addModel("solo");
  qOrvexExportNodeDialog dialog;
  QString title;
  // Must be set up before exec, which blocks in the window's event loop. The steps press Export
  // through the button, and accepting the dialog ends the loop.
  qOrvexTestingAnswerNextModal<qOrvexExportNodeDialogPrivate>(
    [&](qOrvexExportNodeDialogPrivate* window)
    {
      title = window->windowTitle();
      window->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
      window->ButtonBox->button(QDialogButtonBox::Save)->click();
    });
  QVERIFY(dialog.exec(this->nodeProperties(model)));
  QCOMPARE(title, QString("Export solo"));
  // The size of a missing file is 0, so this checks both that the file exists and that it has
  // content.
  QVERIFY(QFileInfo(this->path("solo.vtp")).size() > 0);
}

//-----------------------------------------------------------------------------
// Hierarchy names that clean to nothing, "." or ".." name no folder: nothing is written
// outside the output folder.
void qOrvexExportNodeDialogTest::hierarchyNamesNeverLeaveTheOutputFolder()
{
  const vtkIdType up = this->folder(this->sceneItem(), "..");
  const vtkIdType slashes = this->folder(up, "///");
  const vtkIdType dot = this->folder(slashes, ".");
  // The slash is dropped from "x/..", which leaves "x..": an ordinary folder name and not a step
  // upwards.
  const vtkIdType x = this->folder(dot, "x/..");
  this->item(x, this->addModel("M"));
  // A folder inside the temporary one. A file that went one level too high would still be in the
  // list of files below and make the comparison fail.
  const QString output = this->path("out");

  AnsweredDialog dialog;
  dialog.window()->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(output);
    shown->pressExport();
  };
  // The names are written as regular expressions, so the dots are escaped. The three are those
  // that give no folder; "x/.." is missing because it gives one.
  for (const char* name : { "\\.\\.", "///", "\\." })
  {
    QTest::ignoreMessage(
      QtWarningMsg, QRegularExpression(
                      QString("hierarchy name \"%1\" above \"M\" gives no folder name").arg(name)));
  }
  QVERIFY(dialog.exec(this->exportProperties(up)));
  QCOMPARE(filesUnder(this->Folder->path()), QStringList("out/x../M.vtp"));
}

void qOrvexExportNodeDialogTest::typedNamesStayInTheOutputFolder_data()
{
  QTest::addColumn<QString>("typed");
  // The file expected under the test's folder, or empty when the name must be refused.
  QTest::addColumn<QString>("written");

  QTest::newRow("dot dot") << ".." << QString();
  QTest::newRow("dot") << "." << QString();
  QTest::newRow("up a level") << "../escape.vtp" << QString();
  QTest::newRow("absolute path") << "/tmp/escape.vtp" << QString();
  QTest::newRow("a subfolder is inside") << "sub/inside.vtp"
                                         << "out/sub/inside.vtp";
}

void qOrvexExportNodeDialogTest::typedNamesStayInTheOutputFolder()
{
  QFETCH(QString, typed);
  QFETCH(QString, written);
  vtkKivoModelNode* model = this->addModel("M");
  const QString output = this->path("out");
  QString typedPath = typed;
  // The row's path only marks the case. The path used is an absolute one in the test's own folder,
  // outside "out", so a file written there would be found by filesUnder.
  if (typed.startsWith("/tmp"))
  {
    typedPath = this->path("escape.vtp");
  }
  AnsweredDialog dialog;
  AnsweredWindow* window = dialog.window();
  // Keeps the typed name when the dialog recommends another, so that the check of its place is
  // what decides the outcome.
  window->Answers = { "Keep my filename" };
  window->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(output);
    shown->FilenameLineEdit->setText(typedPath);
    shown->pressExport();
  };
  QCOMPARE(dialog.exec(this->nodeProperties(model)), !written.isEmpty());
  QCOMPARE(filesUnder(this->Folder->path()),
           written.isEmpty() ? QStringList() : QStringList(written));
  if (written.isEmpty())
  {
    // The first box is the question about the name and the second the refusal. After that the
    // dialog is still open for another name.
    QCOMPARE(window->Boxes.size(), 2);
    QCOMPARE(window->Boxes.last().Title, QString("Export Error"));
    QVERIFY2(window->Boxes.last().Text.contains("would not be inside the output folder"),
             qPrintable(window->Boxes.last().Text));
    QVERIFY(window->LeftOpen);
  }
}

// A node whose class has no format gets no extension: a node named ".." would be the output
// folder's parent. It is left out; the others are exported.
void qOrvexExportNodeDialogTest::derivedDotNamesAreRefused()
{
  const vtkIdType top = this->folder(this->sceneItem(), "Top");
  // No writer is registered for transforms, so this node gets no extension and its file name would
  // be just "..".
  this->item(top, this->addTranslation("..", 1));
  this->item(top, this->addModel("M"));
  const QString output = this->path("out");
  AnsweredDialog dialog;
  dialog.window()->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(output);
    // With the folder structure on, "Top" would come in between and ".." would lead back to the
    // output folder. Without it, the name points above the output folder.
    shown->PreserveHierarchyCheckBox->setChecked(false);
    shown->pressExport();
  };
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("error: Refusing the file .* for \"\\.\\.\" as it is not "
                                          "inside the output folder"));
  // One refused node does not make the export fail: the result is true and the model is written.
  QVERIFY(dialog.exec(this->exportProperties(top)));
  QCOMPARE(filesUnder(this->Folder->path()), QStringList("out/M.vtp"));
}

void qOrvexExportNodeDialogTest::coincidingFilesAreToldApart_data()
{
  QTest::addColumn<bool>("preserveHierarchy");
  QTest::addColumn<QStringList>("files");

  // The second "M" becomes "M_1". The third node is itself called "M_1", which is now taken, so it
  // becomes "M_1_1".
  QTest::newRow("one folder: later files numbered")
    << false << QStringList{ "M.vtk", "M_1.vtk", "M_1_1.vtk" };
  // The folders G and H keep the two "M" files apart, and "M_1" is the third node's own name. No
  // file is renamed.
  QTest::newRow("folders of their own: names kept")
    << true << QStringList{ "Top/G/M.vtk", "Top/H/M.vtk", "Top/H/M_1.vtk" };
}

// Nodes of one export whose files would coincide are told apart before any file is written,
// in the order of the export: nothing is silently overwritten.
void qOrvexExportNodeDialogTest::coincidingFilesAreToldApart()
{
  QFETCH(bool, preserveHierarchy);
  QFETCH(QStringList, files);
  const vtkIdType top = this->folder(this->sceneItem(), "Top");
  const vtkIdType g = this->folder(top, "G");
  const vtkIdType h = this->folder(top, "H");
  // The offsets 0, 1 and 2 give the models different points, so the files show which model went
  // into which.
  vtkKivoModelNode* first = this->addModel("M", 0.0);
  vtkKivoModelNode* second = this->addModel("M", 1.0);
  vtkKivoModelNode* third = this->addModel("M_1", 2.0);
  // The scene makes new names unique; users may rename nodes alike afterwards.
  second->SetName("M");
  third->SetName("M_1");
  this->item(g, first);
  this->item(h, second);
  this->item(h, third);

  AnsweredDialog dialog;
  dialog.window()->User = [&](AnsweredWindow* shown)
  {
    shown->DirectoryPathLineEdit->setCurrentPath(this->Folder->path());
    shown->chooseFormat("vtkKivoModelNode", "VTK (.vtk)");
    shown->PreserveHierarchyCheckBox->setChecked(preserveHierarchy);
    shown->pressExport();
  };
  // Only the flat export renames files, and it renames two of the three, so two warnings are
  // expected.
  if (!preserveHierarchy)
  {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is written as \".*/M_1\\.vtk\"$"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is written as \".*/M_1_1\\.vtk\"$"));
  }
  QVERIFY(dialog.exec(this->exportProperties(top)));
  QCOMPARE(filesUnder(this->Folder->path()), files);
  int index = 0;
  // The expected files are listed in the order of the models, so the index pairs each file with
  // the model whose points it must hold.
  for (vtkKivoModelNode* model : { first, second, third })
  {
    QCOMPARE(rasPointsOfFile(this->path(files[index++])), pointsOfModel(model));
  }
}

//-----------------------------------------------------------------------------
void qOrvexExportNodeDialogTest::widgetSetPreselection_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("storageFile");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("extension");

  // Label maps have two formats for ".nrrd", one from the volumes' writer and one from
  // LabelMapWriter. With an NRRD file in the storage node, the later one is selected.
  QTest::newRow("the last format of the file's extension") << "vtkKivoLabelMapVolumeNode"
                                                           << "labels.nrrd"
                                                           << "Label NRRD (.nrrd)"
                                                           << ".nrrd";
  QTest::newRow("the file's extension is found without case") << "vtkKivoScalarVolumeNode"
                                                              << "scan.NII"
                                                              << "NIfTI (.nii)"
                                                              << ".nii";
  // Without a file name the first of the two ".nrrd" formats is selected, which is the one of the
  // volumes' writer.
  QTest::newRow("no storage node: the first format of the default extension")
    << "vtkKivoLabelMapVolumeNode" << QString() << "NRRD (.nrrd)"
    << ".nrrd";
  QTest::newRow("a file of no writable extension: the default extension")
    << "vtkKivoScalarVolumeNode"
    << "scan.img"
    << "NRRD (.nrrd)"
    << ".nrrd";
}

void qOrvexExportNodeDialogTest::widgetSetPreselection()
{
  QFETCH(QString, className);
  QFETCH(QString, storageFile);
  vtkKivoScalarVolumeNode* volume = this->addVolume("V", className.toUtf8());
  if (!storageFile.isEmpty())
  {
    // A new node has no storage node, so one is added before the file name is set. The file is not
    // created; only its name is looked at.
    volume->AddDefaultStorageNode();
    volume->GetStorageNode()->SetFileName(this->path(storageFile).toUtf8());
  }
  // Declared before the widget set, so it is destroyed after it and the set still finds its
  // widgets' parent alive.
  QWidget parent;
  NodeTypeWidgetSet widgetSet(&parent, volume, appScene());
  // The label and the extension are compared separately because one extension can belong to
  // several labels.
  QTEST(widgetSet.formatText(), "format");
  QTEST(widgetSet.extension(), "extension");
  QCOMPARE(widgetSet.nodeType, className);
  QVERIFY(!widgetSet.exportFormatComboBox->isEditable());
  QVERIFY(qobject_cast<qOrvexNodeWriterOptionsWidget*>(widgetSet.currentOptionsWidget));
  QCOMPARE(widgetSet.optionsStackedWidget->currentWidget(),
           static_cast<QWidget*>(widgetSet.currentOptionsWidget));
}

void qOrvexExportNodeDialogTest::widgetSetWithoutFormats()
{
  vtkKivoLinearTransformNode* transform = this->addTranslation("T", 1);
  QWidget parent;
  NodeTypeWidgetSet widgetSet(&parent, transform, appScene());
  QComboBox* comboBox = widgetSet.exportFormatComboBox;
  // No writer is registered for transforms, so there is nothing to choose from.
  QCOMPARE(comboBox->count(), 0);
  QCOMPARE(comboBox->currentIndex(), -1);
  // A combo box has a line edit only when it is editable. That edit shows the hint "Select a
  // format" and is read-only, so nothing can be typed.
  QVERIFY(comboBox->isEditable());
  QVERIFY(comboBox->lineEdit()->isReadOnly());
  QCOMPARE(widgetSet.formatText(), QString("Select a format"));
  QCOMPARE(widgetSet.extension(), QString());
  QVERIFY(!widgetSet.currentOptionsWidget);
  // The first page of the stack stays up when there are no options to show, and the stack takes no
  // focus then.
  QCOMPARE(widgetSet.optionsStackedWidget->currentIndex(), 0);
  QCOMPARE(widgetSet.optionsStackedWidget->focusPolicy(), Qt::NoFocus);
}

// One options widget per format label, shown again with its entries when its format comes
// back.
void qOrvexExportNodeDialogTest::widgetSetKeepsOneOptionsWidgetPerFormat()
{
  vtkKivoScalarVolumeNode* volume = this->addVolume("V");
  QWidget parent;
  NodeTypeWidgetSet widgetSet(&parent, volume, appScene());
  QComboBox* comboBox = widgetSet.exportFormatComboBox;
  qOrvexFileWriterOptionsWidget* nrrdOptions = widgetSet.currentOptionsWidget;
  QVERIFY(nrrdOptions);
  auto* compress = nrrdOptions->findChild<QCheckBox*>("UseCompressionCheckBox");
  QVERIFY(compress);
  // Flipped from its initial state, so a widget that was rebuilt or reset would show the other
  // value.
  compress->setChecked(!compress->isChecked());
  const bool entered = compress->isChecked();

  comboBox->setCurrentIndex(comboBox->findText("NIfTI (.nii.gz)"));
  qOrvexFileWriterOptionsWidget* niftiOptions = widgetSet.currentOptionsWidget;
  QVERIFY(niftiOptions && niftiOptions != nrrdOptions);
  comboBox->setCurrentIndex(comboBox->findText("NRRD (.nrrd)"));
  // The same widget as before, not an equal one: an entry the user made for a format is still
  // there after trying another.
  QCOMPARE(widgetSet.currentOptionsWidget, nrrdOptions);
  QCOMPARE(compress->isChecked(), entered);
  // Two formats were shown, so there are two options widgets; the stack has one page more, the one
  // used when there are no options.
  QCOMPARE(widgetSet.optionsStackedWidget->count(), 3);
  QCOMPARE(widgetSet.optionsWidgets.size(), 2);
  QCOMPARE(widgetSet.optionsStackedWidget->focusProxy(), static_cast<QWidget*>(nrrdOptions));
  QCOMPARE(nrrdOptions->properties().value("nodeID").toString(), QString(volume->GetID()));
}

// Options that are no options widget make the constructor throw, leaving no widget behind;
// the dialog logs the error and does not show.
void qOrvexExportNodeDialogTest::widgetSetRefusesPlainOptions()
{
  vtkNew<vtkKivoColorTableNode> colors;
  colors->SetName("Colours");
  appScene()->AddNode(colors);
  QWidget parent;
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("failed: Unable to get options widget for \"Colours\""));
  QString thrown;
  try
  {
    // The expected log message is announced above, before the constructor runs, since it is logged
    // on the way to the exception.
    NodeTypeWidgetSet widgetSet(&parent, colors, appScene());
  }
  catch (const std::runtime_error& error)
  {
    thrown = error.what();
  }
  QCOMPARE(thrown, QString("NodeTypeWidgetSet: Unable to initialize options widget for Colours"));
  // When a constructor throws, the object's destructor does not run. Widgets already created under
  // the parent would remain, so the constructor has to remove them itself.
  QVERIFY(parent.findChildren<QWidget*>().isEmpty());

  AnsweredDialog dialog;
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("failed: Unable to get options widget for \"Colours\""));
  // The dialog meets the same options error, logs the exception's text and then gives up. Three
  // messages come in total, and the window does not run.
  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression(
                     "failed: Encountered NodeTypeWidgetSet constructor error: NodeTypeWidgetSet: "
                     "Unable to initialize options widget for Colours$"));
  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression("failed: Unable to populate node-type-specific widgets\\.$"));
  QVERIFY(!dialog.exec(this->nodeProperties(colors)));
  QCOMPARE(dialog.window()->Runs, 0);
}

void qOrvexExportNodeDialogTest::widgetSetLabelAndFrame()
{
  vtkKivoModelNode* model = this->addModel("M");
  QWidget parent;
  NodeTypeWidgetSet widgetSet(&parent, model, appScene());
  QCOMPARE(widgetSet.label->text(), QString("Export format:"));
  QCOMPARE(widgetSet.label->parentWidget(), &parent);
  QCOMPARE(widgetSet.frame->parentWidget(), &parent);
  QCOMPARE(widgetSet.getTypeDisplayName(), QString("Model"));

  // A label of its own comes with an indent; an empty text brings back "Export format:" without
  // one, as for a dialog with a single class.
  widgetSet.setLabelText("Model");
  QCOMPARE(widgetSet.label->text(), QString("Model"));
  QCOMPARE(widgetSet.label->indent(), 17);
  widgetSet.setLabelText(QString());
  QCOMPARE(widgetSet.label->text(), QString("Export format:"));
  QCOMPARE(widgetSet.label->indent(), 0);

  widgetSet.setFrameStyle(NodeTypeWidgetSet::Framed);
  QCOMPARE(widgetSet.frame->frameShape(), QFrame::StyledPanel);
  QCOMPARE(widgetSet.frameLayout->contentsMargins(), QMargins(9, 9, 9, 9));
  widgetSet.setFrameStyle(NodeTypeWidgetSet::Unframed);
  QCOMPARE(widgetSet.frame->frameShape(), QFrame::NoFrame);
  QCOMPARE(widgetSet.frameLayout->contentsMargins(), QMargins(0, 0, 0, 0));

  // The layout is set on the same parent that the label and the frame already have, so inserting
  // them does not change their parent.
  QFormLayout layout(&parent);
  widgetSet.insertWidgetsAtRow(0, &layout);
  QCOMPARE(layout.itemAt(0, QFormLayout::LabelRole)->widget(),
           static_cast<QWidget*>(widgetSet.label));
  QCOMPARE(layout.itemAt(0, QFormLayout::FieldRole)->widget(),
           static_cast<QWidget*>(widgetSet.frame));
  // The parent is not shown in this test, so visibility is asked relative to it.
  QVERIFY(widgetSet.frame->isVisibleTo(&parent) && widgetSet.label->isVisibleTo(&parent));
  // Hides both widgets but does not delete them, so the widget set can be inserted again later, as
  // happens when children are included again.
  widgetSet.notifyRemovedFromDialog();
  QVERIFY(!widgetSet.frame->isVisibleTo(&parent) && !widgetSet.label->isVisibleTo(&parent));
}

int main(int argc, char* argv[])
{
  // Declared before the application, so the folder is removed only after the application is gone.
  QTemporaryDir home;
  // Must be set before the application is constructed, so that it starts with the empty temporary
  // home and not with the user's own.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  // The writers as the data modules register them.
  auto* manager = new qOrvexIOManager;
  // Registered for the common class of volumes, so it serves scalar volumes, the testing scan node
  // and label maps. Transforms get no writer below, and some tests depend on that.
  manager->registerIO(new qOrvexNodeWriter("Volumes", "VolumeFile", { "vtkKivoVolumeNode" }, true));
  manager->registerIO(new qOrvexNodeWriter("Models", "ModelFile", { "vtkKivoModelNode" }, false));
  manager->registerIO(new ReportingTableWriter);
  manager->registerIO(new LabelMapWriter);
  manager->registerIO(new PlainOptionsWriter);
  // From here on the dialog finds its formats and writers through this manager, so the writers are
  // registered before the tests start.
  app.setCoreIOManager(manager);
  qOrvexExportNodeDialogTest test;
  // qExec returns the number of failed tests, so the process ends with 0 when everything passed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexExportNodeDialogTest.moc"
