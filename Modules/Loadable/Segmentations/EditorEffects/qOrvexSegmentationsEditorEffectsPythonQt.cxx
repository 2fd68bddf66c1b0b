#include "qOrvexSegmentationsEditorEffectsPythonQt.h"

#include "qOrvexSegmentEditorAbstractEffect.h"
#include "qOrvexSegmentEditorAbstractLabelEffect.h"
#include "qOrvexSegmentEditorEffectFactory.h"

#include "PythonQt.h"

namespace
{
const char* const PythonPackage = "qOrvexSegmentationsEditorEffects";

void registerWhenLoaded()
{
  if (PythonQt::self())
  {
    qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses();
  }
}
} // namespace

// The Segmentations module plug-in, which links this library, is loaded after the interpreter
// started.
Q_CONSTRUCTOR_FUNCTION(registerWhenLoaded)

//-----------------------------------------------------------------------------
bool qOrvexSegmentationsEditorEffectsRegisterPythonQtClasses()
{
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return false;
  }
  python->registerClass(&qOrvexSegmentEditorEffectFactory::staticMetaObject, PythonPackage, {},
                        { "instance" });
  python->registerClass(&qOrvexSegmentEditorAbstractEffect::staticMetaObject, PythonPackage);
  python->registerClass(&qOrvexSegmentEditorAbstractLabelEffect::staticMetaObject, PythonPackage);
  return true;
}
