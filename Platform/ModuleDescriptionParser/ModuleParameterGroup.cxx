/*
 * Appends a copy of a parameter, keeping the group's order.
 */
#include "ModuleParameterGroup.h"

void ModuleParameterGroup::AddParameter(const ModuleParameter& parameter)
{
  this->Parameters.push_back(parameter);
}
