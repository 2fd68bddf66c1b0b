# Reads DICOM files with pydicom and prints, as JSON, what the module's tests check: for each file
# given on the command line, the attributes below by keyword (absent ones as null, several values
# joined by backslashes), the transfer syntax, the stored pixel values and the values of pydicom's
# modality transform of them (Rescale Slope and Intercept applied).
import json
import sys

import pydicom
from pydicom.pixel_data_handlers.util import apply_modality_lut

KEYWORDS = [
    "SpecificCharacterSet", "SOPClassUID", "SOPInstanceUID", "ImageType", "RescaleType",
    "RescaleIntercept", "RescaleSlope", "PatientName", "PatientID", "PatientSex",
    "PatientComments", "PatientBirthDate", "StudyID", "AccessionNumber", "StudyDate", "StudyTime",
    "ReferringPhysicianName", "StudyComments", "StudyDescription", "Manufacturer",
    "ManufacturerModelName", "PatientPosition", "PositionReferenceIndicator", "Modality",
    "SeriesNumber", "SeriesDescription", "SeriesDate", "SeriesTime", "ContentDate", "ContentTime",
    "StudyInstanceUID", "SeriesInstanceUID", "FrameOfReferenceUID", "InstanceNumber",
    "ImagePositionPatient", "ImageOrientationPatient", "SliceThickness", "WindowCenter",
    "WindowWidth", "BitsAllocated", "BitsStored", "HighBit", "PixelRepresentation", "Rows",
    "Columns",
]


def text(value):
    if value is None:
        return ""
    if isinstance(value, (list, pydicom.multival.MultiValue)):
        return "\\".join(text(v) for v in value)
    return str(value)


files = []
for path in sys.argv[1:]:
    dataset = pydicom.dcmread(path)
    entry = {"file": path, "TransferSyntaxUID": str(dataset.file_meta.TransferSyntaxUID)}
    for keyword in KEYWORDS:
        entry[keyword] = text(dataset[keyword].value) if keyword in dataset else None
    try:
        entry["pixels"] = [int(v) for v in dataset.pixel_array.flatten().tolist()]
        entry["modality"] = [
            float(v) for v in apply_modality_lut(dataset.pixel_array, dataset).flatten().tolist()]
    except Exception as error:  # compressed pixel data without a decoder, say
        entry["pixels"] = None
        entry["modality"] = None
        entry["pixelError"] = str(error)
    files.append(entry)
print(json.dumps(files))
