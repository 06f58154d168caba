// The thermal-printer stock window: a choice and nothing more (never shown).
#pragma once

#include "Form.h"

class RadioGroup;

namespace mirant {

// Thermal-printer label stock: a choice and nothing more.
// Never shown: only the launcher's BitBtn3 opens it, and that button is never shown.
class TForm7 : public Form
{
    Q_OBJECT

public:
    explicit TForm7(QWidget *parent = nullptr);

    RadioGroup *RadioGroup1;
};

} // namespace mirant
