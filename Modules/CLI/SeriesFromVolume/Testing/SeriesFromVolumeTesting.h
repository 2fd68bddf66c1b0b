// What the tests of the series-from-volume module share: a run of the module's entry point in the
// test's own process with its output captured, volumes written as NRRD files with ITK, and the
// written DICOM files read back by pydicom in a child Python. The tests register ITK's image IO
// as the application does, through the image IO registration library.

#ifndef SeriesFromVolumeTesting_h
#define SeriesFromVolumeTesting_h

#include "SeriesFromVolumeLib.h"

#include <itkImage.h>
#include <itkImageFileWriter.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

/// What one call of the entry point returned and printed.
struct SeriesFromVolumeRun
{
  int Status = -1;
  QByteArray Out;
  QByteArray Err;
};

/// Calls ModuleEntryPoint with "SeriesFromVolume" and \a arguments, in this process, with
/// standard output and standard error captured.
inline SeriesFromVolumeRun seriesFromVolumeRun(const QStringList& arguments)
{
  std::vector<std::string> texts{ "SeriesFromVolume" };
  for (const QString& argument : arguments)
  {
    texts.push_back(argument.toStdString());
  }
  std::vector<char*> argv;
  for (std::string& text : texts)
  {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);

  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
  SeriesFromVolumeRun run;
  run.Status = ModuleEntryPoint(static_cast<int>(texts.size()), argv.data());
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  run.Out = QByteArray::fromStdString(out.str());
  run.Err = QByteArray::fromStdString(err.str());
  return run;
}

/// The geometry of a test volume, in ITK's LPS.
struct SeriesFromVolumeGeometry
{
  double Spacing[3] = { 1.0, 1.0, 1.0 };
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Direction[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }; // [row][axis]
};

/// Writes a volume of pixel type S, x fastest, as a NRRD file.
template<class S>
bool seriesFromVolumeWriteVolume(const QString& path, int sx, int sy, int sz,
                                 const std::vector<double>& values,
                                 const SeriesFromVolumeGeometry& geometry = {})
{
  using ImageType = itk::Image<S, 3>;
  auto image = ImageType::New();
  typename ImageType::SizeType size;
  size[0] = sx;
  size[1] = sy;
  size[2] = sz;
  image->SetRegions(size);
  image->Allocate();
  typename ImageType::SpacingType spacing;
  typename ImageType::PointType origin;
  typename ImageType::DirectionType direction;
  for (int r = 0; r < 3; ++r)
  {
    spacing[r] = geometry.Spacing[r];
    origin[r] = geometry.Origin[r];
    for (int c = 0; c < 3; ++c)
    {
      direction[r][c] = geometry.Direction[r][c];
    }
  }
  image->SetSpacing(spacing);
  image->SetOrigin(origin);
  image->SetDirection(direction);
  S* voxels = image->GetBufferPointer();
  for (size_t i = 0; i < values.size() && i < image->GetPixelContainer()->Size(); ++i)
  {
    voxels[i] = static_cast<S>(values[i]);
  }
  auto writer = itk::ImageFileWriter<ImageType>::New();
  writer->SetFileName(path.toStdString());
  writer->SetInput(image);
  try
  {
    writer->Update();
  }
  catch (itk::ExceptionObject& exception)
  {
    std::cerr << exception << std::endl;
    return false;
  }
  return true;
}

/// The DICOM files of \a folder in name order.
inline QStringList seriesFromVolumeFiles(const QString& folder)
{
  QStringList files;
  for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
  {
    files << QDir(folder).filePath(name);
  }
  return files;
}

/// Writes \a path uncompressed with GDCM's own converter, for pydicom to read its pixels.
inline bool seriesFromVolumeDecompress(const QString& path, const QString& decompressed)
{
  QProcess converter;
  converter.start("gdcmconv", { "--raw", path, decompressed });
  return converter.waitForFinished(60000) && converter.exitStatus() == QProcess::NormalExit &&
         converter.exitCode() == 0;
}

/// The attributes and pixels of each file as pydicom reads them (see
/// SeriesFromVolumeReadSeries.py), or an empty array when Python failed, with its error in
/// \a error.
inline QJsonArray seriesFromVolumeReadSeries(const QStringList& files, QString* error = nullptr)
{
  QProcess python;
  python.start("/usr/bin/python3", QStringList{ SERIESFROMVOLUME_READ_SERIES } + files);
  const bool finished = python.waitForFinished(120000);
  const QByteArray out = python.readAllStandardOutput();
  if (error)
  {
    *error = QString::fromUtf8(python.readAllStandardError());
  }
  if (!finished || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
  {
    return {};
  }
  return QJsonDocument::fromJson(out).array();
}

#endif
