// The loadable and exportable as scripts see them: the library, loaded once the interpreter
// runs (as a module plug-in is), registers its classes; a script in the embedded interpreter
// makes both, sets every property and copies into and out of VTK twins it made itself.

#include "ctkAbstractPythonManager.h"
#include "ctkVTKPythonQtWrapperFactory.h"

#include "PythonQt.h"

#include <QLibrary>
#include <QTest>

// Drives an embedded Python interpreter with script text and turns Python errors into Qt Test
// failures. Initialization starts the interpreter, adds the VTK wrapper factory and imports the
// VTK classes. The next slot loads the library and imports the Qt classes, and the last two run
// the property and copy scripts. The slots depend on this declared order, because Qt Test runs
// them top to bottom and names imported by one script stay defined for later ones. A copy slot run
// alone would not find the Qt classes.
class qOrvexDICOMLibModuleWidgetsPythonTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void libraryLoadedLaterRegistersItsClasses();
  void scriptsSetPropertiesAndCopyLoadables();
  void scriptsSetPropertiesAndCopyExportables();

private:
  bool run(const char* code);
  // Declared before the manager, so it is destroyed after it. PythonQt holds a bare pointer to it
  // while it is registered.
  ctkVTKPythonQtWrapperFactory VTKFactory;
  ctkAbstractPythonManager Manager;
  // The path comes from the environment, and an unset variable gives an empty one. Nothing is
  // loaded here; that waits for the explicit load() in the first test slot.
  QLibrary Library{ qEnvironmentVariable("HALVANE_DICOMLIB_WIDGETS_LIBRARY") };
};

