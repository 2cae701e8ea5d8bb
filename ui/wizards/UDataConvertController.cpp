/*
 * Implements the controller tree: setting a package builds the view and hooks its change event,
 * load and save walk the children, and validation stops at the first failure. Load runs the parent
 * before its children, save runs the children before the parent. A standard exception from
 * LoadOptions or SaveOptions is logged with the failing class and replaced by a session-step
 * error.
 */
#include "ui/wizards/UDataConvertController.h"

#include "core/UError.h"
#include "core/ULog.h"
#include "options/UDataConvertModel.h"

namespace tarnwick {

namespace {
// Raised once, by the controller where the failure arose; its parents pass it on.
class TSessionStepError : public TError {
public:
    using TError::TError;
};
} // namespace

TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUIForSubControllers() {
    // A controller with children that reaches this base version has not handed them their
    // packages, so setup fails here.
    if (!m_subControllers.isEmpty()) {
        throw TSetupError(QStringLiteral("Should inherited InitUIForSubControllers for ") +
                          ClassName());
    }
}

void TDataConvertController::SetUIPackage(TPartUIPackage* package) {
    m_package = package;
    InitUI();
    // Only a controller whose InitUI created a view listens for changes; children are set up after
    // the parent's view exists.
    if (m_view != nullptr) {
        m_view->OnChange = [this] { ViewChanged(); };
    }
    InitUIForSubControllers();
}

void TDataConvertController::ViewChanged() {
    SaveOptions();
    DoChange();
}

void TDataConvertController::DoChange() {
    if (OnChange) {
        OnChange();
    }
}

void TDataConvertController::AddSubController(TDataConvertController& child) {
    m_subControllers.append(&child);
}

void TDataConvertController::LoadSessionOptions() {
    try {
        LoadOptions();
    } catch (const TSessionStepError&) {
        throw;
    } catch (const std::exception& error) {
        TLog::Global().Error(QStringLiteral("Class: ") + ClassName() +
                             QStringLiteral(".LoadSessionOptions, ") +
                             QString::fromUtf8(error.what()));
        throw TSessionStepError(QStringLiteral("Can not load session"));
    }
    // Children load outside the try, so their errors reach the caller without this controller's
    // log entry.
    for (TDataConvertController* child : std::as_const(m_subControllers)) {
        child->LoadSessionOptions();
    }
}

void TDataConvertController::SaveSessionOptions() {
    for (TDataConvertController* child : std::as_const(m_subControllers)) {
        child->SaveSessionOptions();
    }
    try {
        SaveOptions();
    } catch (const TSessionStepError&) {
        throw;
    } catch (const std::exception& error) {
        TLog::Global().Error(QStringLiteral("Class: ") + ClassName() +
                             QStringLiteral(".SaveSessionOptions, ") +
                             QString::fromUtf8(error.what()));
        throw TSessionStepError(QStringLiteral("Can not save session"));
    }
}

// Checks the view, then the controller, then each child in order, returning false at the first
// failure so later checks do not run.
bool TDataConvertController::ValidateAll() {
    if (m_view != nullptr && !m_view->Validate()) {
        return false;
    }
    if (!Validate()) {
        return false;
    }
    for (TDataConvertController* child : std::as_const(m_subControllers)) {
        if (!child->ValidateAll()) {
            return false;
        }
    }
    return true;
}

void TDataConvertController::Commit() {
    SaveSessionOptions();
    DoChange();
}

void TDataConvertController::ThrowOptionsCast(const QString& expectedClassName) const {
    throw TSetupError(QStringLiteral("Cast Error: TDataConvertModel to ") + expectedClassName +
                      QStringLiteral(", Real type: ") +
                      (m_options != nullptr ? m_options->ClassName() : QStringLiteral("nil")));
}

} // namespace tarnwick
