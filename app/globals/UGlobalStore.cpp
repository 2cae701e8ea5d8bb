/*
 * Keeps process-wide pointers and settings in one place: the current app, the source and target
 * database factories, the source and target convert factories, the session factory, the DB-to-DB
 * flag, the progress step cap and the current convert type options. Each setter stores its value
 * and each getter returns it unchanged. The store owns none of these objects. Until a setter runs,
 * its getter returns null, false or zero.
 */
#include "app/globals/UGlobalStore.h"

namespace tarnwick {

namespace {
// The defaults here are what the getters report before setup.
struct TEntries {
    TApp* app = nullptr;
    TDBObjectFactory* sourceDB = nullptr;
    TDBObjectFactory* targetDB = nullptr;
    TDBConvertObjectFactory* sourceConvert = nullptr;
    TDBConvertObjectFactory* targetConvert = nullptr;
    TSessionObjectFactory* session = nullptr;
    bool isDBToDB = false;
    int progressStepCap = 0;
    TConvertTypeOptions* convertTypeOptions = nullptr;
};

// A function-local static is built on its first call, so the entries exist even when another
// static's initializer reads them.
TEntries& Entries() {
    static TEntries entries;
    return entries;
}
} // namespace

TApp* TGlobalStore::CurrentApp() {
    return Entries().app;
}
void TGlobalStore::SetCurrentApp(TApp* app) {
    Entries().app = app;
}
TDBObjectFactory* TGlobalStore::SourceDBFactory() {
    return Entries().sourceDB;
}
void TGlobalStore::SetSourceDBFactory(TDBObjectFactory* factory) {
    Entries().sourceDB = factory;
}
TDBObjectFactory* TGlobalStore::TargetDBFactory() {
    return Entries().targetDB;
}
void TGlobalStore::SetTargetDBFactory(TDBObjectFactory* factory) {
    Entries().targetDB = factory;
}
TDBConvertObjectFactory* TGlobalStore::SourceConvertFactory() {
    return Entries().sourceConvert;
}
void TGlobalStore::SetSourceConvertFactory(TDBConvertObjectFactory* factory) {
    Entries().sourceConvert = factory;
}
TDBConvertObjectFactory* TGlobalStore::TargetConvertFactory() {
    return Entries().targetConvert;
}
void TGlobalStore::SetTargetConvertFactory(TDBConvertObjectFactory* factory) {
    Entries().targetConvert = factory;
}
TSessionObjectFactory* TGlobalStore::SessionFactory() {
    return Entries().session;
}
void TGlobalStore::SetSessionFactory(TSessionObjectFactory* factory) {
    Entries().session = factory;
}
bool TGlobalStore::IsDBToDB() {
    return Entries().isDBToDB;
}
void TGlobalStore::SetIsDBToDB(bool value) {
    Entries().isDBToDB = value;
}
int TGlobalStore::ProgressStepCap() {
    return Entries().progressStepCap;
}
// The value is stored as given, with no range check.
void TGlobalStore::SetProgressStepCap(int rows) {
    Entries().progressStepCap = rows;
}
TConvertTypeOptions* TGlobalStore::CurrentConvertTypeOptions() {
    return Entries().convertTypeOptions;
}
void TGlobalStore::SetCurrentConvertTypeOptions(TConvertTypeOptions* options) {
    Entries().convertTypeOptions = options;
}

} // namespace tarnwick
