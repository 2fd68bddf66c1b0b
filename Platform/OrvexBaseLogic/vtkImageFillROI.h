/**
 * @class vtkImageFillROI
 * @brief Fills a polygon into an image: the output is a copy of the input in which every pixel
 * whose centre lies inside the polygon gets the fill value, in every z slice.
 *
 * The polygon's points are in index units of the image (column, row; z ignored) and the last
 * point joins the first. Inside follows the even-odd rule, so self-intersecting polygons leave
 * their doubly covered parts empty; a centre exactly on a left or bottom edge counts as inside,
 * one on a right or top edge as outside, so polygons sharing an edge never both fill a pixel.
 * The value is cast to the image's scalar type (clamped to its range); every component of a
 * filled pixel gets it. Defaults: value 1, polygon shape, radius 0, no points.
 *
 * Polygon is the only shape filled; the lines and points shapes are reserved and report an
 * error, leaving the output an unchanged copy.
 */

#ifndef vtkImageFillROI_h
#define vtkImageFillROI_h

#include "OrvexBaseLogicModule.h" // For export macro
#include "vtkImageAlgorithm.h"

class vtkPoints;

class ORVEXBASELOGIC_EXPORT vtkImageFillROI : public vtkImageAlgorithm
{
public:
  static vtkImageFillROI* New();
  vtkTypeMacro(vtkImageFillROI, vtkImageAlgorithm);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum ShapeType
  {
    SHAPE_POLYGON = 0,
    SHAPE_LINES = 1,
    SHAPE_POINTS = 2
  };

  ///@{
  /// The fill value, 1 by default.
  vtkSetMacro(Value, double);
  vtkGetMacro(Value, double);
  ///@}

  ///@{
  /// The polygon in index units; referenced, not copied.
  virtual void SetPoints(vtkPoints* points);
  vtkGetObjectMacro(Points, vtkPoints);
  ///@}

  ///@{
  vtkSetClampMacro(Shape, int, SHAPE_POLYGON, SHAPE_POINTS);
  vtkGetMacro(Shape, int);
  void SetShapeToPolygon() { this->SetShape(SHAPE_POLYGON); }
  vtkSetMacro(Radius, int);
  vtkGetMacro(Radius, int);
  ///@}

  /// Takes the points' modification time into account.
  vtkMTimeType GetMTime() override;

protected:
  vtkImageFillROI();
  ~vtkImageFillROI() override;

  int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                  vtkInformationVector* outputVector) override;

  double Value = 1.0;
  vtkPoints* Points = nullptr;
  int Shape = SHAPE_POLYGON;
  int Radius = 0;

private:
  vtkImageFillROI(const vtkImageFillROI&) = delete;
  void operator=(const vtkImageFillROI&) = delete;
};

#endif
