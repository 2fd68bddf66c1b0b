#ifndef qKivoSegmentsModel_p_h
#define qKivoSegmentsModel_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API: only subclasses of the segments model include it,
// to pass an extended private part through the protected constructor.
//

#include "qKivoSegmentsModel.h"

#include <QIcon>

#include <vtkSmartPointer.h>

class vtkCallbackCommand;

class Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT qKivoSegmentsModelPrivate
{
  Q_DECLARE_PUBLIC(qKivoSegmentsModel);

protected:
  qKivoSegmentsModel* const q_ptr;

public:
  qKivoSegmentsModelPrivate(qKivoSegmentsModel& object);
  virtual ~qKivoSegmentsModelPrivate();
  void init();

  QStandardItem* insertSegment(QString segmentID, int row = -1);
  QString getTerminologyUserDataForSegment(vtkSegment* segment);

  vtkSmartPointer<vtkCallbackCommand> CallBack;
  bool UpdatingItemFromSegment = false;

  int NameColumn = -1;
  int VisibilityColumn = -1;
  int ColorColumn = -1;
  int OpacityColumn = -1;
  int StatusColumn = -1;
  int LayerColumn = -1;

  QIcon VisibleIcon;
  QIcon InvisibleIcon;
  QIcon NotStartedIcon;
  QIcon InProgressIcon;
  QIcon FlaggedIcon;
  QIcon CompletedIcon;

  vtkSmartPointer<vtkKivoSegmentationNode> SegmentationNode;

  /// Layers counted at the last refresh of the layer column: a segment change that keeps the
  /// count and the segment's own layer number leaves the other rows' numbers as they are.
  int LayerCount = -1;
};

#endif