//-----------------------------------------------------------------------------
bool qOrvexDICOMLibModuleWidgetsPythonTest::run(const char* code)
{
  // The error counter belongs to the PythonQt singleton and keeps growing, so success is judged by
  // the difference and not by zero. After the import that is meant to fail, the count is already
  // above zero, yet a later clean script still returns true.
  const quint64 errorsBefore = PythonQt::self()->errorCount();
  this->Manager.executeString(QString::fromUtf8(code));
  return PythonQt::self()->errorCount() == errorsBefore;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibModuleWidgetsPythonTest::initTestCase()
{
  // The flags must be set before initialize(), which starts the interpreter with them.
  this->Manager.setInitializationFlags(PythonQt::RedirectStdOut);
  QVERIFY(this->Manager.initialize());
  // VTK objects cross as in the application, whose Python manager adds this factory.
  this->Manager.addWrapperFactory(&this->VTKFactory);
  QVERIFY(this->run("from halvane.vtkOrvexDICOMLibModuleLogic import vtkOrvexDICOMLoadable, "
                    "vtkOrvexDICOMExportable\n"));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibModuleWidgetsPythonTest::cleanupTestCase()
{
  // Undoes addWrapperFactory while the factory still exists. Without it the singleton would be
  // left with a pointer to a destroyed member of this object.
  PythonQt::self()->removeWrapperFactory(&this->VTKFactory);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibModuleWidgetsPythonTest::libraryLoadedLaterRegistersItsClasses()
{
  // This import has to fail. It proves that the module does not exist yet, so the success after
  // load() can be credited to loading the library.
  QVERIFY(!this->run("import PythonQt.qOrvexDICOMLibModuleWidgets\n"));
  QVERIFY2(this->Library.load(), qPrintable(this->Library.errorString()));
  QVERIFY(this->run("from PythonQt.qOrvexDICOMLibModuleWidgets import qOrvexDICOMLoadable, "
                    "qOrvexDICOMExportable\n"));

  // Asking again changes nothing.
  using Register = bool (*)();
  // QLibrary::resolve looks up a plain, unmangled symbol name and returns an untyped function
  // pointer. The cast must therefore match the exported function's real signature: no arguments,
  // bool result.
  auto registerClasses = reinterpret_cast<Register>(
    this->Library.resolve("qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses"));
  QVERIFY(registerClasses);
  QVERIFY(registerClasses());
  // Python's "is" compares identity, so a second registration has to leave the very same class
  // object in place. An equal but new class would fail here.
  QVERIFY(this->run("import PythonQt\n"
                    "assert PythonQt.qOrvexDICOMLibModuleWidgets.qOrvexDICOMLoadable is "
                    "qOrvexDICOMLoadable\n"));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibModuleWidgetsPythonTest::scriptsSetPropertiesAndCopyLoadables()
{
  // A failing assert raises, stops the script and adds to the error count, so run() returns false.
  // List properties append when copied: the twin's one file plus two gives three, and copying
  // those three back onto the Qt object's two gives five, repeats included. The single UID becomes
  // two in the same way. Plain texts are replaced instead. The final call with None must not
  // raise.
  QVERIFY(this->run(R"(
def values(array):
    return [array.GetValue(i) for i in range(array.GetNumberOfValues())]

loadable = qOrvexDICOMLoadable()
assert (loadable.name, loadable.tooltip, loadable.warning) == (
    'Unknown', 'No further information available', ''), loadable.name
assert (loadable.files, loadable.selected, loadable.confidence) == ([], False, 0.5)
loadable.name = 'CT axial'
loadable.tooltip = 'One volume'
loadable.warning = 'Slices are not equally spaced'
loadable.files = ['/d/1.dcm', '/d/2.dcm']
loadable.selected = True
loadable.confidence = 0.75
loadable.referencedInstanceUIDs = ('1.2.840.7',)

twin = vtkOrvexDICOMLoadable()
twin.AddFile('/d/0.dcm')
loadable.copyToVtkLoadable(twin)
assert values(twin.GetFiles()) == ['/d/0.dcm', '/d/1.dcm', '/d/2.dcm'], values(twin.GetFiles())
assert values(twin.GetReferencedInstanceUIDs()) == ['1.2.840.7']
assert (twin.GetName(), twin.GetTooltip(), twin.GetWarning()) == (
    'CT axial', 'One volume', 'Slices are not equally spaced')
assert twin.GetSelected() and twin.GetConfidence() == 0.75

twin.SetName('From VTK')
loadable.copyFromVtkLoadable(twin)
assert loadable.name == 'From VTK'
assert loadable.files == ['/d/1.dcm', '/d/2.dcm', '/d/0.dcm', '/d/1.dcm', '/d/2.dcm']
assert loadable.referencedInstanceUIDs == ['1.2.840.7', '1.2.840.7']
loadable.copyToVtkLoadable(None)
)"));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMLibModuleWidgetsPythonTest::scriptsSetPropertiesAndCopyExportables()
{
  // The ID 2**40 + 5 does not fit in 32 bits, so any narrowing on the way through Python, Qt or
  // VTK would change it. Reading the unset SeriesDescription is expected to add it with an empty
  // value, which is why four tags are compared after three were set. Tags merge by name when
  // copied: StudyID survives on the twin, and Extra survives on the copy.
  QVERIFY(this->run(R"(
exportable = qOrvexDICOMExportable()
assert (exportable.name, exportable.subjectHierarchyItemID, exportable.confidence) == (
    'Unknown exporter', 0, 0.0)
assert exportable.tooltip == 'Creates a DICOM file from the selected data'
exportable.name = 'Scalar volume'
exportable.tooltip = 'Writes one file per slice'
exportable.subjectHierarchyItemID = 2**40 + 5
exportable.pluginClass = 'DICOMScalarVolumePlugin'
exportable.directory = '/tmp/export'
exportable.confidence = 0.5
exportable.tags = {'PatientName': 'Doe^Jane', 'Modality': 'CT'}
exportable.setTag('SeriesNumber', '3')
assert exportable.tag('SeriesDescription') == ''
assert exportable.tags == {'Modality': 'CT', 'PatientName': 'Doe^Jane', 'SeriesNumber': '3',
                           'SeriesDescription': ''}, exportable.tags

twin = vtkOrvexDICOMExportable()
twin.SetTag('StudyID', '11')
exportable.copyToVtkExportable(twin)
assert twin.GetSubjectHierarchyItemID() == 2**40 + 5
assert (twin.GetName(), twin.GetPluginClass(), twin.GetDirectory()) == (
    'Scalar volume', 'DICOMScalarVolumePlugin', '/tmp/export')
assert twin.GetTag('PatientName') == 'Doe^Jane' and twin.GetTag('StudyID') == '11'

copy = qOrvexDICOMExportable(exportable)  # a Qt parent that owns it
copy.setTag('Extra', 'kept')
copy.copyFromVtkExportable(twin)
assert copy.subjectHierarchyItemID == 2**40 + 5 and copy.confidence == 0.5
assert copy.tooltip == 'Writes one file per slice'
assert copy.tags['StudyID'] == '11' and copy.tags['Extra'] == 'kept'
)"));
}

QTEST_MAIN(qOrvexDICOMLibModuleWidgetsPythonTest)
#include "qOrvexDICOMLibModuleWidgetsPythonTest.moc"
