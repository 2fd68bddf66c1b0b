// The inverting test module's library as a host loads it, with dlopen: its exported symbols,
// the description beside it, its logo, and its entry point called in this process with a
// process information record, by file names and by references to a scene's volume nodes.

#include "TestModulesTesting.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"
#include "ModuleProcessInformation.h"
#include "ctkUtils.h"
#include "itkKivoSceneReferenceImageIOFactory.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <sstream>
#include <thread>

namespace
{
using EntryPoint = int (*)(int, char**);
using LogoFunction = const char* (*)(int*, int*, int*, unsigned long*);

/// What a record's progress callback saw; it raises the abort flag at the call numbered
/// AbortAt (from 1), as a host's cancel would.
struct Watch
{
  // Has to be set before the callback runs, which reads the record through it without a check.
  ModuleProcessInformation* Record = nullptr;
  std::vector<float> Progress;
  std::vector<std::string> Messages;
  // At 0 the flag is never raised, because the count is at least 1 when it is compared.
  int AbortAt = 0;
  int CallsAfterAbort = 0;
};

// Runs inside the entry point's call, through the record it was registered on. The flag is tested
// before this call can raise it, so the raising call isn't counted as one after the abort. With
// AbortAt 2, call 2 sets the flag and leaves CallsAfterAbort at 0; a third call would make it 1.
void watchProgress(void* data)
{
  auto* watch = static_cast<Watch*>(data);
  if (watch->Record->Abort)
  {
    ++watch->CallsAfterAbort;
  }
  watch->Progress.push_back(watch->Record->Progress);
  // Stored as a string of its own, because the record's message changes from one call to the next.
  watch->Messages.emplace_back(watch->Record->ProgressMessage);
  if (static_cast<int>(watch->Progress.size()) == watch->AbortAt)
  {
    watch->Record->Abort = 1;
  }
}

std::string addressOf(const void* pointer)
{
  // Room for a 64-bit address: "0x", 16 hexadecimal digits and the final NUL take 19 characters.
  char text[32];
  std::snprintf(text, sizeof(text), "%p", pointer);
  return text;
}

/// The "name = value" lines of a return-parameter file.
QMap<QString, QString> returned(const QString& fileName)
{
  // A file that can't be opened gives an empty map, so a lookup yields an empty string and the
  // caller's comparison fails.
  QMap<QString, QString> values;
  QFile file(fileName);
  if (file.open(QIODevice::ReadOnly))
  {
    for (const QByteArray& line : file.readAll().split('\n'))
    {
      // Splits at the first " = ", so a value may hold another one. In "slicesDone = 4" it is
      // found at 10 and the value starts at 13. Lines without a name before it, such as the empty
      // piece after the last newline, are skipped.
      const int equals = line.indexOf(" = ");
      if (equals > 0)
      {
        values.insert(QString::fromUtf8(line.left(equals)),
                      QString::fromUtf8(line.mid(equals + 3)));
      }
    }
  }
  return values;
}

/// An int16 volume node holding the ramp, its axes turned against RAS.
vtkKivoScalarVolumeNode* addRampNode(vtkKivoScene* scene)
{
  auto* node =
    vtkKivoScalarVolumeNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  vtkNew<vtkImageData> image;
  image->SetDimensions(6, 5, 4);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int k = 0; k < 4; ++k)
  {
    for (int j = 0; j < 5; ++j)
    {
      for (int i = 0; i < 6; ++i)
      {
        *static_cast<short*>(image->GetScalarPointer(i, j, k)) = rampValue({ { i, j, k } });
      }
    }
  }
  // i runs along A, j along -R, k along S, each with a spacing of its own.
  const double elements[16] = { 0.0, -1.25, 0.0, 7.0,  0.5, 0.0, 0.0, -3.5,
                                0.0, 0.0,   2.0, 12.0, 0.0, 0.0, 0.0, 1.0 };
  // The elements go in row by row, and the last column places voxel (0, 0, 0) at R 7, A -3.5, S
  // 12. One step in i adds 0.5 to A, so voxel (1, 0, 0) lies at A -3.
  vtkNew<vtkMatrix4x4> ijkToRAS;
  ijkToRAS->DeepCopy(elements);
  node->SetIJKToRASMatrix(ijkToRAS);
  node->SetAndObserveImageData(image);
  return node;
}
} // namespace

