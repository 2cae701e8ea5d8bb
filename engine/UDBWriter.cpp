/*
 * Binds a database writer to a table structure it does not own and keeps its SQL creator pointed
 * at that same structure. The write mode and the sampling work go through that structure.
 */
#include "engine/UDBWriter.h"

#include "core/UError.h"
#include "sql/USqlCreator.h"
#include "sql/UTableStruct.h"

namespace tarnwick {

TDBWriter::TDBWriter() : m_sqlCreator(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* tableStruct) {
    m_tableStruct = tableStruct;
    m_sqlCreator->SetTableStruct(tableStruct);
}

// Throws TSetupError with the class name while no structure is set, so WriteMode and
// ReadSourceSample fail loudly. FieldNames and NeedReadSourceSample answer an empty list or false
// instead.
TTableStruct& TDBWriter::RequireTableStruct() const {
    if (m_tableStruct == nullptr) {
        throw TSetupError(QStringLiteral("In ") + ClassName() +
                          QStringLiteral(", no table structure is set"));
    }
    return *m_tableStruct;
}

QString TDBWriter::WriteMode() const {
    return RequireTableStruct().LoadType();
}

QStringList TDBWriter::FieldNames() const {
    return m_tableStruct == nullptr ? QStringList() : m_tableStruct->Columns();
}

bool TDBWriter::NeedReadSourceSample() const {
    return m_tableStruct != nullptr && m_tableStruct->NeedsDateDetection();
}

void TDBWriter::ReadSourceSample(const TSampleRows& rows) {
    RequireTableStruct().ReadSourceSample(rows);
}

} // namespace tarnwick
