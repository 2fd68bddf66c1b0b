// Writing and reading a 100,000-point list as a markups JSON file, against a plain jsoncpp
// write and parse of the same document.

#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsJsonStorageNode.h"

#include <vtkNew.h>
#include <vtk_jsoncpp.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times how the markups storage node writes and reads one long point list, with jsoncpp doing the
// same work as a yardstick. The timing helpers each return elapsed milliseconds and report a
// failure on stderr while still returning the time. Order matters in main: the first storage write
// creates the file from which the jsoncpp document is parsed, and that same file feeds both
// readers. The medians of the timed runs are then printed with their ratios.
constexpr int Points = 100000;
// An odd count gives Median a true middle value: with 9 runs it picks index 4, with four times
// sorted on either side.
constexpr int Runs = 9;

// The vector comes by value because sorting reorders it. It must not be empty; an even count would
// give the upper of the two middle values.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string ReadAll(const std::string& path)
{
  std::ifstream stream(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

double OurWrite(vtkKivoMarkupsFiducialNode* node, const std::string& path)
{
  vtkNew<vtkKivoMarkupsJsonStorageNode> storage;
  storage->SetFileName(path.c_str());
  QElapsedTimer timer;
  // Only WriteData falls within the timed span; creating the storage node and setting its path do
  // not.
  timer.start();
  const int written = storage->WriteData(node);
  const double elapsed = timer.nsecsElapsed() / 1e6;
  if (!written)
  {
    std::fprintf(stderr, "writing failed\n");
  }
  return elapsed;
}

double OurRead(const std::string& path)
{
  // A fresh node for each call means that every read fills an empty list rather than replacing the
  // points of an earlier run.
  vtkNew<vtkKivoMarkupsFiducialNode> node;
  vtkNew<vtkKivoMarkupsJsonStorageNode> storage;
  storage->SetFileName(path.c_str());
  QElapsedTimer timer;
  timer.start();
  const int read = storage->ReadData(node);
  const double elapsed = timer.nsecsElapsed() / 1e6;
  // The count is compared as well, so a read that reports success with some points missing still
  // shows up as a failure.
  if (!read || node->GetNumberOfControlPoints() != Points)
  {
    std::fprintf(stderr, "reading failed\n");
  }
  return elapsed;
}

/// The baseline of writing: the same document, held by jsoncpp, written with its writer.
double PlainWrite(const Json::Value& document, const std::string& path)
{
  QElapsedTimer timer;
  timer.start();
  {
    // The inner block destroys the stream, which flushes and closes the file, before the timer is
    // read.
    Json::StreamWriterBuilder builder;
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    std::ofstream stream(path, std::ios::binary);
    writer->write(document, &stream);
  }
  return timer.nsecsElapsed() / 1e6;
}

/// The baseline of reading: read the same file and parse it with jsoncpp, nothing else (the
/// parsed document is released within the time, as a reader releases it).
double PlainParse(const std::string& path, Json::Value* document = nullptr)
{
  QElapsedTimer timer;
  timer.start();
  bool parsed = false;
  std::string errors;
  {
    // Leaving this block frees the root and the file's text before the time is taken. When the
    // caller wants the document, root is moved out and its release is not timed; only the warm-up
    // call does that.
    Json::Value root;
    const std::string content = ReadAll(path);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    parsed = reader->parse(content.data(), content.data() + content.size(), &root, &errors);
    if (document)
    {
      *document = std::move(root);
    }
  }
  const double elapsed = timer.nsecsElapsed() / 1e6;
  if (!parsed)
  {
    std::fprintf(stderr, "plain parse failed: %s\n", errors.c_str());
  }
  return elapsed;
}
} // namespace

int main()
{
  QTemporaryDir folder;
  if (!folder.isValid())
  {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const std::string ourPath = folder.filePath("ours.mrk.json").toStdString();
  const std::string plainPath = folder.filePath("plain.json").toStdString();
  vtkNew<vtkKivoMarkupsFiducialNode> node;
  {
    // For example, i = 2 gives the label F-3 at (0.2, -0.5, 333.33...). The block frees this
    // vector before the runs start.
    std::vector<vtkKivoMarkupsNode::ControlPointData> points(Points);
    for (int i = 0; i < Points; ++i)
    {
      points[i].Label = "F-" + std::to_string(i + 1);
      points[i].Position[0] = 0.1 * i;
      points[i].Position[1] = -0.25 * (i % 977);
      points[i].Position[2] = 1000.0 / (i + 1);
    }
    node->SetControlPointsData(points);
  }

  // One warm-up of each, then ours and the baseline alternate so that drift hits both alike.
  OurWrite(node, ourPath);
  Json::Value document;
  PlainParse(ourPath, &document);
  PlainWrite(document, plainPath);
  OurRead(ourPath);
  std::vector<double> ourWrites;
  std::vector<double> plainWrites;
  std::vector<double> ourReads;
  std::vector<double> plainReads;
  for (int run = 0; run < Runs; ++run)
  {
    // Each run rewrites ourPath first, so the two reads after it work on the same fresh file.
    ourWrites.push_back(OurWrite(node, ourPath));
    plainWrites.push_back(PlainWrite(document, plainPath));
    ourReads.push_back(OurRead(ourPath));
    plainReads.push_back(PlainParse(ourPath));
  }
  const double write = Median(ourWrites);
  const double plainWrite = Median(plainWrites);
  const double read = Median(ourReads);
  const double plainRead = Median(plainReads);
  // A ratio above 1 means that the storage node took longer than plain jsoncpp.
  std::printf("%d-point list, write: %.1f ms median; plain jsoncpp write of the same document: "
              "%.1f ms median; ratio %.2f\n",
              Points, write, plainWrite, write / plainWrite);
  std::printf("%d-point list, read: %.1f ms median; plain jsoncpp parse of the same file: "
              "%.1f ms median; ratio %.2f\n",
              Points, read, plainRead, read / plainRead);
  return 0;
}
