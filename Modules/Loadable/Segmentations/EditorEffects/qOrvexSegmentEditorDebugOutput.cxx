/*
 * Keeps one folder name for the whole process and, while it is set, writes a given poly data into
 * that folder as an XML file. The setter, the getter and the writer meet in a single shared
 * string.
 */
#include "qOrvexSegmentEditorDebugOutput.h"

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLWriter.h>

namespace
{
QString& debugOutputFolder()
{
  // Made on the first call, so code that runs during static initialisation still finds a
  // constructed string.
  static QString folder;
  return folder;
}
} // namespace

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorDebugOutputFolder()
{
  return debugOutputFolder();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorSetDebugOutputFolder(const QString& folder)
{
  debugOutputFolder() = folder;
}

//-----------------------------------------------------------------------------
void DebugWritePolyData(vtkPolyData* polyData)
{
  // A copy: a later change of the folder does not touch this write.
  const QString folder = debugOutputFolder();
  if (folder.isEmpty())
  {
    return;
  }
  vtkNew<vtkXMLPolyDataWriter> writer;
  writer->SetInputData(polyData);
  writer->SetFileName(QString(folder + "/DebugScissorBrush.vtp").toUtf8().constData());
  writer->SetCompressorType(vtkXMLWriter::NONE);
  // Text, so that the file can be read without tools.
  writer->SetDataMode(vtkXMLWriter::Ascii);
  writer->Write();
}
