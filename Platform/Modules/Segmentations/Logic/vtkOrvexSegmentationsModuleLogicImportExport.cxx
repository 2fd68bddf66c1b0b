// Import and export of segments: label map volumes, models, surface and label map files.

#include "vtkOrvexSegmentationsModuleLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrvexTerminologiesModuleLogic.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkOrvexTerminologyType.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include "vtkAppendPolyData.h"
#include "vtkCellArray.h"
#include "vtkDataArray.h"
#include "vtkGeneralTransform.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkSTLWriter.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkTransform.h"
#include "vtkTransformPolyDataFilter.h"
#include "vtkTriangleFilter.h"
#include "vtksys/SystemTools.hxx"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace
{
// The keys under which a segmentation is asked whether it holds a representation and told to
// create one. Both questions must use the same spelling, so all of them go through these
// constants.
const char* const BinaryLabelmap = "Binary labelmap";
const char* const ClosedSurface = "Closed surface";

// Colours for label values the label map's colour node does not name.
const double LabelPalette[][3] = { { 0.5, 0.68, 0.5 },   { 0.95, 0.84, 0.57 }, { 0.69, 0.48, 0.4 },
                                   { 0.43, 0.72, 0.82 }, { 0.87, 0.51, 0.35 }, { 0.89, 0.8, 0.68 },
                                   { 0.78, 0.78, 0.92 }, { 0.56, 0.35, 0.6 },  { 0.3, 0.5, 0.8 } };

bool IsEmptyExtent(const int e[6])
{
  return e[1] < e[0] || e[3] < e[2] || e[5] < e[4];
}

// Grows the target to the bounding box of both extents. Empty extents are handled before the
// min/max step because their bounds are not real indices: joining 0..-1 with 5..14 by min and max
// would give 0..14 instead of 5..14.
void Unite(int target[6], const int other[6])
{
  if (IsEmptyExtent(other))
  {
    return;
  }
  if (IsEmptyExtent(target))
  {
    std::copy(other, other + 6, target);
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    target[2 * axis] = std::min(target[2 * axis], other[2 * axis]);
    target[2 * axis + 1] = std::max(target[2 * axis + 1], other[2 * axis + 1]);
  }
}

// Maps a node or segment name to one file name part, byte by byte. Both kinds of slash become "_",
// so "L/R kidney" gives "L_R kidney". A non-ASCII character turns into as many "_" as it has
// bytes, two for a two-byte UTF-8 letter.
std::string SafeFileName(const std::string& name)
{
  std::string safe = name;
  for (char& c : safe)
  {
    // std::isalnum is undefined for negative values other than EOF, which a plain char can hold.
    // The u < 128 test below also keeps the result independent of a locale that counts higher
    // bytes as letters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) && u < 128) && c != ' ' && c != '-' && c != '_' && c != '.')
    {
      c = '_';
    }
  }
  return safe;
}

// An empty folder gives the bare file name, which is relative to the working directory. A slash is
// added where the folder does not end in one, so "out" and "out/" both lead to "out/a.stl".
std::string JoinPath(const std::string& folder, const std::string& fileName)
{
  if (folder.empty())
  {
    return fileName;
  }
  return folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
}

// Used for comparisons that ignore case, on file formats, extensions and terminology names. The
// lambda takes unsigned char because std::tolower has the same restriction on negative values as
// std::isalnum.
std::string Lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A null array gives an empty list, and ResolveIds reads an empty list as all segments. That is
// how the optional segment ID arguments of the public methods get their default meaning.
std::vector<std::string> IdsOf(vtkStringArray* ids)
{
  std::vector<std::string> list;
  for (vtkIdType n = 0; ids && n < ids->GetNumberOfValues(); ++n)
  {
    list.push_back(ids->GetValue(n));
  }
  return list;
}

/// The listed segments that exist, all when the list is empty; false for an unknown ID.
bool ResolveIds(vtkSegmentation* segmentation, const std::vector<std::string>& ids,
                std::vector<std::string>& resolved)
{
  // Callers look up the resolved IDs and use the segments without a null test, so an ID that does
  // not exist has to be refused here. The order of the list is kept, and repeated IDs stay in it,
  // because the order decides label values and which segment is painted last.
  resolved.clear();
  if (ids.empty())
  {
    resolved = segmentation->GetSegmentIDs();
    return true;
  }
  for (const std::string& id : ids)
  {
    if (!segmentation->GetSegment(id))
    {
      // The first unknown ID ends the search, and the list may then be partly filled; callers must
      // not use it after false.
      vtkGenericWarningMacro("Segmentations logic: unknown segment " << id);
      return false;
    }
    resolved.push_back(id);
  }
  return true;
}

/// Linear transform from one node's frame to another's (null: world); false when not linear.
bool MatrixBetween(vtkKivoTransformNode* from, vtkKivoTransformNode* to, vtkMatrix4x4* matrix)
{
  // Two equal pointers, including two nulls for world, need no lookup and leave the identity in
  // place. Callers must test the result, since a non-linear transform cannot be put into a matrix.
  matrix->Identity();
  return from == to || vtkKivoTransformNode::GetMatrixTransformBetweenNodes(from, to, matrix) != 0;
}

/// The reference volume's grid expressed in the segmentation's frame, with its extent.
bool VolumeGeometryInSegmentationFrame(vtkKivoVolumeNode* volume,
                                       vtkKivoSegmentationNode* segmentationNode,
                                       vtkOrientedImageData* geometry)
{
  // Delivers only a grid and an extent; no voxels are allocated in the geometry. A missing volume
  // or one without image data gives false without a warning, so callers may pass a null volume.
  if (!volume || !volume->GetImageData())
  {
    return false;
  }
  vtkNew<vtkMatrix4x4> volumeToSegmentation;
  if (!MatrixBetween(volume->GetParentTransformNode(), segmentationNode->GetParentTransformNode(),
                     volumeToSegmentation))
  {
    vtkGenericWarningMacro("Segmentations logic: the transform between the reference volume and "
                           "the segmentation is not linear");
    return false;
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  // The volume's IJK-to-RAS ends in the frame of the volume's parent transform, so the step from
  // there to the segmentation's frame is multiplied on the left. Multiply4x4 builds its product in
  // a temporary, which is why the output may be one of the inputs.
  vtkMatrix4x4::Multiply4x4(volumeToSegmentation, ijkToRAS, ijkToRAS);
  geometry->SetImageToWorldMatrix(ijkToRAS);
  geometry->SetExtent(volume->GetImageData()->GetExtent());
  return true;
}

/// The segments painted into one image on the export grid (in the segmentation's frame),
/// with the value each segment got.
bool PaintSegments(vtkKivoSegmentationNode* segmentationNode, const std::vector<std::string>& ids,
                   vtkKivoVolumeNode* referenceVolume, int extentMode,
                   vtkKivoColorTableNode* colorTable, vtkOrientedImageData* image,
                   std::vector<std::pair<std::string, int>>& values)
{
  // Works in three steps: fix the grid and extent, give each listed segment a value, then allocate
  // the image and paint. The IDs must already be resolved. Creating a missing labelmap
  // representation here adds it to the segmentation itself, so an export can change the node it
  // reads from.
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  if (!segmentation->ContainsRepresentation(BinaryLabelmap) &&
      !segmentation->CreateRepresentation(BinaryLabelmap))
  {
    vtkGenericWarningMacro("Segmentations logic: the segments cannot be turned into labelmaps");
    return false;
  }
  // The mode arrives as a plain int from public methods, so values outside the enumeration are
  // turned away before they choose a geometry.
  if (extentMode < vtkSegmentation::EXTENT_REFERENCE_GEOMETRY ||
      extentMode > vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_AND_REFERENCE_GEOMETRY)
  {
    vtkGenericWarningMacro("Segmentations logic: unknown extent mode " << extentMode);
    return false;
  }

  vtkNew<vtkOrientedImageData> geometry;
  if (referenceVolume)
  {
    if (!VolumeGeometryInSegmentationFrame(referenceVolume, segmentationNode, geometry))
    {
      return false;
    }
    int referenceExtent[6];
    geometry->GetExtent(referenceExtent);
    // Starts as an empty extent, so that nothing is exported by accident when no voxels are found
    // for the listed segments.
    int extent[6] = { 0, -1, 0, -1, 0, -1 };
    if (extentMode == vtkSegmentation::EXTENT_REFERENCE_GEOMETRY)
    {
      std::copy(referenceExtent, referenceExtent + 6, extent);
    }
    else
    {
      const bool effective = extentMode >= vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS;
      const bool padded = extentMode == vtkSegmentation::EXTENT_UNION_OF_SEGMENTS_PADDED ||
                          extentMode == vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_PADDED;
      segmentation->DetermineCommonLabelmapExtent(extent, geometry, ids, effective, padded);
      if (extentMode == vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_AND_REFERENCE_GEOMETRY)
      {
        // The segments may cover less than the reference volume or reach beyond it. With a
        // reference extent of 0..99 and segments at 90..110 the export spans 0..110.
        Unite(extent, referenceExtent);
      }
    }
    // Only the extent is replaced. The matrix remains that of the reference volume, so voxel
    // indices keep their meaning and may be negative or lie past the volume's end.
    geometry->SetExtent(extent);
  }
  else
  {
    // Without a reference volume the segmentation chooses the grid. It comes back as serialized
    // text, and empty text means there is no geometry to export on.
    std::string text = segmentation->DetermineCommonLabelmapGeometry(extentMode, ids);
    if (text.empty() || !vtkSegmentationConverter::DeserializeImageGeometry(text, geometry, false))
    {
      vtkGenericWarningMacro("Segmentations logic: no labelmap geometry for the export");
      return false;
    }
  }

  // Values: from the colour table by segment name, else 1..N.
  values.clear();
  // Values are given in passes: first the segments whose names are in the table, then every named
  // table entry is reserved, then the rest get the lowest free value. With entries 0 "Background",
  // 1 "Liver" and 2 "Spleen", the segments "Lesion" and "Spleen" get 3 and 2. Reserving the
  // entries keeps "Lesion" from being shown as "Liver".
  std::set<int> taken;
  if (colorTable)
  {
    for (const std::string& id : ids)
    {
      const char* name = segmentation->GetSegment(id)->GetName();
      const int index = name ? colorTable->GetColorIndexByName(name) : -1;
      // Entry 0 counts as no match, because 0 is the value of unpainted voxels and a segment
      // painted with it could not be told from the background. The -1 marks the segment for the
      // last pass.
      values.emplace_back(id, index > 0 ? index : -1);
      if (index > 0)
      {
        taken.insert(index);
      }
    }
    for (int n = 0; n < colorTable->GetNumberOfColors(); ++n)
    {
      if (colorTable->GetColorName(n))
      {
        taken.insert(n);
      }
    }
    for (auto& entry : values)
    {
      if (entry.second < 0)
      {
        // The search begins at 1 for the same reason: 0 stays the background even if the table has
        // no name for it.
        int value = 1;
        while (taken.count(value))
        {
          ++value;
        }
        entry.second = value;
        taken.insert(value);
      }
    }
  }
  else
  {
    for (size_t n = 0; n < ids.size(); ++n)
    {
      // Without a table the values follow the list, so the first ID gets 1 and the third gets 3.
      // ExportSegmentsToLabelmapNode relies on this unbroken numbering when it builds its own
      // table.
      values.emplace_back(ids[n], static_cast<int>(n + 1));
    }
  }
  int largest = 0;
  for (const auto& entry : values)
  {
    largest = std::max(largest, entry.second);
  }

  image->SetExtent(geometry->GetExtent());
  vtkNew<vtkMatrix4x4> imageToWorld;
  geometry->GetImageToWorldMatrix(imageToWorld);
  image->SetImageToWorldMatrix(imageToWorld);
  // The smallest sufficient type of the three is taken from the largest value: 200 fits unsigned
  // char, 300 needs short and 40000 needs int. A narrower type would wrap and merge labels.
  image->AllocateScalars(
    largest > 255 ? (largest > 32767 ? VTK_INT : VTK_SHORT) : VTK_UNSIGNED_CHAR, 1);
  // AllocateScalars leaves the memory uninitialised, and painting touches just the voxels of the
  // segments, so the background has to be written first.
  vtkOrientedImageDataResample::FillImage(image, 0);
  if (IsEmptyExtent(image->GetExtent()))
  {
    // An empty extent is a valid result, not an error: the caller gets an image without voxels
    // together with the complete list of values.
    return true;
  }
  // Later segments are painted over earlier ones.
  for (const auto& entry : values)
  {
    vtkNew<vtkOrientedImageData> voxels;
    if (!segmentationNode->GetBinaryLabelmapRepresentation(entry.first, voxels))
    {
      return false;
    }
    if (voxels->IsEmpty())
    {
      // A segment without voxels paints nothing but keeps its value in the list, so the numbers of
      // the other segments do not shift and it still gets an entry in a colour table made from the
      // list.
      continue;
    }
    vtkOrientedImageDataResample::ModifyImage(
      image, voxels, vtkOrientedImageDataResample::OPERATION_MASKING, nullptr, 0, entry.second);
  }
  return true;
}

/// The closed surfaces of the segments in world coordinates, scaled and turned to LPS.
bool WorldSurfaces(vtkKivoSegmentationNode* segmentationNode, const std::vector<std::string>& ids,
                   bool lps, double sizeScale, std::vector<vtkSmartPointer<vtkPolyData>>& surfaces)
{
  // Leaves one surface per ID, in the order of the IDs. An empty surface is added as well, because
  // the writers pair surfaces[s] with ids[s] by index. As in PaintSegments, a missing
  // representation is created in the segmentation itself.
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  if (!segmentation->ContainsRepresentation(ClosedSurface) &&
      !segmentation->CreateRepresentation(ClosedSurface))
  {
    vtkGenericWarningMacro("Segmentations logic: closed surfaces cannot be made");
    return false;
  }
  // A general transform is used because the parent may be non-linear; points can be warped one by
  // one, so no matrix is needed as it is for labelmaps.
  vtkNew<vtkGeneralTransform> toFile;
  // With post-multiplication the operations apply in the order they are added: first to world,
  // then scale and sign. The other order would scale the points before the parent transform moves
  // them, leaving its translation unscaled.
  toFile->PostMultiply();
  if (vtkKivoTransformNode* parent = segmentationNode->GetParentTransformNode())
  {
    vtkNew<vtkGeneralTransform> toWorld;
    parent->GetTransformToWorld(toWorld);
    toFile->Concatenate(toWorld);
  }
  // Going from RAS to LPS negates x and y. Two sign changes amount to a half turn about z, not a
  // mirror image, so triangles keep their winding for a positive scale. With lps and a scale of
  // 0.1 the point (10, 20, 30) becomes (-1, -2, 3).
  toFile->Scale(lps ? -sizeScale : sizeScale, lps ? -sizeScale : sizeScale, sizeScale);
  for (const std::string& id : ids)
  {
    vtkNew<vtkPolyData> surface;
    segmentationNode->GetClosedSurfaceRepresentation(id, surface);
    vtkNew<vtkTransformPolyDataFilter> transform;
    transform->SetTransform(toFile);
    transform->SetInputData(surface);
    // STL holds triangles only, so larger polygons and strips are split here. The OBJ writer
    // profits too, as it reads nothing but the polygon cells.
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(transform->GetOutputPort());
    triangles->Update();
    auto out = vtkSmartPointer<vtkPolyData>::New();
    out->DeepCopy(triangles->GetOutput());
    surfaces.push_back(out);
  }
  return true;
}

bool WriteSTL(vtkPolyData* surface, const std::string& fileName)
{
  vtkNew<vtkSTLWriter> writer;
  writer->SetFileTypeToBinary();
  writer->SetFileName(fileName.c_str());
  writer->SetInputData(surface);
  // The writer reports a file it cannot open through the error observer; test the file too.
  writer->Write();
  if (writer->GetErrorCode() != 0 || !vtksys::SystemTools::FileExists(fileName, true))
  {
    vtkGenericWarningMacro("Segmentations logic: cannot write " << fileName);
    return false;
  }
  return true;
}

// Writes geometry and materials side by side in one pass. Both files are opened before anything is
// written, and the surfaces must match the IDs index by index.
bool WriteOBJ(vtkKivoSegmentationNode* segmentationNode, const std::vector<std::string>& ids,
              const std::vector<vtkSmartPointer<vtkPolyData>>& surfaces, const std::string& folder,
              const std::string& baseName)
{
  const std::string objName = JoinPath(folder, baseName + ".obj");
  const std::string mtlName = JoinPath(folder, baseName + ".mtl");
  std::ofstream obj(objName);
  if (!obj)
  {
    vtkGenericWarningMacro("Segmentations logic: cannot write " << objName);
    return false;
  }
  std::ofstream mtl(mtlName);
  if (!mtl)
  {
    vtkGenericWarningMacro("Segmentations logic: cannot write " << mtlName);
    return false;
  }
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  vtkSegmentation* segmentation = segmentationNode->GetSegmentation();
  // The material file is named without its folder, so the reference holds as long as the two files
  // lie next to each other.
  obj << "mtllib " << baseName << ".mtl\n";
  // OBJ numbers vertices from 1 and continues through the whole file, while each surface numbers
  // its points from 0. After a first surface with 100 points the offset is 101, so point 0 of the
  // second surface is written as 101.
  vtkIdType offset = 1;
  for (size_t s = 0; s < ids.size(); ++s)
  {
    const std::string material = SafeFileName(segmentation->GetSegment(ids[s])->GetName());
    double color[3];
    // The colour and opacity shown to the user win over the segment's own colour. Without a
    // display node the segment's colour is used and the material is opaque.
    if (display)
    {
      vtkVector3d c = display->GetSegmentColor(ids[s]);
      color[0] = c[0], color[1] = c[1], color[2] = c[2];
    }
    else
    {
      segmentation->GetSegment(ids[s])->GetColor(color);
    }
    const double opacity = display ? display->GetSegmentOpacity3D(ids[s]) : 1.0;
    mtl << "newmtl " << material << "\nKa " << color[0] << " " << color[1] << " " << color[2]
        << "\nKd " << color[0] << " " << color[1] << " " << color[2] << "\nd " << opacity << "\n\n";

    vtkPolyData* surface = surfaces[s];
    obj << "g " << material << "\nusemtl " << material << "\n";
    for (vtkIdType p = 0; p < surface->GetNumberOfPoints(); ++p)
    {
      double x[3];
      surface->GetPoint(p, x);
      obj << "v " << x[0] << " " << x[1] << " " << x[2] << "\n";
    }
    vtkCellArray* polys = surface->GetPolys();
    vtkIdType count = 0;
    const vtkIdType* points = nullptr;
    for (polys->InitTraversal(); polys->GetNextCell(count, points);)
    {
      obj << "f";
      for (vtkIdType n = 0; n < count; ++n)
      {
        obj << " " << points[n] + offset;
      }
      obj << "\n";
    }
    // Must come after the faces of this surface, which still need the old offset.
    offset += surface->GetNumberOfPoints();
  }
  // Output is buffered, so a full disk may show up only when the buffers are written. Flushing
  // first makes the stream test below cover the last bytes as well.
  obj.flush();
  mtl.flush();
  if (!obj || !mtl)
  {
    vtkGenericWarningMacro("Segmentations logic: cannot write " << objName);
    return false;
  }
  return true;
}

/// The segments the first display node shows (all without display node).
std::vector<std::string> VisibleIds(vtkKivoSegmentationNode* segmentationNode)
{
  // The result can be empty when every segment is hidden. Callers have to catch that themselves,
  // because ResolveIds would turn an empty list into all segments.
  std::vector<std::string> ids;
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  if (display)
  {
    display->GetVisibleSegmentIDs(ids);
  }
  else
  {
    ids = segmentationNode->GetSegmentation()->GetSegmentIDs();
  }
  return ids;
}
} // namespace

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ImportLabelmapToSegmentationNode(
  vtkKivoLabelMapVolumeNode* labelmapNode, vtkKivoSegmentationNode* segmentationNode,
  std::string insertBeforeSegmentId)
{
  // Brings the label map into the segmentation's frame, collects its labels, resamples it once
  // onto the reference grid and then adds segments that all point to that one layer, told apart by
  // label value.
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  if (!labelmapNode || !labelmapNode->GetImageData() || !segmentation)
  {
    vtkGenericWarningMacro("ImportLabelmapToSegmentationNode: a label map with voxels and a "
                           "segmentation node are needed");
    return false;
  }
  vtkNew<vtkOrientedImageData> labelmap;
  if (!CreateOrientedImageDataFromVolumeNode(labelmapNode, labelmap,
                                             segmentationNode->GetParentTransformNode()))
  {
    return false;
  }
  vtkDataArray* voxels = labelmap->GetPointData()->GetScalars();
  if (!voxels || voxels->GetNumberOfComponents() != 1)
  {
    vtkGenericWarningMacro("ImportLabelmapToSegmentationNode: " << labelmapNode->GetName()
                                                                << " is not a label map");
    return false;
  }
  std::set<int> labels;
  for (vtkIdType n = 0; n < voxels->GetNumberOfTuples(); ++n)
  {
    // Only positive whole numbers become labels: 3 and 3.0 count, while 0, -2 and 0.5 are passed
    // over. The set removes duplicates and yields the labels in ascending order, which fixes the
    // order of the new segments.
    const double value = voxels->GetComponent(n, 0);
    if (value > 0 && value == std::floor(value))
    {
      labels.insert(static_cast<int>(value));
    }
  }

  // Opens a block of grouped changes on the node. Each return from here on has to call EndModify
  // with the saved value, as the failure path after the resampling does.
  int wasModifying = segmentationNode->StartModify();
  const char* geometryName = vtkSegmentationConverter::GetReferenceImageGeometryParameterName();
  // An existing reference geometry is left alone and the label map is fitted to it. If there is
  // none, the label map's own grid is stored first, so the code below can read the parameter back
  // in both cases.
  if (segmentation->GetConversionParameter(geometryName).empty())
  {
    segmentation->SetConversionParameter(
      geometryName, vtkSegmentationConverter::SerializeImageGeometry(labelmap));
  }
  vtkNew<vtkOrientedImageData> reference;
  vtkSegmentationConverter::DeserializeImageGeometry(
    segmentation->GetConversionParameter(geometryName), reference, false);
  int extent[6];
  vtkOrientedImageDataResample::TransformExtentToReferenceGrid(labelmap, labelmap->GetExtent(),
                                                               reference, extent);
  // The reference lends its grid, but the extent is that of the label map on this grid. The layer
  // thus covers the imported voxels and not the whole reference volume.
  reference->SetExtent(extent);
  auto layer = vtkSmartPointer<vtkOrientedImageData>::New();
  if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
        labelmap, reference, layer))
  {
    segmentationNode->EndModify(wasModifying);
    return false;
  }
  // Segments are told apart by integer label values, so a floating-point layer is copied into an
  // int image of the same grid and extent before it is shared. Integer layers are used as they
  // are.
  if (layer->GetScalarType() == VTK_FLOAT || layer->GetScalarType() == VTK_DOUBLE)
  {
    auto whole = vtkSmartPointer<vtkOrientedImageData>::New();
    whole->SetExtent(layer->GetExtent());
    vtkNew<vtkMatrix4x4> toWorld;
    layer->GetImageToWorldMatrix(toWorld);
    whole->SetImageToWorldMatrix(toWorld);
    whole->AllocateScalars(VTK_INT, 1);
    whole->CopyAndCastFrom(layer, layer->GetExtent());
    layer = whole;
  }

  vtkKivoDisplayNode* labelDisplay = labelmapNode->GetDisplayNode();
  vtkKivoColorNode* colors = labelDisplay ? labelDisplay->GetColorNode() : nullptr;
  bool ok = true;
  int paletteIndex = 0;
  for (int value : labels)
  {
    vtkNew<vtkSegment> segment;
    const char* name = colors ? colors->GetColorName(value) : nullptr;
    double rgba[4] = { 0, 0, 0, 1 };
    if (name && *name)
    {
      segment->SetName(name);
      segment->SetNameAutoGenerated(false);
    }
    else
    {
      segment->SetName(("Label_" + std::to_string(value)).c_str());
    }
    // Name and colour are looked up separately, so a label can have a name from the table and a
    // colour from the palette, or the reverse.
    if (colors && value < colors->GetNumberOfColors() && colors->GetColor(value, rgba))
    {
      segment->SetColor(rgba);
      segment->SetColorAutoGenerated(false);
    }
    else
    {
      const int count = static_cast<int>(std::size(LabelPalette));
      // The index advances only for labels without a table colour and wraps at the palette's nine
      // entries, so the tenth such label gets the first colour again.
      segment->SetColor(const_cast<double*>(LabelPalette[paletteIndex++ % count]));
      segment->SetColorAutoGenerated(true);
    }
    segment->SetLabelValue(value);
    // The same layer object goes to every segment, not a copy. The label value set just before is
    // what marks a segment's own voxels in it.
    segment->AddRepresentation(BinaryLabelmap, layer);
    if (!segmentation->AddSegment(segment, "", insertBeforeSegmentId))
    {
      vtkGenericWarningMacro("ImportLabelmapToSegmentationNode: label " << value
                                                                        << " cannot be added");
      ok = false;
      // Segments added before the failure stay in the segmentation; the caller learns of the
      // failure from the result alone.
      break;
    }
  }
  segmentationNode->EndModify(wasModifying);
  return ok;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ImportModelToSegmentationNode(
  vtkKivoModelNode* modelNode, vtkKivoSegmentationNode* segmentationNode,
  std::string insertBeforeSegmentId)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkPolyData* mesh = modelNode ? modelNode->GetPolyData() : nullptr;
  if (!mesh || !segmentation)
  {
    vtkGenericWarningMacro("ImportModelToSegmentationNode: a model with a surface mesh and a "
                           "segmentation node are needed");
    return false;
  }
  // The transform between the two frames may be non-linear, since it is applied to the mesh point
  // by point.
  vtkNew<vtkGeneralTransform> modelToSegmentation;
  vtkKivoTransformNode::GetTransformBetweenNodes(modelNode->GetParentTransformNode(),
                                                 segmentationNode->GetParentTransformNode(),
                                                 modelToSegmentation);
  vtkNew<vtkTransformPolyDataFilter> transform;
  transform->SetTransform(modelToSegmentation);
  transform->SetInputData(mesh);
  transform->Update();
  vtkNew<vtkPolyData> surface;
  // The segment gets a mesh of its own, so later changes to the filter's output or to the model do
  // not reach it.
  surface->DeepCopy(transform->GetOutput());

  vtkNew<vtkSegment> segment;
  segment->SetName(modelNode->GetName() ? modelNode->GetName() : "");
  if (vtkKivoDisplayNode* display = modelNode->GetDisplayNode())
  {
    segment->SetColor(display->GetColor());
  }
  segment->AddRepresentation(ClosedSurface, surface);
  if (!segmentation->AddSegment(segment, "", insertBeforeSegmentId))
  {
    vtkGenericWarningMacro("ImportModelToSegmentationNode: the surface of "
                           << (modelNode->GetName() ? modelNode->GetName() : "")
                           << " cannot be added");
    return false;
  }
  return true;
}