// Loads the library once for all tests and calls its entry point in this process through run().
// The tests share the ramp file in Folder and give their outputs names of their own, so none reads
// what another left.
class TestInvertLibTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void exportsItsSymbols();
  void describesItselfBesideTheLibrary();
  void logoDecodesIntoThePicture();
  void invertsFilesReportingEverySlice();
  void stopsWithinOneSliceOfTheAbortFlag();
  void failsOnDemand();
  void readsAndFillsSceneVolumesByReference();
  void runsOnTheCallingThread();

private:
  /// Calls the entry point with "TestInvert", \a arguments and, when \a record is given, its
  /// address.
  int run(std::vector<std::string> arguments, ModuleProcessInformation* record = nullptr);

  // Open from initTestCase() to cleanupTestCase(). Entry points into the library and must not be
  // called once it is closed.
  void* Library = nullptr;
  EntryPoint Entry = nullptr;
  // The folder and the files in it are removed when the test object is destroyed.
  QTemporaryDir Folder;
};

void TestInvertLibTest::initTestCase()
{
  QVERIFY(this->Folder.isValid());
  // RTLD_NOW resolves the library's functions here, so a missing one fails the load and not a
  // later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded afterwards.
  this->Library = dlopen(TESTINVERT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(this->Library, dlerror());
  this->Entry = reinterpret_cast<EntryPoint>(dlsym(this->Library, "ModuleEntryPoint"));
  QVERIFY(this->Entry);
  // The host's image IO: ITK's, and the in-memory references to scene volumes.
  orvex_itk::itkFactoryRegistration();
  itk::KivoSceneReferenceImageIOFactory::RegisterOneFactory();
  // Comes after the registration, since the writer needs an image IO for NRRD.
  writeRamp(QDir(this->Folder.path()).filePath("ramp.nrrd").toStdString());
}

void TestInvertLibTest::cleanupTestCase()
{
  // The handle is null when the load failed, and there is nothing to close then.
  if (this->Library)
  {
    dlclose(this->Library);
  }
}

// Takes the arguments by value because argv needs writable characters, which stay alive here until
// the entry point returns. Given one file name and a record, the entry point gets four arguments:
// "TestInvert", the address flag, the address and the file name.
int TestInvertLibTest::run(std::vector<std::string> arguments, ModuleProcessInformation* record)
{
  arguments.insert(arguments.begin(), "TestInvert");
  if (record)
  {
    arguments.insert(arguments.begin() + 1, { "--processinformationaddress", addressOf(record) });
  }
  // Collected only after both insertions, which move the strings and would leave earlier pointers
  // dangling.
  std::vector<char*> argv;
  for (std::string& argument : arguments)
  {
    argv.push_back(argument.data());
  }
  // The closing null pointer follows the convention for argv and is not part of the count passed
  // on.
  argv.push_back(nullptr);
  return this->Entry(static_cast<int>(arguments.size()), argv.data());
}

void TestInvertLibTest::exportsItsSymbols()
{
  // The name the shared-library module search accepts.
  const QString name = QFileInfo(TESTINVERT_LIBRARY).fileName();
  QCOMPARE(name, QString("libTestInvertLib.so"));
  QVERIFY(QRegularExpression("^(lib.+Lib\\.(so|dylib))$").match(name).hasMatch());
  for (const char* symbol : { "XMLModuleDescription", "ModuleEntryPoint", "GetModuleLogo" })
  {
    QVERIFY2(dlsym(this->Library, symbol), symbol);
  }
}

void TestInvertLibTest::describesItselfBesideTheLibrary()
{
  const char* xml = static_cast<const char*>(dlsym(this->Library, "XMLModuleDescription"));
  QVERIFY(xml);
  QFile beside(QFileInfo(TESTINVERT_LIBRARY).dir().filePath("TestInvert.xml"));
  QVERIFY(beside.open(QIODevice::ReadOnly));
  // The exported text and the file have to agree byte for byte, so a change to one without the
  // other fails here.
  QCOMPARE(beside.readAll(), QByteArray(xml));

  ModuleDescription description;
  // Parse() answers 0 on success.
  QCOMPARE(ModuleDescriptionParser().Parse(xml, description), 0);
  QCOMPARE(description.GetCategory(), std::string("Testing"));
  QCOMPARE(description.GetTitle(), std::string("Test Invert"));
  QVERIFY(description.HasReturnParameters());
  // Groups count from 0, so this is the second one.
  QCOMPARE(description.GetParameterGroups().at(1).GetAdvanced(), std::string("true"));
  QCOMPARE(description.GetParameter("inputVolume")->GetIndex(), std::string("0"));
  QCOMPARE(description.GetParameter("outputVolume")->GetReference(), std::string("inputVolume"));
  QCOMPARE(description.GetParameter("sliceDelay")->GetLongFlag(), std::string("sliceDelay"));
  QCOMPARE(description.GetParameter("threadID")->GetChannel(), std::string("output"));
}

void TestInvertLibTest::logoDecodesIntoThePicture()
{
  auto getLogo = reinterpret_cast<LogoFunction>(dlsym(this->Library, "GetModuleLogo"));
  QVERIFY(getLogo);
  int width = 0;
  int height = 0;
  int pixelSize = 0;
  unsigned long length = 0;
  const char* logo = getLogo(&width, &height, &pixelSize, &length);
  // The length leaves out the final NUL.
  QCOMPARE(length, static_cast<unsigned long>(std::strlen(logo)));
  const QImage image = ctk::kwIconToQImage(reinterpret_cast<const unsigned char*>(logo), width,
                                           height, pixelSize, static_cast<unsigned int>(length));
  QCOMPARE(image.size(), QSize(24, 16));
  // Dark left half, light right half, a disc in the middle in the opposite shades.
  QCOMPARE(image.pixel(2, 2), qRgba(32, 32, 32, 255));
  QCOMPARE(image.pixel(21, 13), qRgba(224, 224, 224, 255));
  QCOMPARE(image.pixel(10, 8), qRgba(224, 224, 224, 255));
  QCOMPARE(image.pixel(14, 7), qRgba(32, 32, 32, 255));
}

void TestInvertLibTest::invertsFilesReportingEverySlice()
{
  const QDir dir(this->Folder.path());
  ModuleProcessInformation record;
  Watch watch;
  watch.Record = &record;
  record.SetProgressCallback(&watchProgress, &watch);
  const QString out = dir.filePath("inverted.nrrd");
  const QString params = dir.filePath("files.params");
  QCOMPARE(this->run({ "--returnparameterfile", params.toStdString(), "--outputVolume",
                       out.toStdString(), dir.filePath("ramp.nrrd").toStdString() },
                     &record),
           0);

  // Quarters are exact in binary, so the floats can be compared without a tolerance.
  QCOMPARE(watch.Progress, (std::vector<float>{ 0.25f, 0.5f, 0.75f, 1.0f }));
  QCOMPARE(watch.Messages.back(), std::string("Slice 4 of 4"));
  QCOMPARE(returned(params).value("slicesDone"), QString("4"));

  // int16 stays int16; the ramp runs from -60 to 59, so each voxel becomes -1 minus itself.
  orvex_itk::itkFactoryRegistration();
  // Reads only the header, to learn the type stored in the file. readVolume() below converts to
  // short whatever the file holds and would hide a changed type.
  itk::ImageIOBase::Pointer io =
    itk::ImageIOFactory::CreateImageIO(out.toUtf8().constData(), itk::IOFileModeEnum::ReadMode);
  QVERIFY(io);
  io->SetFileName(out.toStdString());
  io->ReadImageInformation();
  QCOMPARE(io->GetComponentType(), itk::IOComponentEnum::SHORT);
  auto inverted = readVolume<RampImage>(out.toStdString());
  const auto ramp = rampImage();
  QCOMPARE(inverted->GetOrigin(), ramp->GetOrigin());
  QCOMPARE(inverted->GetSpacing(), ramp->GetSpacing());
  int wrong = 0;
  for (itk::ImageRegionIteratorWithIndex<RampImage> it(inverted, inverted->GetBufferedRegion());
       !it.IsAtEnd(); ++it)
  {
    // The lowest voxel, -60, has to become 59, and the highest, 59, has to become -60. Mismatches
    // are counted so that the loop makes one comparison at its end.
    wrong += it.Get() != -1 - rampValue(it.GetIndex()) ? 1 : 0;
  }
  QCOMPARE(wrong, 0);
}

void TestInvertLibTest::stopsWithinOneSliceOfTheAbortFlag()
{
  const QDir dir(this->Folder.path());
  ModuleProcessInformation record;
  Watch watch;
  watch.Record = &record;
  // The second of the four slices raises the flag, so the run has slices left to skip.
  watch.AbortAt = 2;
  record.SetProgressCallback(&watchProgress, &watch);
  const QString out = dir.filePath("aborted.nrrd");
  QVERIFY(
    this->run({ "--outputVolume", out.toStdString(), dir.filePath("ramp.nrrd").toStdString() },
              &record) != 0);
  // One more report is allowed after the second, for a slice already under way when the flag went
  // up. A run that ignored the flag would report four times, two of them after the abort.
  QVERIFY(watch.Progress.size() <= 3);
  QVERIFY(watch.CallsAfterAbort <= 1);
  // A stopped run must not leave a partly inverted volume under the output name.
  QVERIFY(!QFile::exists(out));
}

void TestInvertLibTest::failsOnDemand()
{
  const std::string ramp = QDir(this->Folder.path()).filePath("ramp.nrrd").toStdString();
  QCOMPARE(this->run({ "--failure", "return 3", ramp }), 3);
  // The exception leaves the library and has to be caught here under its own type, as it would be
  // in a host that calls the entry point directly.
  QVERIFY_EXCEPTION_THROWN(this->run({ "--failure", "throw", ramp }), itk::ExceptionObject);
  // A command line it does not take, or a file that does not read, is a failed run, not the
  // end of the host.
  QCOMPARE(this->run({ "--failure", "explode", ramp }), 1);
  QCOMPARE(this->run({ QDir(this->Folder.path()).filePath("missing.nrrd").toStdString() }), 1);
}

void TestInvertLibTest::readsAndFillsSceneVolumesByReference()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoScalarVolumeNode* input = addRampNode(scene);
  // Starts without image data, so what is checked below was put there by the run.
  auto* output =
    vtkKivoScalarVolumeNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  ModuleProcessInformation record;
  Watch watch;
  watch.Record = &record;
  record.SetProgressCallback(&watchProgress, &watch);
  // The references stand where file names would, and the image IO registered in initTestCase()
  // resolves them.
  QCOMPARE(this->run({ "--outputVolume", vtkKivoScene::FormatNodeReference(scene, output->GetID()),
                       vtkKivoScene::FormatNodeReference(scene, input->GetID()) },
                     &record),
           0);
  QCOMPARE(watch.Progress.back(), 1.0f);

  vtkImageData* image = output->GetImageData();
  QVERIFY(image);
  QCOMPARE(image->GetScalarType(), VTK_SHORT);
  int dimensions[3];
  image->GetDimensions(dimensions);
  QCOMPARE(QList<int>({ dimensions[0], dimensions[1], dimensions[2] }), QList<int>({ 6, 5, 4 }));
  int wrong = 0;
  for (int k = 0; k < 4; ++k)
  {
    for (int j = 0; j < 5; ++j)
    {
      for (int i = 0; i < 6; ++i)
      {
        const short value = *static_cast<short*>(image->GetScalarPointer(i, j, k));
        wrong += value != -1 - rampValue({ { i, j, k } }) ? 1 : 0;
      }
    }
  }
  QCOMPARE(wrong, 0);
  vtkNew<vtkMatrix4x4> inputIJKToRAS;
  vtkNew<vtkMatrix4x4> outputIJKToRAS;
  input->GetIJKToRASMatrix(inputIJKToRAS);
  output->GetIJKToRASMatrix(outputIJKToRAS);
  for (int row = 0; row < 4; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      // The tolerance leaves room for rounding on the matrix's way through the module. A lost
      // rotation, spacing or origin would differ by far more.
      QVERIFY(std::abs(inputIJKToRAS->GetElement(row, column) -
                       outputIJKToRAS->GetElement(row, column)) < 1e-9);
    }
  }
}

void TestInvertLibTest::runsOnTheCallingThread()
{
  const QDir dir(this->Folder.path());
  const QString params = dir.filePath("thread.params");
  const std::string ramp = dir.filePath("ramp.nrrd").toStdString();
  // Stays -1, which is not a success, unless the entry point returns.
  int status = -1;
  std::string caller;
  // The thread only records its results; the checks wait until it has joined, which also makes the
  // captured variables safe to read here.
  std::thread worker(
    [&]
    {
      std::ostringstream id;
      id << std::this_thread::get_id();
      caller = id.str();
      status = this->run({ "--returnparameterfile", params.toStdString(), ramp });
    });
  worker.join();
  QCOMPARE(status, 0);
  std::ostringstream main;
  main << std::this_thread::get_id();
  // Shows that the worker really was another thread. Without this, a module that ran on the main
  // thread could pass the next comparison as well.
  QVERIFY(caller != main.str());
  QCOMPARE(returned(params).value("threadID"), QString::fromStdString(caller));
}

// Runs the tests without a display; decoding into a QImage doesn't need one.
QTEST_GUILESS_MAIN(TestInvertLibTest)
#include "TestInvertLibTest.moc"
