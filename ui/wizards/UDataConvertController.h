#pragma once

#include "ui/wizards/UDataConvertView.h"
#include "ui/wizards/UUIPackage.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tarnwick {

class TDataConvertModel;

/// Copies values between one view and one options model, validates them and
/// tells its listener (the configuration or a parent controller) of changes.
/// A composite controller hands parts of its package and of its options to
/// its children, which it owns.
class TDataConvertController {
public:
    TDataConvertController() = default;
    virtual ~TDataConvertController();
    TDataConvertController(const TDataConvertController&) = delete;
    TDataConvertController& operator=(const TDataConvertController&) = delete;

    virtual QString ClassName() const = 0;

    /// Copies the view's values into the options. Base: nothing.
    virtual void SaveOptions() {}
    /// Copies the options into the view, with the view's events suspended. Base: nothing.
    virtual void LoadOptions() {}
    /// Takes the package as the controller's class and creates the view. Base: nothing.
    virtual void InitUI() {}
    /// Hands each child its part of the package. A composite must override it.
    virtual void InitUIForSubControllers();
    virtual bool Validate() { return true; }
    /// Stores the options; composites also give each child its part.
    virtual void SetOptions(TDataConvertModel* options) { m_options = options; }

    /// Stores the package, InitUI, listens to the new view, then the children.
    void SetUIPackage(TPartUIPackage* package);
    /// SaveOptions, then DoChange.
    void ViewChanged();
    /// Raises OnChange when it is set.
    void DoChange();
    /// LoadOptions, then each child's; a failure is logged with the failing
    /// controller's class and raised as "Can not load session".
    void LoadSessionOptions();
    /// Each child's, then SaveOptions; a failure is logged and raised as
    /// "Can not save session".
    void SaveSessionOptions();
    /// The view's, its own and every child's validation.
    bool ValidateAll();
    /// SaveSessionOptions, then DoChange.
    void Commit();

    std::function<void()> OnChange;
    TPartUIPackage* UIPackage() const { return m_package; }
    TDataConvertModel* Options() const { return m_options; }
    TDataConvertView* View() const { return m_view.get(); }
    const QList<TDataConvertController*>& SubControllers() const { return m_subControllers; }

protected:
    void SetView(std::unique_ptr<TDataConvertView> view) { m_view = std::move(view); }
    /// Adds a child (owned by the descendant that creates it), in load order.
    void AddSubController(TDataConvertController& child);
    /// The options as the class this controller edits; a cast error otherwise.
    template <typename ModelT> ModelT& OptionsAs(const QString& expectedClassName) const {
        if (auto* typed = dynamic_cast<ModelT*>(m_options)) {
            return *typed;
        }
        ThrowOptionsCast(expectedClassName);
    }

private:
    [[noreturn]] void ThrowOptionsCast(const QString& expectedClassName) const;

    TPartUIPackage* m_package = nullptr;    // not owned
    TDataConvertModel* m_options = nullptr; // not owned
    std::unique_ptr<TDataConvertView> m_view;
    QList<TDataConvertController*> m_subControllers; // owned by the descendant
};

} // namespace tarnwick
