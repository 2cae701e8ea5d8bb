#pragma once

#include "core/UError.h"

#include <QString>
#include <QWidget>

namespace tarnwick {

class TWizardDlg;

/// Finds the controls of one concern on a page by their component names and
/// keeps them. Binding fails for a required control the page lacks.
class TUIPackage {
public:
    TUIPackage() = default;
    virtual ~TUIPackage() = default;
    TUIPackage(const TUIPackage&) = delete;
    TUIPackage& operator=(const TUIPackage&) = delete;

    virtual void Bind(TWizardDlg& page) = 0;
    virtual QString ClassName() const = 0;
};

/// The package of one concern: the source area, the column map, the preview...
class TPartUIPackage : public TUIPackage {
protected:
    /// The control named so on the page; "Can not find '<name>' in '<page>'" when absent.
    template <typename ControlT> static ControlT* Required(QWidget& page, const char* name) {
        if (auto* control = Optional<ControlT>(page, name)) {
            return control;
        }
        ThrowMissing(page, QLatin1String(name));
    }
    /// The control named so on the page, or null.
    template <typename ControlT> static ControlT* Optional(QWidget& page, const char* name) {
        return page.findChild<ControlT*>(QLatin1String(name));
    }

private:
    [[noreturn]] static void ThrowMissing(const QWidget& page, const QString& name);
};

/// The package of a concern a wizard does not have: binds nothing.
class TNullUIPackage : public TPartUIPackage {
public:
    explicit TNullUIPackage(QString className) : m_className(std::move(className)) {}
    void Bind(TWizardDlg&) override {}
    QString ClassName() const override { return m_className; }

private:
    QString m_className;
};

/// The part package given to a controller, as the class the controller works
/// with; "Cast Error: TPartUIPackage to <expected>, Real type: <actual>" otherwise.
template <typename PackageT>
PackageT& PackageAs(TPartUIPackage* package, const QString& expectedClassName) {
    if (auto* typed = dynamic_cast<PackageT*>(package)) {
        return *typed;
    }
    throw TSetupError(QStringLiteral("Cast Error: TPartUIPackage to ") + expectedClassName +
                      QStringLiteral(", Real type: ") +
                      (package != nullptr ? package->ClassName() : QStringLiteral("nil")));
}

} // namespace tarnwick
