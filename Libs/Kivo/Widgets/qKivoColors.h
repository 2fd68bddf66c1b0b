#ifndef qKivoColors_h
#define qKivoColors_h

#include "qKivoWidgetsExport.h"

#include <QColor>

#include <vtkColor.h>

/// The fixed colours of the views as Qt colours: the slice view colours and
/// the 3D view colour.
class QKIVOWIDGETS_EXPORT qKivoColors
{
public:
  static QColor sliceRed();
  static QColor sliceGreen();
  static QColor sliceYellow();
  static QColor sliceOrange();
  static QColor sliceGray();
  static QColor threeDViewBlue();

  /// Components on the 0-255 scale, truncated toward zero; opaque.
  static QColor fromVTKColor(const vtkColor3d& color);
};

#endif
