#pragma once

#include "ui/wizards/UConvertSessionFormMapper.h"

#include <QString>

#include <memory>

namespace tarnwick {

class TConvertSession;
class TConvertSessionSaveLoadAgent;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSourceSetController;
class TWizardObjectFactory;

/// The controllers of one wizard's session: created for the convert type,
/// their change events wired together, bound to the session's options and
/// to the wizard's packages.
class TConvertSessionViewConfiguration {
public:
    /// The session and the package are not owned.
    TConvertSessionViewConfiguration(const TWizardObjectFactory& factory, TConvertSession& session,
                                     TConvertUIPackage& package);
    ~TConvertSessionViewConfiguration();
    TConvertSessionViewConfiguration(const TConvertSessionViewConfiguration&) = delete;
    TConvertSessionViewConfiguration& operator=(const TConvertSessionViewConfiguration&) = delete;

    /// Takes every control's value into the session's options.
    void SaveAll();
    /// The session loads the file, then every controller shows its values.
    void LoadSession(const QString& fileName);
    void Run();
    void Stop();
    /// The convert page's "Save Session".
    bool Save();
    /// The convert page's "Close": false keeps the wizard open.
    bool CloseQuery();
    /// The convert page's "View".
    void View();

    TSourceSetController& SourceSetController() const { return *m_sourceSet; }
    TDestSetController& DestSetController() const { return *m_destSet; }
    TItemMapController& ItemMapController() const { return *m_itemMap; }
    TFieldMapController& FieldMapController() const { return *m_fieldMap; }
    TPreviewController& PreviewController() const { return *m_preview; }
    TDataConvertController& RowsSelectController() const { return *m_rowsSelect; }
    TExecuteController& ExecuteController() const { return *m_execute; }
    TDataConvertController& MiscController() const { return *m_misc; }
    TConvertSessionFormMapper& Mapper() { return m_mapper; }

private:
    TConvertSession& m_session;
    std::unique_ptr<TSourceSetController> m_sourceSet;
    std::unique_ptr<TDestSetController> m_destSet;
    std::unique_ptr<TItemMapController> m_itemMap;
    std::unique_ptr<TFieldMapController> m_fieldMap;
    std::unique_ptr<TPreviewController> m_preview;
    std::unique_ptr<TDataConvertController> m_rowsSelect;
    std::unique_ptr<TExecuteController> m_execute;
    std::unique_ptr<TDataConvertController> m_misc;
    TConvertSessionFormMapper m_mapper;
    std::unique_ptr<TConvertSessionSaveLoadAgent> m_agent;
};

} // namespace tarnwick
