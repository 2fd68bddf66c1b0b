// The command line of the series-from-volume module: its values, their parsing and their echo.
// Not part of the library's exported interface.

#ifndef SeriesFromVolumeArguments_h
#define SeriesFromVolumeArguments_h

#include <string>

/// The values of one run, each holding its default until the command line sets it.
struct SeriesFromVolumeArguments
{
  std::string inputVolume;
  std::string dicomDirectory = "./";
  std::string dicomPrefix = "IMG";
  std::string dicomNumberFormat = "%04d";
  bool reverseImages = false;
  bool useCompression = false;
  std::string Type = "Short";
  std::string patientName = "Anonymous";
  std::string patientID = "[random]";
  std::string patientBirthDate;
  std::string patientSex = "[unknown]";
  std::string patientComments;
  std::string studyID = "[random]";
  std::string studyDate = "[now]";
  std::string studyTime = "[now]";
  std::string studyComments;
  std::string studyDescription;
  std::string modality = "CT";
  std::string manufacturer = "3D Orvex";
  std::string model;
  std::string seriesNumber = "1";
  std::string seriesDescription;
  std::string seriesDate = "[now]";
  std::string seriesTime = "[now]";
  std::string patientPosition = "HFS";
  std::string windowCenter;
  std::string windowWidth;
  double rescaleIntercept = 0.0;
  double rescaleSlope = 1.0;
  std::string rescaleType;
  std::string contentDate = "[now]";
  std::string contentTime = "[now]";
  std::string studyInstanceUID;
  std::string seriesInstanceUID;
  std::string frameOfReferenceUID;
  bool echoSwitch = false;
  bool xmlSwitch = false;
  std::string processInformationAddressString = "0";
  std::string returnParameterFile;
};

/// Parses the command line into \a arguments and echoes it when asked. Returns true when the run
/// goes on; false when the parse ended it (a refused command line, help or version), with
/// \a status the status to return. The parser's texts are printed, and nothing ends the process.
bool parseSeriesFromVolumeArguments(int argc, const char* const* argv,
                                    SeriesFromVolumeArguments& arguments, int& status);

#endif
