#pragma once

// The editor component's headers use Qt's keyword macros, which this
// project switches off (QT_NO_KEYWORDS); they get them for the include only.
#include <QObject>

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals
