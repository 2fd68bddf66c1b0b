#ifndef qOrvexSegmentEditorTestingEffect_h
#define qOrvexSegmentEditorTestingEffect_h

#include "qOrvexSegmentEditorAbstractEffect.h"

/// The smallest concrete effect, for tests of the effect base and of the registry: it takes its
/// name at construction, writes one default of its own and one common default, and counts the
/// refreshes the editor asks for. With CloneFails its clone() gives null.
class qOrvexSegmentEditorTestingEffect : public qOrvexSegmentEditorAbstractEffect
{
  Q_OBJECT

public:
  explicit qOrvexSegmentEditorTestingEffect(const QString& name = QString(),
                                            QObject* parent = nullptr)
    : qOrvexSegmentEditorAbstractEffect(parent)
  {
    this->m_Name = name;
  }

  qOrvexSegmentEditorAbstractEffect* clone() override
  {
    if (this->CloneFails)
    {
      return nullptr;
    }
    return new qOrvexSegmentEditorTestingEffect(this->m_Name);
  }

  void setKivoDefaults() override
  {
    this->setParameterDefault("Strength", 3);
    this->setCommonParameterDefault("BrushSphere", 0);
  }

  void updateGUIFromKivo() override { ++this->GUIUpdates; }
  void updateKivoFromGUI() override { ++this->KivoUpdates; }

  bool CloneFails = false;
  int GUIUpdates = 0;
  int KivoUpdates = 0;
};

#endif
