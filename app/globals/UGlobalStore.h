#pragma once

namespace tarnwick {

class TApp;
class TConvertTypeOptions;
class TDBConvertObjectFactory;
class TDBObjectFactory;
class TSessionObjectFactory;

/// The process-wide references set while the application object is built
/// and read everywhere else. None of them owns its object: the application
/// does, and clears its entries when it is destroyed.
class TGlobalStore {
public:
    static TApp* CurrentApp();
    static void SetCurrentApp(TApp* app);

    static TDBObjectFactory* SourceDBFactory();
    static void SetSourceDBFactory(TDBObjectFactory* factory);
    static TDBObjectFactory* TargetDBFactory();
    static void SetTargetDBFactory(TDBObjectFactory* factory);
    static TDBConvertObjectFactory* SourceConvertFactory();
    static void SetSourceConvertFactory(TDBConvertObjectFactory* factory);
    static TDBConvertObjectFactory* TargetConvertFactory();
    static void SetTargetConvertFactory(TDBConvertObjectFactory* factory);
    static TSessionObjectFactory* SessionFactory();
    static void SetSessionFactory(TSessionObjectFactory* factory);

    /// Database-to-database sessions read date and time values differently.
    static bool IsDBToDB();
    static void SetIsDBToDB(bool value);

    /// Rows between two progress updates at most (1000 once settings are read).
    static int ProgressStepCap();
    static void SetProgressStepCap(int rows);

    /// The convert type options of the session being run.
    static TConvertTypeOptions* CurrentConvertTypeOptions();
    static void SetCurrentConvertTypeOptions(TConvertTypeOptions* options);
};

} // namespace tarnwick
