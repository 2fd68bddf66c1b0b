// Not part of the library's API: shared by the slice view managers that draw over the image.

#ifndef vtkKivoSliceOverlay_p_h
#define vtkKivoSliceOverlay_p_h

#include <array>  // For the point and colour types
#include <memory> // For std::unique_ptr

class vtkKivoAbstractDisplayableManager;
class vtkKivoSliceNode;

/**
 * Flat drawing over the light-box panes of a slice view, in each pane's XY pixel coordinates:
 * pixel (x, y) of a pane is centred on XY (x, y), as the slice node's XY-to-RAS has it. Every
 * shape is a filled polygon, so that a line is exactly as many device pixels wide as asked on
 * any OpenGL profile (wide GL lines are not). Shapes are gathered first, then shown at once.
 */
class vtkKivoSliceOverlay
{
public:
  using Point = std::array<double, 2>;
  using Color = std::array<double, 3>;

  vtkKivoSliceOverlay();
  ~vtkKivoSliceOverlay();
  vtkKivoSliceOverlay(const vtkKivoSliceOverlay&) = delete;
  vtkKivoSliceOverlay& operator=(const vtkKivoSliceOverlay&) = delete;

  /// Forgets the shapes of every pane (what is shown stays until the next Show).
  void Clear();

  /// A straight band `width` pixels wide whose centre line runs from one point to the other.
  void AddSegment(int pane, const Point& from, const Point& to, double width, const Color& color);
  /// The whole pixels of columns x0..x1 and rows y0..y1.
  void AddPixelRectangle(int pane, int x0, int y0, int x1, int y1, const Color& color);
  void AddDisc(int pane, const Point& centre, double radius, const Color& color);
  /// A circle line `width` pixels wide whose outer edge has the radius.
  void AddRing(int pane, const Point& centre, double radius, double width, const Color& color);

  /// Puts the gathered shapes of pane k into the manager's renderer of pane k, for the panes
  /// the view has; a renderer that no longer shows a pane loses its shapes.
  void Show(vtkKivoAbstractDisplayableManager* manager, int paneCount);
  /// Takes every shape out of the renderers.
  void Hide();

private:
  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

/// Where a line a x + b y + c = 0 crosses the rectangle [x0, x1] x [y0, y1]; false when it
/// misses it or (a, b) is no direction.
bool vtkKivoClipLine(double a, double b, double c, const double bounds[4],
                     vtkKivoSliceOverlay::Point& from, vtkKivoSliceOverlay::Point& to);

/// The light-box panes of a slice node (at least one).
int vtkKivoPaneCount(vtkKivoSliceNode* sliceNode);

/// Width and height in device pixels of a pane of the manager's view (its renderer's size,
/// else the slice node's dimensions); false when neither is known.
bool vtkKivoPaneSize(vtkKivoAbstractDisplayableManager* manager, vtkKivoSliceNode* sliceNode,
                     int pane, int size[2]);

/// Squared distance from a point to the segment between two points.
double vtkKivoDistance2ToSegment(const vtkKivoSliceOverlay::Point& point,
                                 const vtkKivoSliceOverlay::Point& from,
                                 const vtkKivoSliceOverlay::Point& to);

#endif
