#pragma once

namespace tarnwick {

/// What the main window asks of whoever keeps its child windows.
class TFormManager {
public:
    virtual ~TFormManager() = default;

    /// Brings the child of that tab to the front.
    virtual void ActivatePage(int index) = 0;
    virtual int PageCount() const = 0;
    /// Closes every child window; false when one refused (a run in progress).
    virtual bool CloseAll() = 0;
};

} // namespace tarnwick
