#ifndef qKivoUtils_h
#define qKivoUtils_h

#include "qKivoWidgetsExport.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QVector>

class QImage;
class QMimeData;
class QStyle;
class QWidget;
class vtkIdList;
class vtkKivoAbstractViewNode;
class vtkKivoSubjectHierarchyNode;
class vtkImageData;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoTransformNode;
class vtkMatrix4x4;
class vtkTransform;

/// Conversions between the scene's VTK values and Qt values shared by the
/// widget libraries. Every function is static and callable by name from
/// scripts.
class QKIVOWIDGETS_EXPORT qKivoUtils : public QObject
{
  Q_OBJECT
public:
  explicit qKivoUtils(QObject* parent = nullptr);
  ~qKivoUtils() override;

  /// The 16 elements row by row in place of the vector's content; a null
  /// matrix leaves the vector untouched.
  Q_INVOKABLE static void vtkMatrixToQVector(vtkMatrix4x4* matrix, QVector<double>& vector);

  ///@{
  /// \a transform becomes the matrix of the node's transform to its parent,
  /// multiplied after (\a global) or before later concatenations; the
  /// identity for a null node, a node that is not a transform node or a
  /// transform that is not linear.
  Q_INVOKABLE static void getTransformInCoordinateSystem(vtkKivoNode* transformNode, bool global,
                                                         vtkTransform* transform);
  Q_INVOKABLE static void getTransformInCoordinateSystem(vtkKivoTransformNode* transformNode,
                                                         bool global, vtkTransform* transform);
  ///@}

  /// Number of view nodes of the scene that are shown; 0 without a scene.
  Q_INVOKABLE static int countVisibleViewNode(vtkKivoScene* scene);

  /// A swatch of \a color for item views: the style's small icon size less 4
  /// pixels square, with a one-pixel outline. Null without a style.
  Q_INVOKABLE static QPixmap createColorPixmap(QStyle* style, const QColor& color);

  ///@{
  /// Image conversions; false when nothing could be converted.
  Q_INVOKABLE static bool vtkImageDataToQImage(vtkImageData* vtkimage, QImage& img);
  Q_INVOKABLE static bool qImageToVtkImageData(const QImage& img, vtkImageData* vtkimage);
  ///@}

  ///@{
  /// Between a QColor and the scene's RGB fractions (0..1); null arrays are
  /// ignored.
  Q_INVOKABLE static void colorToQColor(const double* color, QColor& qcolor);
  Q_INVOKABLE static void qColorToColor(const QColor& qcolor, double* color);
  ///@}

  /// The subject-hierarchy item IDs of the scene-item URLs
  /// (kivo://scene/subjecthierarchy/item?id=<ID>) in dropped "text/uri-list"
  /// data, in URL order, in place of the list's content. Other URLs are
  /// skipped; an "id" that is not a number reads as 0. Mime data without URLs
  /// leaves the list untouched.
  Q_INVOKABLE static void mimeDataToSubjectHierarchyItemIDs(const QMimeData* mimeData,
                                                            vtkIdList* idList);
  /// The strict form for views taking drops: in place of the list's content, the IDs of
  /// the same URLs whose "id" is a decimal number naming an item (not 0); with \a shNode,
  /// only IDs of items that \a shNode holds. Without "text/uri-list" data the list is
  /// emptied too.
  static void mimeDataToValidSubjectHierarchyItemIDs(const QMimeData* mimeData, vtkIdList* idList,
                                                     vtkKivoSubjectHierarchyNode* shNode);

  ///@{
  /// What the views do with dropped data: whether it names items of the scene's subject
  /// hierarchy (strict decoding, as above), and showing those items in \a viewNode. Without
  /// a subject hierarchy in the scene the drop warns with \a signature and shows nothing.
  static bool hasDroppedSubjectHierarchyItems(const QMimeData* mimeData, vtkKivoScene* scene);
  static void showDroppedSubjectHierarchyItems(const QMimeData* mimeData, vtkKivoScene* scene,
                                               vtkKivoAbstractViewNode* viewNode,
                                               const char* signature);
  ///@}

  /// Asks for a node name in a modal input dialog over \a parent, offering
  /// \a name; on OK \a name takes the entered text (empty too). False when
  /// cancelled.
  static bool askNodeName(QWidget* parent, const QString& windowTitle, const QString& label,
                          QString& name);

private:
  Q_DISABLE_COPY(qKivoUtils);
};

#endif
