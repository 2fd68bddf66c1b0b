#ifndef ctkVTKWidgetsUtils_h
#define ctkVTKWidgetsUtils_h

#include "CTKVTKWidgetsExport.h"

#include <QImage>
#include <QRect>

class QWidget;

namespace ctk
{
/// A picture of a widget with the renderings of its visible VTK render widgets in it, which a
/// plain QWidget::grab() may leave black. A null rectangle grabs the whole widget. A hidden
/// widget gives what Qt grabs, without rendering anything; a null widget a null image.
CTKVTKWIDGETS_EXPORT QImage grabVTKWidget(QWidget* widget, QRect rectangle = QRect());
} // namespace ctk

#endif
