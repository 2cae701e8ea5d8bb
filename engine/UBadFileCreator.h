#pragma once

#include "engine/UDataReader.h"

#include <memory>
#include <vector>

namespace tarnwick {

class TTxtWriter;

/// Writes the rows an item rejected into "<table>_bad.csv": every value of
/// the row quoted, commas between, UTF-8 after a byte-order mark. The file
/// exists only when the item rejected a row. Failures of this file never
/// reach the conversion: they are logged at Debug and the row is lost from
/// the file.
class TBadFileCreator {
public:
    TBadFileCreator();
    ~TBadFileCreator();
    TBadFileCreator(const TBadFileCreator&) = delete;
    TBadFileCreator& operator=(const TBadFileCreator&) = delete;

    /// The item's reader (not owned): its bad-record file name and columns.
    void SetReader(TDataReader& reader);
    /// A new item starts: nothing rejected yet.
    void StartCreate();
    /// A row of the reader's columns into the file, opened on the first row.
    void WriteBadRow(const std::vector<TValue>& row);
    /// Closes the file, and deletes it when no row was written.
    void EndCreate();

    QString BadFileName() const { return m_badFileName; }
    bool HasBadRows() const { return m_hasBadRows; }

private:
    void Open();

    QString m_badFileName;
    TDataReader* m_reader = nullptr; // not owned
    std::unique_ptr<TTxtWriter> m_writer;
    bool m_isOpen = false;
    bool m_hasBadRows = false;
    int m_columnCount = 0;
};

} // namespace tarnwick
