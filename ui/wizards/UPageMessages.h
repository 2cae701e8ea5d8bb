#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

/// Tells the user why the page cannot go on, in a plain message box over
/// the control's window, and gives the control the focus. Always false, so
/// a validation can return it.
bool RefuseInput(QWidget& control, const QString& message);

/// Shows a fact about the page's values (a stored name the page does not
/// hold) in a plain message box over the control's window.
void ShowPageMessage(QWidget& control, const QString& message);

} // namespace tarnwick
