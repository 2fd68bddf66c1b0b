// A program that links the image IO registration library but never calls it: ITK's readers and
// writers of images and transforms are there all the same, each registered once and in order,
// also after the scene library's storage nodes have read files.

#include "ImageIORegistrationTesting.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTransformStorageNode.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkImageData.h>
#include <vtkNew.h>

#include <itkAffineTransform.h>
#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionIterator.h>
#include <itkTransformFactoryBase.h>
#include <itkTransformFileReader.h>
#include <itkTransformFileWriter.h>

#include <QTemporaryDir>
#include <QTest>

namespace
{
// One slice, as the files of a DICOM series hold them (ITK's GDCM image IO here refuses to write
// a 3D int16 image).
using ImageType = itk::Image<short, 2>;

/// A 5 x 4 image whose pixels all differ, some of them negative.
ImageType::Pointer Image()
{
  auto image = ImageType::New();
  ImageType::SizeType size = { { 5, 4 } };
  image->SetRegions(size);
  image->Allocate();
  ImageType::SpacingType spacing;
  spacing[0] = 0.5;
  spacing[1] = 0.75;
  image->SetSpacing(spacing);
  short value = -7;
  for (itk::ImageRegionIterator<ImageType> it(image, image->GetLargestPossibleRegion());
       !it.IsAtEnd(); ++it)
  {
    it.Set(value);
    value += 5;
  }
  return image;
}

/// An affine transform that no parameter of the identity would match.
itk::AffineTransform<double, 3>::Pointer Transform()
{
  auto transform = itk::AffineTransform<double, 3>::New();
  auto parameters = transform->GetParameters();
  for (unsigned int i = 0; i < parameters.Size(); ++i)
  {
    parameters[i] = 0.25 * (i + 1) - (i % 3 == 0 ? 1.0 : 0.0);
  }
  transform->SetParameters(parameters);
  return transform;
}
} // namespace

class ImageIORegistrationTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void factoriesInOrderEachOnce();
  void imageFilesReadBack_data();
  void imageFilesReadBack();
  void transformFilesReadBack_data();
  void transformFilesReadBack();
  void storageNodesAddNoSecondFactory();

private:
  QTemporaryDir Folder;
};

void ImageIORegistrationTest::initTestCase()
{
  QVERIFY(this->Folder.isValid());
}

void ImageIORegistrationTest::factoriesInOrderEachOnce()
{
  // Nothing but the library registered anything before this first look at the registry.
  QStringList all;
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
  {
    all << factory->GetNameOfClass();
  }
  QCOMPARE(all, imageIORegistrationOrder());
}

void ImageIORegistrationTest::imageFilesReadBack_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("imageIO");
  QTest::newRow("NRRD") << "volume.nrrd"
                        << "NrrdImageIO";
  QTest::newRow("NIfTI") << "volume.nii.gz"
                         << "NiftiImageIO";
  QTest::newRow("MetaImage") << "volume.mha"
                             << "MetaImageIO";
  QTest::newRow("DICOM") << "volume.dcm"
                         << "GDCMImageIO";
}

void ImageIORegistrationTest::imageFilesReadBack()
{
  QFETCH(QString, fileName);
  QFETCH(QString, imageIO);
  const std::string path = this->Folder.filePath(fileName).toStdString();
  const ImageType::Pointer written = Image();
  auto writer = itk::ImageFileWriter<ImageType>::New();
  writer->SetFileName(path);
  writer->SetInput(written);
  auto reader = itk::ImageFileReader<ImageType>::New();
  reader->SetFileName(path);
  try
  {
    writer->Update();
  }
  catch (const itk::ExceptionObject& exception)
  {
    QFAIL(QByteArray("write: ") + exception.GetDescription());
  }
  try
  {
    reader->Update();
  }
  catch (const itk::ExceptionObject& exception)
  {
    QFAIL(QByteArray("read: ") + exception.GetDescription());
  }
  QCOMPARE(QString(reader->GetImageIO()->GetNameOfClass()), imageIO);
  const ImageType* read = reader->GetOutput();
  QCOMPARE(read->GetLargestPossibleRegion().GetSize(),
           written->GetLargestPossibleRegion().GetSize());
  const size_t count = written->GetPixelContainer()->Size();
  QVERIFY(std::equal(written->GetBufferPointer(), written->GetBufferPointer() + count,
                     read->GetBufferPointer()));
}

void ImageIORegistrationTest::transformFilesReadBack_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::newRow("HDF5") << "transform.h5";
  QTest::newRow("Matlab") << "transform.mat";
  QTest::newRow("text") << "transform.txt";
}

void ImageIORegistrationTest::transformFilesReadBack()
{
  QFETCH(QString, fileName);
  const std::string path = this->Folder.filePath(fileName).toStdString();
  const auto written = Transform();
  auto writer = itk::TransformFileWriterTemplate<double>::New();
  writer->SetFileName(path);
  writer->SetInput(written);
  auto reader = itk::TransformFileReaderTemplate<double>::New();
  reader->SetFileName(path);
  // The transform classes a reader may create; no IO factory among them.
  itk::TransformFactoryBase::RegisterDefaultTransforms();
  try
  {
    writer->Update();
    reader->Update();
  }
  catch (const itk::ExceptionObject& exception)
  {
    QFAIL(exception.GetDescription());
  }
  QCOMPARE(reader->GetTransformList()->size(), size_t(1));
  const auto* read = reader->GetTransformList()->front().GetPointer();
  QCOMPARE(std::string(read->GetTransformTypeAsString()),
           std::string(written->GetTransformTypeAsString()));
  QCOMPARE(read->GetParameters(), written->GetParameters());
  QCOMPARE(read->GetFixedParameters(), written->GetFixedParameters());
}

void ImageIORegistrationTest::storageNodesAddNoSecondFactory()
{
  // The scene library registers the IO factories it reads with on its first read: a volume
  // (NRRD, NIfTI, MetaImage and GDCM) and a transform (text and HDF5).
  const QString volumePath = this->Folder.filePath("node.nrrd");
  auto writer = itk::ImageFileWriter<ImageType>::New();
  writer->SetFileName(volumePath.toStdString());
  writer->SetInput(Image());
  auto transformWriter = itk::TransformFileWriterTemplate<double>::New();
  const QString transformPath = this->Folder.filePath("node.txt");
  transformWriter->SetFileName(transformPath.toStdString());
  transformWriter->SetInput(Transform());
  try
  {
    writer->Update();
    transformWriter->Update();
  }
  catch (const itk::ExceptionObject& exception)
  {
    QFAIL(exception.GetDescription());
  }

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  scene->AddNode(volume);
  vtkNew<vtkKivoVolumeArchetypeStorageNode> volumeStorage;
  volumeStorage->SetFileName(volumePath.toUtf8().constData());
  QCOMPARE(volumeStorage->ReadData(volume), 1);
  QCOMPARE(volume->GetImageData()->GetScalarRange()[0], -7.0);
  vtkNew<vtkKivoLinearTransformNode> transform;
  scene->AddNode(transform);
  vtkNew<vtkKivoTransformStorageNode> transformStorage;
  transformStorage->SetFileName(transformPath.toUtf8().constData());
  QCOMPARE(transformStorage->ReadData(transform), 1);

  QCOMPARE(imageIORegistrationRegisteredIO(), imageIORegistrationOrder());
}

QTEST_GUILESS_MAIN(ImageIORegistrationTest)
#include "ImageIORegistrationTest.moc"
