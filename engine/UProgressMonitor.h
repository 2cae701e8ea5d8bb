#pragma once

#include <QString>

namespace tarnwick {

/// A display of a run's progress: a count against a total, with the time
/// since StartTick. Progress calls between two steps may be ignored.
class TProgressMonitor {
public:
    TProgressMonitor() = default;
    virtual ~TProgressMonitor() = default;
    TProgressMonitor(const TProgressMonitor&) = delete;
    TProgressMonitor& operator=(const TProgressMonitor&) = delete;

    /// Milliseconds of TConvertStatus::NowTick at which the work started.
    double StartTick() const { return m_startTick; }
    void SetStartTick(double tick) { m_startTick = tick; }
    /// Units of work between two shown positions (at least 1).
    int Step() const { return m_step; }
    /// 0 counts as 1.
    void SetStep(int step) { m_step = step == 0 ? 1 : step; }
    /// What is counted ("records", "tables").
    QString UnitName() const { return m_unitName; }
    void SetUnitName(const QString& name) { m_unitName = name; }

    /// The expected count; -1 when unknown.
    virtual void SetTotal(int total) = 0;
    virtual void Progress(int count) = 0;
    virtual void Finish(int count) = 0;
    virtual void Reset() = 0;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowStatus(const QString& text) = 0;

private:
    double m_startTick = 0;
    int m_step = 1;
    QString m_unitName;
};

/// A monitor that shows nothing, for runs without a display.
class TMockProgressMonitor : public TProgressMonitor {
public:
    void SetTotal(int /*total*/) override {}
    void Progress(int /*count*/) override {}
    void Finish(int /*count*/) override {}
    void Reset() override {}
    void ShowError(const QString& /*text*/) override {}
    void ShowStatus(const QString& /*text*/) override {}
};

/// Rows between two shown positions of an item of totalRows rows: 1 below
/// 100, 10 below 1000, 100 up to 9999, else a hundredth rounded up; never
/// more than cap when cap is positive. An unknown total (-1) gives 1.
int ProgressStepFor(int totalRows, int cap);

} // namespace tarnwick
