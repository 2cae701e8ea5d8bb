#pragma once

#include <QString>

#include <memory>

namespace tarnwick {

class TFieldMapUIPackage;
class TMapFieldsDlg;
class TNameValueList;
class TTableFieldMapController;

/// Edits the column map of one pair of tables in "Map Fields". The dialog is
/// made once and kept for every pair; the column-map controller given to
/// the mapper works on it and on the current source and destination
/// options of the two sets.
class TFieldsMapper {
public:
    TFieldsMapper();
    ~TFieldsMapper();
    TFieldsMapper(const TFieldsMapper&) = delete;
    TFieldsMapper& operator=(const TFieldsMapper&) = delete;

    /// The controller of the dialog's grid (not owned); it is bound to the dialog here.
    void SetController(TTableFieldMapController& controller);
    /// The field maps by source table (not owned).
    void SetFieldsMaps(const TNameValueList* fieldsMaps) { m_fieldsMaps = fieldsMaps; }

    /// Shows the column map of the source table: the stored one when there
    /// is one, else the automatic one. The dialog's modal result.
    int Edit(const QString& sourceName);
    /// The line of the column map the dialog holds.
    QString GetFieldsMapText() const;
    /// The controller's automatic map of the current pair, as a line.
    QString AutoMapText();

    TMapFieldsDlg& Dialog() const { return *m_dialog; }

private:
    TTableFieldMapController& Controller() const;

    std::unique_ptr<TMapFieldsDlg> m_dialog;
    std::unique_ptr<TFieldMapUIPackage> m_package;
    TTableFieldMapController* m_controller = nullptr; // not owned
    const TNameValueList* m_fieldsMaps = nullptr;     // not owned
};

} // namespace tarnwick
