#include "ui/main/UConvertFormManager.h"

#include "ui/main/ULogViewerForm.h"

namespace tarnwick {

void TConvertFormManager::ShowLog() {
    TLogViewerForm::ShowLog(MainWindow());
}

} // namespace tarnwick