bool vtkOrvexSegmentationsModuleLogic::ImportModelsToSegmentationNode(
  vtkIdType folderItemId, vtkKivoSegmentationNode* segmentationNode,
  std::string insertBeforeSegmentId)
{
  vtkKivoScene* scene = segmentationNode ? segmentationNode->GetScene() : nullptr;
  vtkKivoSubjectHierarchyNode* hierarchy =
    scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
  if (!hierarchy)
  {
    vtkGenericWarningMacro("ImportModelsToSegmentationNode: the segmentation is in no scene");
    return false;
  }
  std::vector<vtkIdType> items;
  // The final argument asks for the whole branch, so models in nested folders are included. Items
  // that are not models are skipped and do not count as failures.
  hierarchy->GetItemChildren(folderItemId, items, true);
  bool ok = true;
  for (vtkIdType item : items)
  {
    if (auto* model = vtkKivoModelNode::SafeDownCast(hierarchy->GetItemDataNode(item)))
    {
      // The import stands on the left of && so that it still runs after an earlier model has
      // failed. Written the other way round, the first failure would skip all the models after it.
      ok = ImportModelToSegmentationNode(model, segmentationNode, insertBeforeSegmentId) && ok;
    }
  }
  return ok;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ExportSegmentsToModels(
  vtkKivoSegmentationNode* segmentationNode, const std::vector<std::string>& segmentIds,
  vtkIdType folderItemId)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkKivoScene* scene = segmentationNode ? segmentationNode->GetScene() : nullptr;
  vtkKivoSubjectHierarchyNode* hierarchy =
    scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
  std::vector<std::string> ids;
  if (!segmentation || !hierarchy || !ResolveIds(segmentation, segmentIds, ids))
  {
    vtkGenericWarningMacro("ExportSegmentsToModels: a segmentation node in a scene is needed");
    return false;
  }
  // The surfaces are created once for the whole segmentation before any node is added, so a failed
  // conversion leaves the scene without half of the models.
  if (!segmentation->ContainsRepresentation(ClosedSurface) &&
      !segmentation->CreateRepresentation(ClosedSurface))
  {
    vtkGenericWarningMacro("ExportSegmentsToModels: closed surfaces cannot be made");
    return false;
  }
  auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetDisplayNode());
  vtkKivoTransformNode* parent = segmentationNode->GetParentTransformNode();
  for (const std::string& id : ids)
  {
    vtkSegment* segment = segmentation->GetSegment(id);
    vtkNew<vtkPolyData> surface;
    segmentationNode->GetClosedSurfaceRepresentation(id, surface);
    vtkNew<vtkKivoModelNode> model;
    model->SetName(segment->GetName() ? segment->GetName() : id.c_str());
    model->SetAndObservePolyData(surface);
    scene->AddNode(model);
    model->CreateDefaultDisplayNodes();
    if (vtkKivoDisplayNode* modelDisplay = model->GetDisplayNode())
    {
      double color[3];
      segment->GetColor(color);
      double opacity = 1.0;
      if (display)
      {
        vtkVector3d shown = display->GetSegmentColor(id);
        color[0] = shown[0], color[1] = shown[1], color[2] = shown[2];
        opacity = display->GetSegmentOpacity3D(id);
      }
      modelDisplay->SetColor(color);
      modelDisplay->SetOpacity(opacity);
    }
    // The surface is in the segmentation's frame, so the model gets the same parent transform
    // instead of transformed points. Both then sit at the same place in world coordinates and move
    // together.
    model->SetAndObserveTransformNodeID(parent ? parent->GetID() : nullptr);
    // The hierarchy may already have an item for the node once it is in the scene. That item is
    // moved into the folder; creating another would list the model twice.
    vtkIdType item = hierarchy->GetItemByDataNode(model);
    if (!item)
    {
      hierarchy->CreateItem(folderItemId, model);
    }
    else
    {
      hierarchy->SetItemParent(item, folderItemId);
    }
  }
  return true;
}

bool vtkOrvexSegmentationsModuleLogic::ExportSegmentsToModels(
  vtkKivoSegmentationNode* segmentationNode, vtkStringArray* segmentIds, vtkIdType folderItemId)
{
  return ExportSegmentsToModels(segmentationNode, IdsOf(segmentIds), folderItemId);
}

bool vtkOrvexSegmentationsModuleLogic::ExportVisibleSegmentsToModels(
  vtkKivoSegmentationNode* segmentationNode, vtkIdType folderItemId)
{
  if (!segmentationNode)
  {
    return false;
  }
  std::vector<std::string> ids = VisibleIds(segmentationNode);
  // Nothing visible exports nothing, not every segment.
  return ids.empty() ? true : ExportSegmentsToModels(segmentationNode, ids, folderItemId);
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ExportSegmentsToLabelmapNode(
  vtkKivoSegmentationNode* segmentationNode, const std::vector<std::string>& segmentIDs,
  vtkKivoLabelMapVolumeNode* labelmapNode, vtkKivoVolumeNode* referenceVolumeNode,
  int extentComputationMode, vtkKivoColorTableNode* exportColorTable)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  std::vector<std::string> ids;
  if (!segmentation || !labelmapNode || !ResolveIds(segmentation, segmentIDs, ids))
  {
    vtkGenericWarningMacro("ExportSegmentsToLabelmapNode: a segmentation and a label map node "
                           "are needed");
    return false;
  }
  // Painting happens in a separate image, so a failure up to this point leaves the label map node
  // untouched.
  vtkNew<vtkOrientedImageData> image;
  std::vector<std::pair<std::string, int>> values;
  if (!PaintSegments(segmentationNode, ids, referenceVolumeNode, extentComputationMode,
                     exportColorTable, image, values))
  {
    return false;
  }
  int wasModifying = labelmapNode->StartModify();
  // The voxels are copied deeply and the extent is shifted to start at 0. For an image extent
  // starting at 10 the origin moves by ten voxels along that axis, so the voxels keep their
  // position in space.
  CopyOrientedImageDataToVolumeNode(image, labelmapNode, false, true);
  vtkKivoTransformNode* parent = segmentationNode->GetParentTransformNode();
  // The painted grid is in the segmentation's frame even when a reference volume supplied it, so
  // the segmentation's parent transform, not the volume's, puts it in the right place.
  labelmapNode->SetAndObserveTransformNodeID(parent ? parent->GetID() : nullptr);

  // A colour table is linked by node ID, so without a scene the label map gets its voxels and
  // transform but neither a display node nor a table.
  if (vtkKivoScene* scene = labelmapNode->GetScene())
  {
    if (!labelmapNode->GetDisplayNode())
    {
      labelmapNode->CreateDefaultDisplayNodes();
    }
    vtkKivoColorTableNode* table = exportColorTable;
    if (!table)
    {
      int largest = 0;
      for (const auto& entry : values)
      {
        largest = std::max(largest, entry.second);
      }
      vtkNew<vtkKivoColorTableNode> made;
      made->SetTypeToUser();
      // Here the values run from 1 to N, and entry 0 is the transparent background, so three
      // segments need four entries and an entry's index equals the voxel value.
      made->SetNumberOfColors(largest + 1);
      made->SetColor(0, "Background", 0, 0, 0, 0);
      for (const auto& entry : values)
      {
        vtkSegment* segment = segmentation->GetSegment(entry.first);
        double color[3];
        segment->GetColor(color);
        made->SetColor(entry.second, segment->GetName(), color[0], color[1], color[2], 1.0);
      }
      made->SetNamesInitialised(true);
      const std::string tableName =
        std::string(labelmapNode->GetName() ? labelmapNode->GetName() : "Labelmap") + "_ColorTable";
      made->SetName(scene->GetUniqueNameByString(tableName.c_str()).c_str());
      scene->AddNode(made);
      // The pointer outlives the local vtkNew because the scene holds its own reference to the
      // node.
      table = made;
    }
    if (vtkKivoDisplayNode* display = labelmapNode->GetDisplayNode())
    {
      display->SetAndObserveColorNodeID(table->GetID());
    }
  }
  labelmapNode->EndModify(wasModifying);
  return true;
}

bool vtkOrvexSegmentationsModuleLogic::ExportSegmentsToLabelmapNode(
  vtkKivoSegmentationNode* segmentationNode, vtkStringArray* segmentIDs,
  vtkKivoLabelMapVolumeNode* labelmapNode, vtkKivoVolumeNode* referenceVolumeNode,
  int extentComputationMode, vtkKivoColorTableNode* exportColorTable)
{
  return ExportSegmentsToLabelmapNode(segmentationNode, IdsOf(segmentIDs), labelmapNode,
                                      referenceVolumeNode, extentComputationMode, exportColorTable);
}

bool vtkOrvexSegmentationsModuleLogic::ExportVisibleSegmentsToLabelmapNode(
  vtkKivoSegmentationNode* segmentationNode, vtkKivoLabelMapVolumeNode* labelmapNode,
  vtkKivoVolumeNode* referenceVolumeNode, int extentComputationMode)
{
  if (!segmentationNode)
  {
    return false;
  }
  std::vector<std::string> ids = VisibleIds(segmentationNode);
  // Passing the empty list on would export every segment, so it is refused here. The model
  // counterpart treats the same case as success with nothing to do.
  if (ids.empty())
  {
    vtkGenericWarningMacro("ExportVisibleSegmentsToLabelmapNode: no segment is visible");
    return false;
  }
  return ExportSegmentsToLabelmapNode(segmentationNode, ids, labelmapNode, referenceVolumeNode,
                                      extentComputationMode);
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ExportSegmentsClosedSurfaceRepresentationToFiles(
  std::string destinationFolder, vtkKivoSegmentationNode* segmentationNode,
  vtkStringArray* segmentIds, std::string fileFormat, bool lps, double sizeScale, bool merge)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  std::vector<std::string> ids;
  if (!segmentation || !ResolveIds(segmentation, IdsOf(segmentIds), ids))
  {
    vtkGenericWarningMacro("ExportSegmentsClosedSurfaceRepresentationToFiles: a segmentation "
                           "node is needed");
    return false;
  }
  // The format is checked before the surfaces are computed, so a wrong name costs nothing and
  // creates no representation.
  const std::string format = Lower(fileFormat);
  if (format != "stl" && format != "obj")
  {
    vtkGenericWarningMacro("ExportSegmentsClosedSurfaceRepresentationToFiles: unknown format "
                           << fileFormat);
    return false;
  }
  std::vector<vtkSmartPointer<vtkPolyData>> surfaces;
  if (!WorldSurfaces(segmentationNode, ids, lps, sizeScale, surfaces))
  {
    return false;
  }
  const std::string nodeName =
    SafeFileName(segmentationNode->GetName() ? segmentationNode->GetName() : "Segmentation");
  // OBJ puts all segments into one file anyway, so the merge flag has no effect on this path.
  if (format == "obj")
  {
    return WriteOBJ(segmentationNode, ids, surfaces, destinationFolder, nodeName);
  }
  if (merge)
  {
    vtkNew<vtkAppendPolyData> append;
    for (const auto& surface : surfaces)
    {
      append->AddInputData(surface);
    }
    append->Update();
    return WriteSTL(append->GetOutput(), JoinPath(destinationFolder, nodeName + ".stl"));
  }
  // A node "Brain" with the segment "L/R" is written as "Brain_L_R.stl". The first file that fails
  // ends the loop, and the files written before it stay on disk.
  for (size_t s = 0; s < ids.size(); ++s)
  {
    const char* segmentName = segmentation->GetSegment(ids[s])->GetName();
    const std::string fileName =
      nodeName + "_" + SafeFileName(segmentName ? segmentName : ids[s]) + ".stl";
    if (!WriteSTL(surfaces[s], JoinPath(destinationFolder, fileName)))
    {
      return false;
    }
  }
  return true;
}

bool vtkOrvexSegmentationsModuleLogic::ExportSegmentsBinaryLabelmapRepresentationToFiles(
  std::string destinationFolder, vtkKivoSegmentationNode* segmentationNode,
  vtkStringArray* segmentIds, std::string extension, bool useCompression,
  vtkKivoVolumeNode* referenceVolumeNode, int extentComputationMode,
  vtkKivoColorTableNode* colorTableNode)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  std::vector<std::string> ids;
  if (!segmentation || !ResolveIds(segmentation, IdsOf(segmentIds), ids))
  {
    vtkGenericWarningMacro("ExportSegmentsBinaryLabelmapRepresentationToFiles: a segmentation "
                           "node is needed");
    return false;
  }
  std::string lower = Lower(extension);
  // A leading dot is accepted, so ".NII.GZ" and "nii.gz" both lead to the ending "nii.gz". The
  // lower-case form is also the one used in the file name.
  if (!lower.empty() && lower[0] == '.')
  {
    lower.erase(0, 1);
  }
  if (lower != "nrrd" && lower != "nii" && lower != "nii.gz" && lower != "nhdr")
  {
    vtkGenericWarningMacro("ExportSegmentsBinaryLabelmapRepresentationToFiles: unknown file type "
                           << extension);
    return false;
  }
  vtkNew<vtkOrientedImageData> image;
  std::vector<std::pair<std::string, int>> values;
  if (!PaintSegments(segmentationNode, ids, referenceVolumeNode, extentComputationMode,
                     colorTableNode, image, values))
  {
    return false;
  }
  // The file holds world coordinates: the segmentation's transform goes into the grid.
  if (vtkKivoTransformNode* parent = segmentationNode->GetParentTransformNode())
  {
    vtkNew<vtkMatrix4x4> toWorld;
    // Unlike the surface export, this needs a linear transform, because a file's voxel grid is
    // described by a matrix and cannot follow a warp.
    if (!parent->GetMatrixTransformToWorld(toWorld))
    {
      vtkGenericWarningMacro("ExportSegmentsBinaryLabelmapRepresentationToFiles: the "
                             "segmentation's transform is not linear");
      return false;
    }
    vtkNew<vtkMatrix4x4> imageToWorld;
    image->GetImageToWorldMatrix(imageToWorld);
    // The parent transform goes on the left since it applies after image-to-world. No voxel is
    // resampled; only the position of the grid changes.
    vtkMatrix4x4::Multiply4x4(toWorld, imageToWorld, imageToWorld);
    image->SetImageToWorldMatrix(imageToWorld);
  }
  // A scene of its own: nothing reaches the caller's scene.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLabelMapVolumeNode> labelmap;
  const std::string nodeName =
    SafeFileName(segmentationNode->GetName() ? segmentationNode->GetName() : "Segmentation");
  labelmap->SetName(nodeName.c_str());
  scene->AddNode(labelmap);
  // The voxels may be shared here, as the image is local and is not changed again after this call.
  CopyOrientedImageDataToVolumeNode(image, labelmap, true, true);

  const std::string fileName = JoinPath(destinationFolder, nodeName + "." + lower);
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetFileName(fileName.c_str());
  storage->SetUseCompression(useCompression ? 1 : 0);
  if (!storage->WriteData(labelmap))
  {
    vtkGenericWarningMacro("ExportSegmentsBinaryLabelmapRepresentationToFiles: cannot write "
                           << fileName << ": "
                           << storage->GetUserMessages()->GetAllMessagesAsString());
    return false;
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::IsEffectiveExentOutsideReferenceVolume(
  vtkKivoVolumeNode* referenceVolumeNode, vtkKivoSegmentationNode* segmentationNode,
  vtkStringArray* segmentIDs)
{
  // False covers both "inside" and "cannot tell": missing nodes, an unknown segment, a volume
  // without voxels or a non-linear transform. The labelmap representation is deliberately just
  // tested for, not created, so the question does not alter the segmentation.
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  vtkNew<vtkOrientedImageData> geometry;
  std::vector<std::string> ids;
  if (!segmentation || !ResolveIds(segmentation, IdsOf(segmentIDs), ids) ||
      !VolumeGeometryInSegmentationFrame(referenceVolumeNode, segmentationNode, geometry))
  {
    return false;
  }
  if (!segmentation->ContainsRepresentation(BinaryLabelmap))
  {
    return false;
  }
  int volumeExtent[6];
  geometry->GetExtent(volumeExtent);
  int extent[6];
  // The extent comes out in the volume's own voxel indices and covers the effective voxels without
  // padding, so it can be compared bound by bound. With a volume of 0..99, segments at 20..104 are
  // outside and segments at 20..99 are not.
  segmentation->DetermineCommonLabelmapExtent(extent, geometry, ids, true, false);
  if (IsEmptyExtent(extent))
  {
    return false;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    if (extent[2 * axis] < volumeExtent[2 * axis] ||
        extent[2 * axis + 1] > volumeExtent[2 * axis + 1])
    {
      return true;
    }
  }
  return false;
}

// Compares extents of grids that may differ in spacing and direction, which is why the corners are
// first carried into the reference's voxel indices. Missing or empty segmentation geometry counts
// as not outside. No parent transforms take part, so both geometries must be given in the same
// frame.
bool vtkOrvexSegmentationsModuleLogic::IsSegmentationExentOutsideReferenceGeometry(
  vtkOrientedImageData* referenceGeometry, vtkOrientedImageData* segmentationGeometry)
{
  if (!referenceGeometry || !segmentationGeometry)
  {
    return false;
  }
  const int* e = segmentationGeometry->GetExtent();
  if (IsEmptyExtent(e))
  {
    return false;
  }
  const int* r = referenceGeometry->GetExtent();
  vtkNew<vtkMatrix4x4> segmentationToWorld;
  segmentationGeometry->GetImageToWorldMatrix(segmentationToWorld);
  vtkNew<vtkMatrix4x4> worldToReference;
  referenceGeometry->GetWorldToImageMatrix(worldToReference);
  vtkNew<vtkMatrix4x4> segmentationToReference;
  // Read from right to left: segmentation voxel to world, then world to reference voxel.
  vtkMatrix4x4::Multiply4x4(worldToReference, segmentationToWorld, segmentationToReference);
  // The mapping is linear, so the extreme positions of the box lie at its corners and eight tests
  // are enough. The three bits of the counter choose the minimum or maximum of each axis: corner 5
  // (binary 101) takes the maximum of i and k and the minimum of j.
  for (int corner = 0; corner < 8; ++corner)
  {
    const double ijk[4] = { double(e[corner & 1 ? 1 : 0]), double(e[corner & 2 ? 3 : 2]),
                            double(e[corner & 4 ? 5 : 4]), 1.0 };
    double inReference[4];
    segmentationToReference->MultiplyPoint(ijk, inReference);
    for (int axis = 0; axis < 3; ++axis)
    {
      // Indices refer to voxel centres, so a reference extent of 0..99 reaches from -0.5 to 99.5.
      // The extra 1e-6 keeps rounding in the matrix product from reporting a corner that lies
      // exactly on that border.
      if (inReference[axis] < r[2 * axis] - 0.5 - 1e-6 ||
          inReference[axis] > r[2 * axis + 1] + 0.5 + 1e-6)
      {
        return true;
      }
    }
  }
  return false;
}

//----------------------------------------------------------------------------
bool vtkOrvexSegmentationsModuleLogic::ImportLabelmapToSegmentationNodeWithTerminology(
  vtkKivoLabelMapVolumeNode* labelmapNode, vtkKivoSegmentationNode* segmentationNode,
  std::string terminologyContextName, std::string insertBeforeSegmentId)
{
  vtkSegmentation* segmentation = segmentationNode ? segmentationNode->GetSegmentation() : nullptr;
  if (!segmentation)
  {
    return false;
  }
  // The plain import does not return the IDs it creates, so they are found by comparing the list
  // before and after. Without this snapshot, older segments with matching names would be renamed
  // and recoloured too.
  const std::vector<std::string> before = segmentation->GetSegmentIDs();
  if (!ImportLabelmapToSegmentationNode(labelmapNode, segmentationNode, insertBeforeSegmentId))
  {
    return false;
  }
  vtkKivoApplicationLogic* application = this->GetKivoApplicationLogic();
  auto* terminologies = vtkOrvexTerminologiesModuleLogic::SafeDownCast(
    application ? application->GetModuleLogic("Terminologies") : nullptr);
  // Terminology is an addition to a finished import: without a context name or the terminologies
  // logic the segments keep their label map names and colours, and the result is still true.
  if (terminologyContextName.empty() || !terminologies)
  {
    return true;
  }
  using Code = vtkOrvexTerminologiesModuleLogic::CodeIdentifier;
  std::vector<Code> categories;
  terminologies->FindCategoriesInTerminology(terminologyContextName, categories, "");
  for (const std::string& id : segmentation->GetSegmentIDs())
  {
    if (std::find(before.begin(), before.end(), id) != before.end())
    {
      continue;
    }
    vtkSegment* segment = segmentation->GetSegment(id);
    const std::string name = segment->GetName() ? segment->GetName() : "";
    bool found = false;
    for (const Code& category : categories)
    {
      std::vector<Code> types;
      terminologies->FindTypesInTerminologyCategory(terminologyContextName, category, types, name);
      for (const Code& type : types)
      {
        // The search may return types that are not an exact match, so the full name is compared
        // again, ignoring case: "liver" matches "Liver" but not "Liver lesion".
        if (Lower(type.CodeMeaning) != Lower(name))
        {
          continue;
        }
        vtkNew<vtkOrvexTerminologyEntry> entry;
        entry->SetTerminologyContextName(terminologyContextName.c_str());
        terminologies->GetCategoryInTerminology(terminologyContextName, category,
                                                entry->GetCategoryObject());
        terminologies->GetTypeInTerminologyCategory(terminologyContextName, category, type,
                                                    entry->GetTypeObject());
        segment->SetTag(vtkSegment::GetTerminologyEntryTagName(),
                        vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(entry));
        // The segment takes over the terminology's spelling, so a label map entry "liver" ends up
        // as "Liver" if the type is written that way.
        segment->SetName(type.CodeMeaning.c_str());
        segment->SetNameAutoGenerated(false);
        const unsigned char* rgb = entry->GetTypeObject()->GetRecommendedDisplayRGBValue();
        // Recommended colours are bytes from 0 to 255, while segment colours run from 0 to 1; 255
        // becomes 1.0 and 51 becomes 0.2.
        segment->SetColor(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
        segment->SetColorAutoGenerated(false);
        found = true;
        break;
      }
      // The first matching type in the first matching category wins, so the order in which the
      // categories are returned decides between equal names. A segment without a match is left as
      // imported.
      if (found)
      {
        break;
      }
    }
  }
  return true;
}
