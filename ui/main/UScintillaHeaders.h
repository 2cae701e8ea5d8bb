#pragma once

// QScintilla's headers use the words signals and slots, which this program is
// built without (QT_NO_KEYWORDS); they are lent to these headers only.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots
