// Feeds arbitrary bytes as a DICOM file to the volume storage node: opened alone, and lying
// in the folder of an intact slice of the same series that is opened instead. Whatever the
// bytes, the read must end with success or a reported failure: no abort, hang or memory
// error (AddressSanitizer watches).
//
// Run from a fuzzing tree (CMake/HalvaneFuzzing.cmake), for example with a corpus of intact
// and damaged slices: Fuzzing/bin/vtkKivoDICOMFuzzer -timeout=10 corpus/

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>

#include <dcmtk/config/osconfig.h> // DCMTK's configuration comes before its other headers
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

/// A 4 x 4 axial CT slice of the series the fuzzed file claims too.
bool WriteSlice(const fs::path& path)
{
  DcmFileFormat file;
  DcmDataset* dataset = file.getDataset();
  dataset->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
  dataset->putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4.1");
  dataset->putAndInsertString(DCM_StudyInstanceUID, "1.2.3");
  dataset->putAndInsertString(DCM_SeriesInstanceUID, "1.2.3.4");
  dataset->putAndInsertString(DCM_Modality, "CT");
  dataset->putAndInsertString(DCM_ImagePositionPatient, "0\\0\\0");
  dataset->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
  dataset->putAndInsertString(DCM_PixelSpacing, "1\\1");
  dataset->putAndInsertUint16(DCM_Rows, 4);
  dataset->putAndInsertUint16(DCM_Columns, 4);
  dataset->putAndInsertUint16(DCM_SamplesPerPixel, 1);
  dataset->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
  dataset->putAndInsertUint16(DCM_BitsAllocated, 16);
  dataset->putAndInsertUint16(DCM_BitsStored, 16);
  dataset->putAndInsertUint16(DCM_HighBit, 15);
  dataset->putAndInsertUint16(DCM_PixelRepresentation, 1);
  const Uint16 pixels[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
  dataset->putAndInsertUint16Array(DCM_PixelData, pixels, 16);
  return file.saveFile(path.c_str(), EXS_LittleEndianExplicit).good();
}

struct Folders
{
  fs::path Alone;
  fs::path Beside;
};

// Made once and kept to the end of the process, which removes them when it exits.
const Folders& TheFolders()
{
  static const Folders* folders = []()
  {
    const fs::path root =
      fs::temp_directory_path() / ("vtkKivoDICOMFuzzer-" + std::to_string(::getpid()));
    auto* made = new Folders{ root / "alone", root / "beside" };
    fs::create_directories(made->Alone);
    fs::create_directories(made->Beside);
    if (!WriteSlice(made->Beside / "intact.dcm"))
    {
      std::abort();
    }
    return made;
  }();
  static const int removal = std::atexit(
    []()
    {
      std::error_code error;
      fs::remove_all(folders->Alone.parent_path(), error);
    });
  (void)removal;
  return *folders;
}

/// Reads the file through a storage node; the result is either, what matters is the return.
void Read(const fs::path& path)
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  // Messages go to the user messages; the output window stays quiet.
  vtkNew<vtkCallbackCommand> quiet;
  storage->AddObserver(vtkCommand::ErrorEvent, quiet);
  storage->AddObserver(vtkCommand::WarningEvent, quiet);
  storage->SetScene(scene);
  storage->SetFileName(path.c_str());
  vtkNew<vtkKivoScalarVolumeNode> volume;
  storage->ReadData(volume);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const Folders& folders = TheFolders();
  for (const fs::path& path : { folders.Alone / "fuzzed.dcm", folders.Beside / "fuzzed.dcm" })
  {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
  }
  Read(folders.Alone / "fuzzed.dcm");
  Read(folders.Beside / "intact.dcm");
  return 0;
}
