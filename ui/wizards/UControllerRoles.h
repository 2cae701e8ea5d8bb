#pragma once

#include "ui/wizards/UDataConvertController.h"

namespace tarnwick {

class TConvertSession;
class TDestSetOptions;
class TSourceSetOptions;

/// The source side of a wizard: one table or query, or a set of tables.
class TSourceSetController : public TDataConvertController {
public:
    /// Takes the chosen set (schema and items) into the options and tells
    /// the pages that follow. Base: nothing (a single source follows its
    /// controls at once).
    virtual void CommitChoice() {}
};

/// The destination side of a wizard: follows the source and opens the
/// destination for viewing ("View" of the convert page).
class TDestSetController : public TDataConvertController {
public:
    /// The source changed (its suggested destination name may have).
    virtual void SourceChanged() {}
    virtual void View() {}
    /// The source side, which the destination follows (not owned).
    void SetSourceSetOptions(TSourceSetOptions* options) { m_sourceSet = options; }
    TSourceSetOptions* SourceSetOptions() const { return m_sourceSet; }

private:
    TSourceSetOptions* m_sourceSet = nullptr; // not owned
};

/// The pairing of source items with destination items of a many-item wizard.
class TItemMapController : public TDataConvertController {
public:
    virtual void SourceChanged() {}
    virtual void DestChanged() {}
    /// After every run.
    virtual void AfterRun() {}
};

/// The item map of a wizard that has none: does nothing.
class TNullItemMapController : public TItemMapController {
public:
    QString ClassName() const override { return QStringLiteral("TNullItemMapController"); }
};

/// A controller that works on the current item of both sides: the column map
/// and the preview.
class TItemPairController : public TDataConvertController {
public:
    /// The two sets whose current source and destination options it works on (not owned).
    virtual void SetSetOptions(TSourceSetOptions* sourceSet, TDestSetOptions* destSet) {
        m_sourceSet = sourceSet;
        m_destSet = destSet;
    }
    TSourceSetOptions* SourceSet() const { return m_sourceSet; }
    TDestSetOptions* DestSet() const { return m_destSet; }

private:
    TSourceSetOptions* m_sourceSet = nullptr; // not owned
    TDestSetOptions* m_destSet = nullptr;     // not owned
};

/// The column map: source columns to destination fields.
class TFieldMapController : public TItemPairController {
public:
    virtual void SourceChanged() {}
    virtual void DestChanged() {}
};

/// The column map of a wizard that maps columns per item elsewhere: does nothing.
class TNullFieldMapController : public TFieldMapController {
public:
    QString ClassName() const override { return QStringLiteral("TNullFieldMapController"); }
};

/// The preview of mapped rows on the summary page.
class TPreviewController : public TItemPairController {
public:
    virtual void SourceChanged() {}
    virtual void MapChanged() {}
};

/// The preview of a wizard without one: does nothing.
class TNullPreviewController : public TPreviewController {
public:
    QString ClassName() const override { return QStringLiteral("TNullPreviewController"); }
};

/// Runs the session from the convert page.
class TExecuteController : public TDataConvertController {
public:
    /// The session to run (not owned).
    virtual void SetSession(TConvertSession* session) { m_session = session; }
    virtual void Run() = 0;
    virtual void Stop() = 0;
    TConvertSession* Session() const { return m_session; }

private:
    TConvertSession* m_session = nullptr; // not owned
};

} // namespace tarnwick
