#include "qOrvexSubjectHierarchyColorLegendPlugin.h"

qOrvexSubjectHierarchyColorLegendPlugin::qOrvexSubjectHierarchyColorLegendPlugin(QObject* parent)
  : Superclass(parent)
{
  this->m_Name = QStringLiteral("ColorLegend");
}

qOrvexSubjectHierarchyColorLegendPlugin::~qOrvexSubjectHierarchyColorLegendPlugin() = default;
