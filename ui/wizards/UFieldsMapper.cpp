#include "ui/wizards/UFieldsMapper.h"

#include "core/UError.h"
#include "core/UNameValueList.h"
#include "ui/wizards/UFieldMapController.h"
#include "ui/wizards/UFieldMapUIPackage.h"
#include "ui/wizards/USetPages.h"

namespace tarnwick {

TFieldsMapper::TFieldsMapper()
    : m_dialog(std::make_unique<TMapFieldsDlg>()),
      m_package(std::make_unique<TFieldMapUIPackage>()) {
    m_package->BindTo(*m_dialog);
}

TFieldsMapper::~TFieldsMapper() = default;

void TFieldsMapper::SetController(TTableFieldMapController& controller) {
    m_controller = &controller;
    controller.SetUIPackage(m_package.get());
    // The dialog's map lives in its line of the field maps only: edits must not
    // reach the sets' current options, which the run points at each pair anew.
    if (TDataConvertView* view = controller.View()) {
        view->OnChange = nullptr;
    }
}

TTableFieldMapController& TFieldsMapper::Controller() const {
    if (m_controller == nullptr) {
        throw TSetupError(QStringLiteral("TFieldsMapper has no controller"));
    }
    return *m_controller;
}

int TFieldsMapper::Edit(const QString& sourceName) {
    const QString line = m_fieldsMaps != nullptr ? m_fieldsMaps->Value(sourceName) : QString();
    if (line.isEmpty()) {
        Controller().MapAutomatically();
    } else {
        Controller().SetFieldsMapText(line);
    }
    return m_dialog->exec();
}

QString TFieldsMapper::GetFieldsMapText() const {
    return Controller().GetFieldsMapText();
}

QString TFieldsMapper::AutoMapText() {
    Controller().MapAutomatically();
    return GetFieldsMapText();
}

} // namespace tarnwick
