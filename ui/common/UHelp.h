#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

/// Opens a topic of the program's help ("logon/access_logon.html"): the
/// page of that name in the "help" folder beside the program, shown by the
/// desktop's browser. A topic that is not installed is said so in a message box.
void ShowHelpTopic(QWidget* parent, const QString& topic);

} // namespace tarnwick
