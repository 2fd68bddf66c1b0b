/// Helpers of the markups tests: scenes that know the markups classes, the scene-file form of
/// a node for comparing nodes, and nodes filled with every kind of content.

#ifndef vtkKivoMarkupsTestingNodes_h
#define vtkKivoMarkupsTestingNodes_h

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoScene.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkXMLDataElement.h>

#include <map>
#include <string>

// The classes must be registered before a node is added by class name or a file is read, since the
// scene finds them by name. The tests use this for the scenes they write and for those they read
// into.
inline vtkSmartPointer<vtkKivoScene> NewMarkupsScene()
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  return scene;
}

/// Every attribute of the element and of its nested elements, by path; the ID is left out.
inline std::map<std::string, std::string> Attributes(vtkXMLDataElement* element,
                                                     const std::string& path = "")
{
  // Nested elements add their tag and index to the path: the label of a ControlPoint that is the
  // second nested element has the key "ControlPoint1/label". The index keeps elements with the
  // same tag apart and makes their order count, so two swapped points give a different map.
  std::map<std::string, std::string> attributes;
  for (int i = 0; i < element->GetNumberOfAttributes(); ++i)
  {
    const std::string name = element->GetAttributeName(i);
    // An ID is skipped at the top level, where the path is empty and it names the node itself.
    // Nested IDs, such as those of control points, are content and stay in the comparison.
    if (name != "id" || !path.empty())
    {
      attributes[path + name] = element->GetAttributeValue(i);
    }
  }
  for (int i = 0; i < element->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* nested = element->GetNestedElement(i);
    auto inner = Attributes(nested, path + nested->GetName() + std::to_string(i) + "/");
    attributes.insert(inner.begin(), inner.end());
  }
  return attributes;
}

/// The scene-file form of a node, for comparing a node with what was read back.
inline std::map<std::string, std::string> SceneFileForm(vtkKivoNode* node)
{
  vtkNew<vtkXMLDataElement> element;
  element->SetName(node->GetNodeTagName());
  // WriteXML fills a free-standing element, so the node needs neither a scene nor a file. The tag
  // name does not enter the map, so the form alone does not tell classes apart; the round trip
  // tests compare the class names as well.
  node->WriteXML(element);
  auto attributes = Attributes(element);
  // References name IDs of the scene the node is in.
  attributes.erase("references");
  return attributes;
}

/// Display properties set away from every default.
inline void SetEveryDisplayProperty(vtkKivoMarkupsDisplayNode* display, int seed)
{
  // The seed varies two values between nodes: with 1 the fill opacity is 0.26 and the text scale
  // 5.5, with 3 they are 0.28 and 7.5. The other values are the same for each seed.
  const double s = seed;
  display->SetSnapMode(vtkKivoMarkupsDisplayNode::SnapModeToVisibleSurface);
  display->SetFillVisibility(false);
  display->SetOutlineVisibility(false);
  display->SetFillOpacity(0.25 + 0.01 * s);
  display->SetOutlineOpacity(0.75);
  display->SetTextScale(4.5 + s);
  display->SetGlyphType(vtkKivoMarkupsDisplayNode::Diamond2D);
  display->SetGlyphScale(2.5);
  display->SetGlyphSize(7.25);
  display->SetUseGlyphScale(false);
  display->SetSliceProjection(true);
  display->SetSliceProjectionUseFiducialColor(false);
  display->SetSliceProjectionOutlinedBehindSlicePlane(true);
  display->SetSliceProjectionColor(0.1, 0.2, 1.0 / 3.0);
  display->SetSliceProjectionOpacity(0.45);
  display->SetCurveLineSizeMode(vtkKivoMarkupsDisplayNode::UseLineDiameter);
  display->SetLineThickness(0.35);
  display->SetLineDiameter(2.5);
  display->SetLineColorFadingStart(2.0);
  display->SetLineColorFadingEnd(20.0);
  display->SetLineColorFadingSaturation(0.5);
  display->SetLineColorFadingHueOffset(0.125);
  display->SetOccludedVisibility(true);
  display->SetOccludedOpacity(0.65);
  // This is the display node's own text property, not a copy, so the setters below change the node
  // directly.
  vtkTextProperty* text = display->GetTextProperty();
  text->SetFontFamilyToCourier();
  text->SetBold(true);
  text->SetItalic(true);
  text->SetShadow(true);
  text->SetColor(1.0, 0.0, 1.0);
  text->SetBackgroundColor(0.2, 0.4, 0.6);
  text->SetBackgroundOpacity(0.5);
  display->SetSelectedColor(0.9, 0.8, 0.7);
  display->SetUnselectedColor(0.3, 0.2, 0.1);
  display->SetActiveColor(0.0, 0.5, 1.0);
  display->SetOpacity(0.8);
  display->SetPropertiesLabelVisibility(false);
  display->SetPointLabelsVisibility(false);
  display->SetHandlesInteractive(true);
  display->SetInteractionHandleScale(35.0);
  display->SetTranslationHandleVisibility(false);
  display->SetRotationHandleVisibility(false);
  display->SetScaleHandleVisibility(false);
  // The three kinds of handle get different patterns, so a mix-up between them when writing or
  // reading shows in the comparison.
  display->SetTranslationHandleComponentVisibility(false, true, false, true);
  display->SetRotationHandleComponentVisibility(true, false, true, false);
  display->SetScaleHandleComponentVisibility(false, false, true, true);
  // The cast gives null for other display nodes, which get the shared properties alone.
  if (auto* plane = vtkKivoMarkupsPlaneDisplayNode::SafeDownCast(display))
  {
    plane->SetNormalVisibility(false);
    plane->SetNormalOpacity(0.4);
  }
}

