/*
 * Answers the transfer function's queries for histograms, as discrete and not editable; counting
 * is left to build().
 */
#include "ctkHistogram.h"

ctkHistogram::ctkHistogram(QObject* parent)
  : ctkTransferFunction(parent)
{
}

ctkHistogram::~ctkHistogram() = default;

bool ctkHistogram::isDiscrete() const
{
  return true;
}

bool ctkHistogram::isEditable() const
{
  return false;
}

#include "moc_ctkHistogram.cpp"