/// A markups node of the class with three kinds of points (defined, skipped, undefined with a
/// remembered position), flags and settings away from their defaults, and a display node.
/// Planes fit and regions bound their points, so that every class takes three points.
inline vtkKivoMarkupsNode* AddFilledMarkups(vtkKivoScene* scene, const char* className)
{
  // The class must be registered in the scene and derive from vtkKivoMarkupsNode, because the
  // result is used without a check for null. The scene owns the node, so the returned pointer is
  // good for as long as the scene holds it. The name has letters outside ASCII to test the
  // encoding.
  auto* node = vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass(className, "Größe"));
  if (auto* plane = vtkKivoMarkupsPlaneNode::SafeDownCast(node))
  {
    plane->SetPlaneType(vtkKivoMarkupsPlaneNode::PlaneTypePlaneFit);
    plane->SetSizeMode(vtkKivoMarkupsPlaneNode::SizeModeAbsolute);
    // Four different numbers, so bounds that are swapped or out of order do not compare equal.
    plane->SetPlaneBounds(-3.0, 4.5, -5.0, 6.25);
  }
  if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    roi->SetROIType(vtkKivoMarkupsROINode::ROITypeBoundingBox);
    roi->SetInsideOut(true);
  }
  // Set before the points, because a point added without a label gets one made from the format.
  node->SetControlPointLabelFormat("%S-%03d %%");
  node->AddControlPoint(vtkVector3d(0.1, -2.5e-7, 1e10));
  node->AddControlPoint(vtkVector3d(1.0 / 3.0, 2.0, 3.0), "Spitze \"α\" <b>");
  // A line takes two points, so it does without the third, skipped one, and the tests have to work
  // with counts of 2 and 3.
  if (node->GetMaximumNumberOfControlPoints() != 2)
  {
    node->AddControlPoint(vtkVector3d(-4.75, 0.0, 1.0));
    node->SetNthControlPointPositionMissing(2);
    node->SetNthControlPointDescription(2, "comma, \"quote\", tab\tand ü");
  }
  // Removing the first point and inserting another at its place gives an ID out of order. With
  // three points 1, 2, 3 become 4, 2, 3, so the highest number is at index 0; sceneFileRoundTrip
  // relies on this when it checks the numbering.
  node->RemoveNthControlPoint(0);
  node->InsertControlPoint(0, vtkVector3d(5.0, 6.0, 7.0));
  node->SetNthControlPointPosition(1, 8.0, 9.0, 10.0);
  // Unsetting leaves (8, 9, 10) as the remembered position. The point stays in the list as
  // undefined, and RestoreNthControlPointPosition has to bring these numbers back after reading.
  node->UnsetNthControlPointPosition(1);
  node->SetNthControlPointDescription(0, "first\nline");
  // No node with this ID is added here; the text has to come through writing and reading all the
  // same.
  node->SetNthControlPointAssociatedNodeID(0, "vtkKivoModelNode3");
  node->SetNthControlPointSelected(0, false);
  node->SetNthControlPointLocked(1, true);
  node->SetNthControlPointVisibility(1, false);
  // A quarter turn about the second axis. The matrix is not symmetric, so reading it with rows and
  // columns exchanged gives a different one.
  const double orientation[9] = { 0, 0, 1, 0, 1, 0, -1, 0, 0 };
  node->SetNthControlPointOrientationMatrix(0, orientation);
  node->SetLocked(1);
  node->SetControlPointPlacementStartIndex(1);
  // Comes after the last change to the list of points, because a fixed number stands in the way of
  // adding and removing them. Tests that edit points afterwards lift it first.
  node->SetFixedNumberOfControlPoints(true);
  if (vtkKivoMeasurement* measurement = node->GetNthMeasurement(0))
  {
    // Turned around instead of set to a fixed value, so the flag is away from its default whether
    // the measurement starts on or off. A class without measurements returns null and is passed
    // over.
    measurement->SetEnabled(!measurement->GetEnabled());
  }
  if (auto* angle = vtkKivoMarkupsAngleNode::SafeDownCast(node))
  {
    angle->SetAngleMeasurementMode(vtkKivoMarkupsAngleNode::OrientedPositive);
    // The axis is not of unit length. The node keeps it as given, so these very numbers must
    // appear in the file and in a copy.
    angle->SetOrientationRotationAxis(0.0, -1.0, 0.5);
  }
  if (auto* curve = vtkKivoMarkupsCurveNode::SafeDownCast(node))
  {
    curve->SetCurveType(vtkKivoMarkupsCurveNode::CurveTypeKochanekSpline);
    curve->SetNumberOfPointsPerInterpolatingSegment(7);
    curve->SetSurfaceCostFunctionType(
      vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeMultiplicative);
    curve->SetSurfaceDistanceWeightingFunction("activeScalar*2");
    curve->SetSurfaceConstraintMaximumSearchRadiusTolerance(0.35);
  }
  node->CreateDefaultDisplayNodes();
  // The seed is the number of points, 2 for a line and 3 for the other classes.
  SetEveryDisplayProperty(node->GetMarkupsDisplayNode(), node->GetNumberOfControlPoints());
  return node;
}

#endif
